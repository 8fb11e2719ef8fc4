// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Archive.h"

#include <atomic>
#include <cstring>
#include <memory>
#include <new>

#include "platform/Codepage.h"
#include "platform/DeepStack.h"

namespace {
// Stores graphs of objects as a byte stream and rebuilds them. Classes and objects share one
// number sequence that starts at 1: the first occurrence is written out and takes the next number,
// a later one is written as that number alone. Loading must hand out numbers in the same order, so
// each NextNumber call there is paired with one new m_loadMap entry, whose index is the number.
// WriteObject and ReadObject recurse through Serialize, and stream errors surface as
// CArchiveException.
constexpr uint16_t kNullTag = 0;
constexpr uint16_t kNewClassTag = 0xFFFF;
// The high bit of a word marks a class number rather than an object number: 0x8003 is class 3,
// 0x0003 object 3.
constexpr uint16_t kClassTag = 0x8000;
// Escape: the number follows as 32 bits, with kBigClassTag set for a class.
constexpr uint16_t kBigObjectTag = 0x7FFF;
constexpr uint32_t kBigClassTag = 0x80000000u;
// Keeps numbers clear of the kBigClassTag bit.
constexpr uint32_t kMaxMapCount = 0x3FFFFFFEu;
constexpr uint16_t kMaxClassNameLength = 64;
}  // namespace

const char* CArchiveException::what() const noexcept
{
    switch (m_cause) {
    case endOfFile:
        return "end of file";
    case badIndex:
        return "bad index";
    case badClass:
        return "bad class";
    case badSchema:
        return "bad schema";
    case readOnly:
        return "write on a loading archive";
    case writeOnly:
        return "read on a storing archive";
    default:
        return "archive error";
    }
}

CArchive::CArchive(const uint8_t* data, std::size_t size) : m_bLoading(true), m_data(data), m_size(size)
{
    m_loadMap.push_back({nullptr, nullptr, 0});  // number 0 is the null object
}

CArchive::CArchive(std::vector<uint8_t>& out) : m_bLoading(false), m_out(&out)
{
    static std::atomic<uint32_t> s_lastStoreId{0};
    // Ids start at 1 and differ between storing archives, so a tag left on an object by an earlier
    // save does not match here and needs no reset.
    m_nStoreId = ++s_lastStoreId;
}

void CArchive::Require(std::size_t n) const { Take(n); }

void CArchive::ThrowShort() const
{
    throw CArchiveException(m_bLoading ? CArchiveException::endOfFile : CArchiveException::writeOnly);
}

void CArchive::ThrowWrongDirection() const { throw CArchiveException(CArchiveException::readOnly); }

void CArchive::Write(const void* p, std::size_t n)
{
    CheckStoring();
    const uint8_t* b = static_cast<const uint8_t*>(p);
    m_out->insert(m_out->end(), b, b + n);
}

void CArchive::Read(void* p, std::size_t n)
{
    // Tested apart from Take, which lets a read of zero bytes pass on a storing archive.
    if (!m_bLoading)
        throw CArchiveException(CArchiveException::writeOnly);
    Take(n);
    if (n)
        std::memcpy(p, m_data + m_pos, n);
    m_pos += n;
}

void CArchive::WriteString(const std::string& s)
{
    std::size_t n = s.size();
    // Length prefix of 1, 3 or 7 bytes: 254 is FE, 255 is FF FF 00, and 65534 is FF FF FF FE FF 00
    // 00. The word form stops below 0xFFFE because ReadString takes that value as the mark of wide
    // text.
    if (n < 255) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDWord(static_cast<uint32_t>(n));
    }
    Write(s.data(), n);
}

std::string CArchive::ReadString()
{
    bool wide = false;
    uint32_t n = ReadByte();
    if (n == 0xFF) {
        n = ReadWord();
        if (n == 0xFFFE) {
            // Wide-character form: a second prefix follows, then UTF-16LE code units.
            wide = true;
            n = ReadByte();
            if (n == 0xFF) {
                n = ReadWord();
                if (n == 0xFFFF)
                    n = ReadDWord();
            }
        } else if (n == 0xFFFF) {
            n = ReadDWord();
        }
    }
    if (!wide) {
        // Checked before the string is built, so a damaged length cannot cause a huge allocation.
        Require(n);
        std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
        m_pos += n;
        return s;
    }
    // Two bytes per unit; dividing the rest avoids the overflow that doubling n could bring.
    if (n > BytesLeft() / 2)
        throw CArchiveException(CArchiveException::endOfFile);
    std::u16string units(n, u'\0');
    for (uint32_t i = 0; i < n; ++i)
        units[i] = ReadWord();
    return Cp1252FromUtf16(units);
}

void CArchive::WriteCount(uint32_t n)
{
    // 0xFFFF is the escape to 32 bits, so 65534 is the largest count stored in a word and 65535
    // takes six bytes.
    if (n < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDWord(n);
    }
}

uint32_t CArchive::ReadCount()
{
    uint32_t n = ReadWord();
    if (n == 0xFFFF)
        n = ReadDWord();
    return n;
}

uint32_t CArchive::ReadCount(std::size_t minElementBytes)
{
    uint32_t n = ReadCount();
    // Division keeps the test free of overflow; a minimum of 0 skips it.
    if (minElementBytes && n > BytesLeft() / minElementBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    return n;
}

void CArchive::CheckDepth() const
{
    // Where HM_DeepStackReduced() holds, the failure is reported as lack of memory; otherwise as
    // an archive error that depends on the direction.
    if (HM_StackNearlyExhausted()) {
        if (HM_DeepStackReduced())
            throw std::bad_alloc();
        throw CArchiveException(m_bLoading ? CArchiveException::badIndex : CArchiveException::generic);
    }
}

int CArchive::GetObjectSchema()
{
    int s = m_nObjectSchema;
    m_nObjectSchema = -1;
    return s;
}

uint32_t CArchive::NextNumber()
{
    if (m_nMapCount >= kMaxMapCount)
        throw CArchiveException(CArchiveException::badIndex);
    return m_nMapCount++;
}

// ---- storing ----

void CArchive::WriteClass(const CRuntimeClass* cls)
{
    // 0 can stand for "not stored yet" because numbering starts at 1.
    uint32_t c = 0;
    for (const auto& [stored, number] : m_storedClasses)
        if (stored == cls) {
            c = number;
            break;
        }
    if (c) {
        // Class 0x7FFF must already take the long form: combined with kClassTag it would read as
        // kNewClassTag.
        if (c < kBigObjectTag) {
            WriteWord(static_cast<uint16_t>(kClassTag | c));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(kBigClassTag | c);
        }
        return;
    }
    WriteWord(kNewClassTag);
    WriteWord(static_cast<uint16_t>(cls->m_wSchema));
    uint16_t len = static_cast<uint16_t>(std::strlen(cls->m_lpszClassName));
    WriteWord(len);
    Write(cls->m_lpszClassName, len);
    // Numbered after the name and before the object that follows, as in ReadClass: the first
    // object of a new archive has class number 1 and object number 2, the next of that class is 3.
    m_storedClasses.push_back({cls, NextNumber()});
}

void CArchive::WriteObject(const CObject* obj)
{
    if (!obj) {
        WriteWord(kNullTag);
        return;
    }
    // The upper half of the tag names the archive that set it, the lower half is the object's
    // number there.
    if (static_cast<uint32_t>(obj->m_nArchiveTag >> 32) == m_nStoreId) {
        uint32_t n = static_cast<uint32_t>(obj->m_nArchiveTag);
        if (n < kBigObjectTag) {
            WriteWord(static_cast<uint16_t>(n));
        } else {
            WriteWord(kBigObjectTag);
            WriteDWord(n);
        }
        return;
    }
    CheckDepth();
    WriteClass(obj->GetRuntimeClass());
    // Set before Serialize, so that a cycle leading back to this object writes a reference instead
    // of recursing without end.
    obj->m_nArchiveTag = (static_cast<uint64_t>(m_nStoreId) << 32) | NextNumber();
    const_cast<CObject*>(obj)->Serialize(*this);
}

// ---- loading ----

const CRuntimeClass* CArchive::ReadClass(const CRuntimeClass* required, unsigned* pSchema)
{
    uint16_t word = ReadWord();
    const CRuntimeClass* cls = nullptr;
    unsigned schema = 0;
    if (word == kNewClassTag) {
        schema = ReadWord();
        uint16_t len = ReadWord();
        // Bounds the read into the fixed buffer below; the name is not null-terminated.
        if (len >= kMaxClassNameLength)
            throw CArchiveException(CArchiveException::badClass);
        char name[kMaxClassNameLength];
        Read(name, len);
        cls = CRuntimeClass::FromName(std::string_view(name, len));
        if (!cls)
            throw CArchiveException(CArchiveException::badClass);
        // A versionable class accepts another schema and its Serialize can ask for it through
        // GetObjectSchema.
        if (!cls->m_bVersionable && schema != cls->m_wSchema)
            throw CArchiveException(CArchiveException::badSchema);
        NextNumber();
        // The schema is kept because later references to the class carry only its number.
        m_loadMap.push_back({nullptr, cls, schema});
    } else {
        // Brings short and long tags to one 32-bit form: 0x8003 becomes 0x80000003.
        uint32_t tag = word == kBigObjectTag ? ReadDWord() : ((word & kClassTag) ? (kBigClassTag | (word & 0x7FFF)) : word);
        if (!(tag & kBigClassTag))
            throw CArchiveException(CArchiveException::badIndex);
        uint32_t c = tag & ~kBigClassTag;
        // Object entries carry a class too, so a non-null obj is what tells that the number is not
        // a class.
        if (c == 0 || c >= m_loadMap.size() || !m_loadMap[c].cls || m_loadMap[c].obj)
            throw CArchiveException(CArchiveException::badIndex);
        cls = m_loadMap[c].cls;
        schema = m_loadMap[c].schema;
    }
    if (required && !cls->IsDerivedFrom(required))
        throw CArchiveException(CArchiveException::badClass);
    if (pSchema)
        *pSchema = schema;
    return cls;
}

CObject* CArchive::ReadObject(const CRuntimeClass* required)
{
    std::size_t start = m_pos;
    uint16_t word = ReadWord();
    if (word != kNewClassTag) {
        uint32_t tag = word == kBigObjectTag ? ReadDWord() : ((word & kClassTag) ? (kBigClassTag | (word & 0x7FFF)) : word);
        if (!(tag & kBigClassTag)) {
            if (tag == 0)
                return nullptr;
            // A class entry has no object, so a class number used as an object reference is
            // refused here.
            if (tag >= m_loadMap.size() || !m_loadMap[tag].obj)
                throw CArchiveException(CArchiveException::badIndex);
            const LoadEntry& e = m_loadMap[tag];
            if (required && !e.cls->IsDerivedFrom(required))
                throw CArchiveException(CArchiveException::badClass);
            // In a cycle this object may still be in the middle of its own Serialize.
            return e.obj;
        }
    }
    CheckDepth();
    m_pos = start;  // let ReadClass see the tag again
    unsigned schema = 0;
    const CRuntimeClass* cls = ReadClass(required, &schema);
    // Held by the pointer while NextNumber may still throw.
    std::unique_ptr<CObject> created(cls->CreateObject());
    if (!created)
        throw CArchiveException(CArchiveException::badClass);
    NextNumber();
    CObject* obj = created.release();
    // Entered before Serialize so that members can refer back to their owner, and so that
    // CreatedObjects lists the object even if its body fails to load.
    m_loadMap.push_back({obj, cls, 0});
    ++m_nCreated;
    // Nested objects set their own schema; restoring lets the outer body still ask for its own
    // after reading a member.
    int saved = m_nObjectSchema;
    m_nObjectSchema = static_cast<int>(schema);
    obj->Serialize(*this);
    m_nObjectSchema = saved;
    return obj;
}

std::vector<CObject*> CArchive::CreatedObjects() const
{
    // In order of creation; the null entry and class entries are left out.
    std::vector<CObject*> out;
    for (const LoadEntry& e : m_loadMap)
        if (e.obj)
            out.push_back(e.obj);
    return out;
}
