#pragma once
// Byte-exact reader and writer of the object archive encoding used by .hm files: primitives,
// strings, counts, class records and object references with shared numbering.
#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>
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

    // Primitives, little-endian.
    void WriteByte(uint8_t v);
    void WriteWord(uint16_t v);
    void WriteDWord(uint32_t v);
    void WriteInt(int32_t v) { WriteDWord(static_cast<uint32_t>(v)); }
    void Write(const void* p, std::size_t n);
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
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

    // The stored schema of the object being read; reported once, then -1.
    int GetObjectSchema();
    void SetObjectSchema(int schema) { m_nObjectSchema = schema; }

    // The document being read or written, for bodies that consult it (older schemas).
    CDocument* m_pDocument = nullptr;
    // Objects read in their schema-0 layout, whose links are completed once the stream is read.
    std::vector<CObject*> m_schema0Objects;

private:
    uint32_t NextNumber();
    // Deep object graphs recurse once per object: refuse to go on when the stack runs out.
    void CheckDepth() const;

    bool m_bLoading;
    const uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::vector<uint8_t>* m_out = nullptr;
    int m_nObjectSchema = -1;

    // Loading: number -> object or class.
    struct LoadEntry {
        CObject* obj;
        const CRuntimeClass* cls;
        unsigned schema;
    };
    std::vector<LoadEntry> m_loadMap;
    // Storing: object or class -> number, in an open-addressing table (a save looks up every
    // reference, hundreds of thousands of them in a large diagram).
    class NumberMap {
    public:
        uint32_t Find(const void* key) const;  // 0 when absent
        void Insert(const void* key, uint32_t number);

    private:
        std::size_t Slot(const void* key) const;
        std::size_t FreeSlot(const void* key) const;
        std::vector<std::pair<const void*, uint32_t>> m_slots;
        std::size_t m_count = 0;
    };
    NumberMap m_storeMap;  // classes; objects carry their number in m_nArchiveTag
    uint32_t m_nStoreId = 0;
    uint32_t m_nMapCount = 1;
};
