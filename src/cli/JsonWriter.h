// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A small streaming JSON writer: two-space indentation, one member or element per line, arrays
// of plain numbers on one line. Text given to String() is UTF-8; CpString() converts
// Windows-1252 text first.
#include <cstdint>
#include <string>
#include <vector>

class JsonWriter {
public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    // The member name of the next value inside an object.
    JsonWriter& Key(const std::string& name);
    void String(const std::string& utf8);
    void CpString(const std::string& cp1252);
    void Int(int64_t v);
    void Bool(bool v);
    void Null();
    // An array of numbers on one line.
    template <class V>
    void Numbers(const std::vector<V>& values)
    {
        std::string line = "[";
        for (std::size_t i = 0; i < values.size(); ++i)
            line += (i ? ", " : "") + std::to_string(values[i]);
        Value(line + "]");
    }

    const std::string& Text() const { return m_out; }
    static std::string Escape(const std::string& utf8);

private:
    void Value(const std::string& literal);
    void Open(char bracket);
    void Close(char bracket);
    void Separate();

    std::string m_out;
    std::vector<bool> m_hasItems;  // per open container
    bool m_afterKey = false;
};
