// SPDX-License-Identifier: GPL-3.0-or-later
// Stored form of the model classes in .hm files, current and older schemas.
#include <type_traits>

#include "document/CHarrisMatrixDoc.h"
#include "model/HMCComposite.h"
#include "model/HMCConRelation.h"
#include "model/HMCDummy.h"
#include "model/HMCRelation.h"
#include "model/HMCSubRelation.h"
#include "platform/Archive.h"

namespace {
// Surfaces are stored as a stratum whose roundness pair is this value twice.
constexpr int32_t kSurfaceRound = 0x7FFF;

[[noreturn]] void Fail(CArchiveException::Cause cause) { throw CArchiveException(cause); }

// The schema handed to the body being read; -1 (no class record seen) reads as the current one.
int SchemaOf(CArchive& ar, int current)
{
    int schema = ar.GetObjectSchema();
    return schema < 0 ? current : schema;
}

// Reads the class tag a derived class writes for its base and returns the base's schema.
int ReadBaseSchema(CArchive& ar, const CRuntimeClass* base, int highest)
{
    unsigned schema = 0;
    ar.ReadClass(base, &schema);
    if (static_cast<int>(schema) > highest)
        Fail(CArchiveException::badSchema);
    return static_cast<int>(schema);
}

// A reference that must name an object: the model has no use for null entries in its arrays or
// for a relation or segment without ends, and the code that walks them relies on that.
template <class T>
T* ReadRequired(CArchive& ar)
{
    T* obj = ar.ReadObjectAs<T>();
    if (!obj)
        Fail(CArchiveException::badClass);
    return obj;
}

// A node reference: a stratum, surface, equal set or dummy, never the bare node base.
HMCObject* ReadNode(CArchive& ar)
{
    HMCObject* node = ReadRequired<HMCObject>(ar);
    if (node->GetRuntimeClass() == RUNTIME_CLASS(HMCObject))
        Fail(CArchiveException::badClass);
    return node;
}

// Writing a reference reads the object's archive number, usually a cache miss in a large
// diagram: ask for all of an array's objects at once rather than waiting for each in turn.
template <class Array>
void Prefetch(const Array& items)
{
    for (const auto* item : items)
        __builtin_prefetch(item);
}

template <class Array>
void WriteArray(CArchive& ar, const Array& items)
{
    Prefetch(items);
    ar.WriteCount(static_cast<uint32_t>(items.size()));
    for (const auto* item : items)
        ar.WriteObject(item);
}

// Each element takes at least its two-byte tag, so the count is checked against that first.
template <class Array, class ReadOne>
void ReadArray(CArchive& ar, Array& items, ReadOne readOne)
{
    uint32_t n = ar.ReadCount(2);
    items.clear();
    items.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        items.push_back(readOne(ar));
}

template <class Array>
void ReadArray(CArchive& ar, Array& items)
{
    using T = std::remove_pointer_t<typename Array::value_type>;
    ReadArray(ar, items, [](CArchive& a) { return ReadRequired<T>(a); });
}

void WriteStrings(CArchive& ar, const std::vector<std::string>& items)
{
    ar.WriteCount(static_cast<uint32_t>(items.size()));
    for (const std::string& s : items)
        ar.WriteString(s);
}

void ReadStrings(CArchive& ar, std::vector<std::string>& items)
{
    uint32_t n = ar.ReadCount(1);
    items.clear();
    items.reserve(n);
    for (uint32_t i = 0; i < n; ++i)
        items.push_back(ar.ReadString());
}

// Count + DWORDs that older schemas carried and nothing reads any more.
void SkipDWords(CArchive& ar)
{
    uint32_t n = ar.ReadCount(4);
    std::vector<uint8_t> skipped(std::size_t(n) * 4);
    ar.Read(skipped.data(), skipped.size());
}

CHarrisMatrixDoc* DocumentOf(CArchive& ar) { return dynamic_cast<CHarrisMatrixDoc*>(ar.m_pDocument); }
}  // namespace

// ---- nodes ----

void HMCDummy::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteArray(ar, m_segments);
        ar.WriteClass(RUNTIME_CLASS(HMCObject));
        SerializePayload(ar);
        return;
    }
    int schema = SchemaOf(ar, 1);
    if (schema > 1)
        Fail(CArchiveException::badSchema);
    if (schema == 0) {
        // Segments are named by legacy identifiers until the loader resolves them.
        SerializePayload(ar);
        uint32_t n = ar.ReadCount(4);
        for (uint32_t i = 0; i < n; ++i)
            ar.m_legacyLinks.emplace_back(this, ar.ReadDWord());
        ar.m_schema0Objects.push_back(this);
        return;
    }
    ReadArray(ar, m_segments);
    ReadBaseSchema(ar, RUNTIME_CLASS(HMCObject), 1);
    SerializePayload(ar);
}

void HMCStratum::SerializeSchema0(CArchive& ar)
{
    SerializePayload(ar);
    m_strLabel = ar.ReadString();
    m_strComment = ar.ReadString();
    ar.ReadWord();
    ar.ReadDWord();
    SkipDWords(ar);
    SkipDWords(ar);
    m_nWidth = static_cast<int32_t>(m_strLabel.size()) + 4;
    m_nKind = 0;
    m_nRoundX = 20;
    m_nRoundY = 20;
    ar.m_schema0Objects.push_back(this);
}

void HMCStratum::SerializeCurrent(CArchive& ar)
{
    if (ar.IsStoring()) {
        __builtin_prefetch(m_pConRelation);
        Prefetch(m_laterRelations);
        Prefetch(m_earlierRelations);
        ar.WriteClass(RUNTIME_CLASS(HMCObject));
        SerializePayload(ar);
        ar.WriteString(m_strLabel);
        ar.WriteString(m_strComment);
        ar.WriteInt(m_nWidth);
        if (m_nKind == 1) {
            ar.WriteInt(kSurfaceRound);
            ar.WriteInt(kSurfaceRound);
        } else {
            ar.WriteInt(m_nRoundX);
            ar.WriteInt(m_nRoundY);
        }
        ar.WriteObject(m_pConRelation);
        WriteArray(ar, m_laterRelations);
        WriteArray(ar, m_earlierRelations);
        return;
    }
    ReadBaseSchema(ar, RUNTIME_CLASS(HMCObject), 1);
    SerializePayload(ar);
    m_strLabel = ar.ReadString();
    m_strComment = ar.ReadString();
    m_nWidth = ar.ReadInt();
    int32_t roundX = ar.ReadInt();
    int32_t roundY = ar.ReadInt();
    if (roundX == kSurfaceRound && roundY == kSurfaceRound) {
        m_nKind = 1;
        m_nRoundX = 0;
        m_nRoundY = 0;
    } else {
        m_nKind = 0;
        m_nRoundX = roundX;
        m_nRoundY = roundY;
    }
    m_pConRelation = ar.ReadObjectAs<HMCConRelation>();
    ReadArray(ar, m_laterRelations);
    ReadArray(ar, m_earlierRelations);
}

void HMCStratum::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeCurrent(ar);
        return;
    }
    int schema = SchemaOf(ar, 1);
    if (schema > 1)
        Fail(CArchiveException::badSchema);
    if (schema == 0)
        SerializeSchema0(ar);
    else
        SerializeCurrent(ar);
}

void HMCComposite::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteClass(RUNTIME_CLASS(HMCStratum));
        SerializeCurrent(ar);
        WriteStrings(ar, m_memberLabels);
        WriteStrings(ar, m_memberComments);
        return;
    }
    int schema = SchemaOf(ar, 1);
    if (schema > 1)
        Fail(CArchiveException::badSchema);
    // Schema 0 has no tag for the stratum part; a current body tells the stratum part's schema.
    int stratumSchema = schema == 0 ? 0 : ReadBaseSchema(ar, RUNTIME_CLASS(HMCStratum), 1);
    if (stratumSchema == 0)
        SerializeSchema0(ar);
    else
        SerializeCurrent(ar);
    ReadStrings(ar, m_memberLabels);
    ReadStrings(ar, m_memberComments);
}

// ---- links ----

void HMCRelation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        __builtin_prefetch(m_pEarlier);
        Prefetch(m_dummies);
        Prefetch(m_segments);
        ar.WriteObject(m_pLater);
        ar.WriteObject(m_pEarlier);
        WriteArray(ar, m_dummies);
        WriteArray(ar, m_segments);
        return;
    }
    int schema = SchemaOf(ar, 1);
    if (schema == 0)
        Fail(CArchiveException::badClass);
    if (schema > 1)
        Fail(CArchiveException::badSchema);
    m_pLater = ReadRequired<HMCStratum>(ar);
    m_pEarlier = ReadRequired<HMCStratum>(ar);
    ReadArray(ar, m_dummies);
    ReadArray(ar, m_segments);
}

void HMCSubRelation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        __builtin_prefetch(m_pTo);
        Prefetch(m_relations);
        ar.WriteObject(m_pFrom);
        ar.WriteObject(m_pTo);
        WriteArray(ar, m_relations);
        ar.WriteInt(m_nTrack);
        return;
    }
    int schema = SchemaOf(ar, 2);
    if (schema == 0)
        Fail(CArchiveException::badClass);
    if (schema > 2)
        Fail(CArchiveException::badSchema);
    m_pFrom = ReadNode(ar);
    m_pTo = ReadNode(ar);
    ReadArray(ar, m_relations);
    if (schema == 2) {
        m_nTrack = ar.ReadInt();
    } else {
        m_nTrack = 0;
        // Tracks were not stored: an empty track array makes the document recompute them all.
        if (CHarrisMatrixDoc* doc = DocumentOf(ar))
            doc->m_levelTracks.clear();
    }
}

void HMCConRelation::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount(static_cast<uint32_t>(m_members.GetCount()));
        for (const HMCStratum* member : m_members)
            ar.WriteObject(member);
        ar.WriteString(m_strName);
        return;
    }
    int schema = SchemaOf(ar, 2);
    if (schema > 2)
        Fail(CArchiveException::badSchema);
    m_members.RemoveAll();
    m_strName.clear();
    if (schema == 0) {
        // The members named their group from their side: the list is rebuilt from them once
        // the stream is read.
        ar.ReadInt();
        SkipDWords(ar);
        ar.m_schema0Objects.push_back(this);
        return;
    }
    uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i)
        m_members.AddTail(ReadRequired<HMCStratum>(ar));
    if (schema == 2) {
        m_strName = ar.ReadString();
    } else if (CHarrisMatrixDoc* doc = DocumentOf(ar)) {
        m_strName = doc->NextGroupName();
    }
}
