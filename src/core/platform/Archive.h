// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Byte-exact reader and writer of the object archive encoding used by .hm files: primitives,
// strings, counts, class records and object references with shared numbering.
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Object.h"

class CDocument;

class CArchiveException : public std::exception {
public:
    enum Cause { none = 0, generic, readOnly, endOfFile, writeOnly, badIndex, badClass, badSchema };
    explicit CArchiveException(Cause cause) : m_cause(cause) {}
    const char* what() const noexcept override;
    Cause m_cause;
};

class CArchive {
public:
    enum Mode { store = 0, load = 1 };

    // Loading reads from a buffer the caller keeps alive; storing appends to a byte vector.
    CArchive(const uint8_t* data, std::size_t size);
    explicit CArchive(std::vector<uint8_t>& out);

    bool IsLoading() const { return m_bLoading; }
    bool IsStoring() const { return !m_bLoading; }
    std::size_t BytesLeft() const { return m_size - m_pos; }
    std::size_t GetPosition() const { return m_pos; }
    // Throws endOfFile unless at least n bytes remain: callers check counts before allocating.
    void Require(std::size_t n) const;

    // Primitives, little-endian. The fixed-size ones are inline: a large diagram makes millions
    // of these calls.
    void WriteByte(uint8_t v)
    {
        CheckStoring();
        m_out->push_back(v);
    }
    void WriteWord(uint16_t v)
    {
        CheckStoring();
        m_out->push_back(static_cast<uint8_t>(v));
        m_out->push_back(static_cast<uint8_t>(v >> 8));
    }
    void WriteDWord(uint32_t v)
    {
        CheckStoring();
        for (int shift = 0; shift < 32; shift += 8)
            m_out->push_back(static_cast<uint8_t>(v >> shift));
    }
    void WriteInt(int32_t v) { WriteDWord(static_cast<uint32_t>(v)); }
    void Write(const void* p, std::size_t n);
    uint8_t ReadByte()
    {
        Take(1);
        return m_data[m_pos++];
    }
    uint16_t ReadWord()
    {
        Take(2);
        const uint8_t* b = m_data + m_pos;
        m_pos += 2;
        return static_cast<uint16_t>(b[0] | (b[1] << 8));
    }
    uint32_t ReadDWord()
    {
        Take(4);
        const uint8_t* b = m_data + m_pos;
        m_pos += 4;
        return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
               (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
    int32_t ReadInt() { return static_cast<int32_t>(ReadDWord()); }
    void Read(void* p, std::size_t n);

    void WriteString(const std::string& s);
    std::string ReadString();
    void WriteCount(uint32_t n);
    uint32_t ReadCount();
    // A count of elements that each take at least minElementBytes: a count the remaining bytes
    // cannot hold is an end-of-file error before anything is allocated for it.
    uint32_t ReadCount(std::size_t minElementBytes);

    // Object references. ReadObject checks the class against `required` (null: any class).
    void WriteObject(const CObject* obj);
    CObject* ReadObject(const CRuntimeClass* required);
    template <class T>
    T* ReadObjectAs()
    {
        return static_cast<T*>(ReadObject(T::GetThisClass()));
    }
    // Class tag without object, used by derived classes to record their base's version.
    void WriteClass(const CRuntimeClass* cls);
    const CRuntimeClass* ReadClass(const CRuntimeClass* required, unsigned* pSchema);

    // Every object this archive created while loading, so that a failed load can free them.
    std::vector<CObject*> CreatedObjects() const;
    std::size_t CreatedCount() const { return m_nCreated; }

    // The stored schema of the object being read; reported once, then -1.
    int GetObjectSchema();
    void SetObjectSchema(int schema) { m_nObjectSchema = schema; }

    // The document being read or written, for bodies that consult it (older schemas).
    CDocument* m_pDocument = nullptr;
    // Objects read in their schema-0 layout, whose links are completed once the stream is read.
    std::vector<CObject*> m_schema0Objects;
    // Links that schema-0 bodies name by identifier, as (object, identifier) in reading order;
    // the loader resolves them once every object has been read.
    std::vector<std::pair<CObject*, uint32_t>> m_legacyLinks;

private:
    // A storing archive has no input (m_size is 0), a loading one no output: the checks below
    // also refuse the wrong direction.
    void CheckStoring() const
    {
        if (!m_out)
            ThrowWrongDirection();
    }
    void Take(std::size_t n) const
    {
        if (m_size - m_pos < n)
            ThrowShort();
    }
    [[noreturn]] void ThrowShort() const;
    [[noreturn]] void ThrowWrongDirection() const;
    uint32_t NextNumber();
    // Deep object graphs recurse once per object: refuse to go on when the stack runs out.
    void CheckDepth() const;

    bool m_bLoading;
    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::vector<uint8_t>* m_out = nullptr;
    int m_nObjectSchema = -1;

    // Loading: number -> object (with its class, so that a back-reference is checked without
    // touching the object) or class (object null, with its stored schema).
    struct LoadEntry {
        CObject* obj;
        const CRuntimeClass* cls;
        unsigned schema;
    };
    std::vector<LoadEntry> m_loadMap;
    std::size_t m_nCreated = 0;
    // Storing: class -> number; a file has a handful of classes. Objects carry their number in
    // m_nArchiveTag.
    std::vector<std::pair<const CRuntimeClass*, uint32_t>> m_storedClasses;
    uint32_t m_nStoreId = 0;
    uint32_t m_nMapCount = 1;
};
