// SPDX-License-Identifier: GPL-3.0-or-later
#include "JsonWriter.h"

#include "platform/Codepage.h"

// Builds indented JSON text piece by piece. Each value, key and opening bracket first passes
// through Separate, which adds the comma, line break and indentation due at that point. The stack
// m_hasItems has one entry per open object or array, telling whether it has content yet;
// m_afterKey keeps a value on its key's line. Begin and End calls must therefore be paired.
void JsonWriter::Separate()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_hasItems.empty())
        return;
    if (m_hasItems.back())
        m_out += ',';
    m_hasItems.back() = true;
    m_out += '\n';
    m_out.append(m_hasItems.size() * 2, ' ');
}

void JsonWriter::Open(char bracket)
{
    Separate();
    m_out += bracket;
    m_hasItems.push_back(false);
}

void JsonWriter::Close(char bracket)
{
    // Read before the entry is removed. An empty array closes at once as "[]", without a line
    // break.
    bool had = m_hasItems.back();
    m_hasItems.pop_back();
    if (had) {
        m_out += '\n';
        m_out.append(m_hasItems.size() * 2, ' ');
    }
    m_out += bracket;
    if (m_hasItems.empty())
        m_out += '\n';
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

JsonWriter& JsonWriter::Key(const std::string& name)
{
    Separate();
    m_out += Escape(name) + ": ";
    m_afterKey = true;
    return *this;
}

void JsonWriter::Value(const std::string& literal)
{
    Separate();
    m_out += literal;
}

void JsonWriter::String(const std::string& utf8) { Value(Escape(utf8)); }
void JsonWriter::CpString(const std::string& cp1252) { String(Utf8FromCp1252(cp1252)); }
void JsonWriter::Int(int64_t v) { Value(std::to_string(v)); }
void JsonWriter::Bool(bool v) { Value(v ? "true" : "false"); }
void JsonWriter::Null() { Value("null"); }

std::string JsonWriter::Escape(const std::string& utf8)
{
    static const char hex[] = "0123456789abcdef";
    std::string out = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and count as control
    // characters; they pass unchanged.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}
