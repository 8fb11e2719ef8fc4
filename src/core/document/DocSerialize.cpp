// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a whole diagram: the current layout, the legacy layout, and the checks
// that keep a damaged file from leaving a half-built or unsafe document behind.
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/DocLoadChecks.h"
#include "document/DocPhaseTrailer.h"
#include "document/HM_Restore.h"
#include "io/FileError.h"
#include "io/CSafeOutputFile.h"
#include "platform/Archive.h"
#include "platform/DeepStack.h"

namespace {
// A node placed below the stored level count grows the grid, but only this far: the per-level
// arrays are allocated from it.
constexpr int32_t kMaxGrownLevels = 1 << 16;

[[noreturn]] void Fail(CArchiveException::Cause cause) { throw CArchiveException(cause); }

template <class T>
void WriteList(CArchive& ar, const PtrList<T>& list)
{
    ar.WriteCount(static_cast<uint32_t>(list.GetCount()));
    // Ask for the objects a few places ahead: writing each reads its archive number.
    auto ahead = list.GetHeadPosition();
    for (int i = 0; i < 8 && ahead; ++i)
        ahead = ahead->next;
    for (auto pos = list.GetHeadPosition(); pos; pos = pos->next) {
        if (ahead) {
            __builtin_prefetch(ahead->value);
            ahead = ahead->next;
        }
        ar.WriteObject(pos->value);
    }
}

template <class T>
void ReadList(CArchive& ar, PtrList<T>& list)
{
    uint32_t n = ar.ReadCount(2);
    for (uint32_t i = 0; i < n; ++i) {
        T* item = ar.ReadObjectAs<T>();
        // The lists own their objects: a null entry or the bare node base has no place in them.
        if (!item || item->GetRuntimeClass() == RUNTIME_CLASS(HMCObject))
            Fail(CArchiveException::badClass);
        list.AddTail(item);
    }
}

template <class V>
void WriteValues(CArchive& ar, const std::vector<V>& values)
{
    ar.WriteCount(static_cast<uint32_t>(values.size()));
    for (V v : values)
        ar.WriteDWord(static_cast<uint32_t>(v));
}

// Per-level arrays hold one entry per level; any other count would leave levels without an entry
// (or let a bare level count drive an allocation), so it is refused.
template <class V>
void ReadLevelValues(CArchive& ar, std::vector<V>& values, int32_t levels, bool mayBeEmpty)
{
    uint32_t n = ar.ReadCount(4);
    if (static_cast<int64_t>(n) != levels && !(mayBeEmpty && n == 0))
        Fail(CArchiveException::badIndex);
    values.resize(n);
    for (V& v : values)
        v = static_cast<V>(ar.ReadDWord());
}

template <class T>
bool TakeListPositions(PtrList<T>& list)
{
    for (auto pos = list.GetHeadPosition(); pos; pos = pos->next) {
        if (pos->value->m_listPos)
            return false;  // the same object twice in its list
        pos->value->m_listPos = pos;
    }
    return true;
}

void StoreCurrent(CHarrisMatrixDoc& doc, CArchive& ar)
{
    ar.WriteDWord(0);
    ar.WriteDWord(0);
    ar.WriteClass(RUNTIME_CLASS(CHarrisMatrixDoc));
    ar.WriteInt(doc.m_nPositions);
    ar.WriteInt(doc.m_nLevels);
    WriteValues(ar, doc.m_levelHeights);
    WriteValues(ar, doc.m_levelTracks);
    WriteList(ar, doc.m_nodeList);
    WriteList(ar, doc.m_relationList);
    WriteList(ar, doc.m_segmentList);
    WriteList(ar, doc.m_groupList);
    ar.WriteInt(doc.m_nNextGroupNumber);
    doc.m_pageInfo.Serialize(ar);
    doc.m_properties.Serialize(ar);
    HM_WritePhaseTrailer(doc, ar);
}

// Strata and dummies read in their schema-0 layout carry no links of their own; in a current
// stream the relations, segments and groups that name them are complete, so the links are
// rebuilt from that side and the unresolvable legacy identifiers are dropped. A group read in
// its schema-0 layout stores no members, while its members name it: its list is rebuilt from
// them, in the order of the node list.
void LinkSchema0Bodies(CHarrisMatrixDoc& doc, const std::vector<CObject*>& bodies)
{
    if (bodies.empty())
        return;
    std::unordered_map<const CObject*, bool> isOld;
    for (CObject* obj : bodies)
        isOld[obj] = true;
    auto old = [&isOld](const CObject* obj) { return isOld.count(obj) != 0; };
    for (HMCRelation* rel : doc.m_relationList) {
        if (old(rel->m_pLater))
            rel->m_pLater->m_earlierRelations.push_back(rel);
        if (old(rel->m_pEarlier))
            rel->m_pEarlier->m_laterRelations.push_back(rel);
    }
    for (HMCSubRelation* seg : doc.m_segmentList)
        for (HMCObject* end : {seg->m_pFrom, seg->m_pTo})
            if (old(end))
                if (auto* dummy = dynamic_cast<HMCDummy*>(end))
                    if (std::find(dummy->m_segments.begin(), dummy->m_segments.end(), seg) == dummy->m_segments.end())
                        dummy->m_segments.push_back(seg);
    for (HMCConRelation* group : doc.m_groupList)
        for (HMCStratum* member : group->m_members)
            if (old(member))
                member->m_pConRelation = group;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* stratum = dynamic_cast<HMCStratum*>(node))
            if (stratum->m_pConRelation && old(stratum->m_pConRelation))
                stratum->m_pConRelation->m_members.AddTail(stratum);
}

void LoadCurrent(CHarrisMatrixDoc& doc, CArchive& ar)
{
    unsigned schema = 0;
    ar.ReadClass(RUNTIME_CLASS(CHarrisMatrixDoc), &schema);
    if (schema != 1)
        Fail(CArchiveException::badSchema);
    doc.m_nPositions = ar.ReadInt();
    doc.m_nLevels = ar.ReadInt();
    ReadLevelValues(ar, doc.m_levelHeights, doc.m_nLevels, false);
    ReadLevelValues(ar, doc.m_levelTracks, doc.m_nLevels, true);
    ReadList(ar, doc.m_nodeList);
    ReadList(ar, doc.m_relationList);
    ReadList(ar, doc.m_segmentList);
    ReadList(ar, doc.m_groupList);
    int32_t stored = ar.ReadInt();
    // Groups of an older schema were named from the counter while reading; never hand out those
    // numbers again.
    doc.m_nNextGroupNumber = doc.m_nNextGroupNumber > 1 ? std::max(stored, doc.m_nNextGroupNumber) : stored;
    doc.m_pageInfo.Serialize(ar);
    doc.m_properties.Serialize(ar);

    // Every object read belongs to exactly one document list; anything else would be leaked or
    // freed twice when the document is emptied.
    bool unique = TakeListPositions(doc.m_nodeList) && TakeListPositions(doc.m_relationList) &&
                  TakeListPositions(doc.m_segmentList) && TakeListPositions(doc.m_groupList);
    std::size_t listed = doc.m_nodeList.GetCount() + doc.m_relationList.GetCount() +
                         doc.m_segmentList.GetCount() + doc.m_groupList.GetCount();
    if (!unique || listed != ar.CreatedCount())
        Fail(CArchiveException::badIndex);
    LinkSchema0Bodies(doc, ar.m_schema0Objects);
    HM_ReadPhaseTrailer(doc, ar);
}

template <class T, class Map>
T* Lookup(const Map& map, uint32_t id)
{
    auto it = map.find(id);
    if (it == map.end())
        Fail(CArchiveException::badIndex);
    T* obj = dynamic_cast<T*>(it->second);
    if (!obj)
        Fail(CArchiveException::badClass);
    return obj;
}

template <class F>
void ReadIds(CArchive& ar, F each)
{
    uint32_t n = ar.ReadCount(4);
    for (uint32_t i = 0; i < n; ++i)
        each(ar.ReadDWord());
}

// The layout older versions wrote: sections of objects with their own identifiers.
void LoadLegacy(CHarrisMatrixDoc& doc, CArchive& ar, int32_t positions, int32_t levels, std::vector<CObject*>& created)
{
    doc.m_nPositions = positions;
    doc.m_nLevels = levels;
    ReadLevelValues(ar, doc.m_levelHeights, levels, false);
    doc.m_levelTracks.clear();

    std::unordered_map<uint32_t, HMCObject*> nodes;
    uint32_t count = ar.ReadDWord();
    for (uint32_t i = 0; i < count; ++i) {
        int32_t kind = ar.ReadInt();
        uint32_t id = ar.ReadDWord();
        HMCObject* node;
        if (kind == 0)
            node = new HMCDummy;
        else if (kind == 1)
            node = new HMCStratum;
        else
            Fail(CArchiveException::badClass);
        created.push_back(node);
        ar.SetObjectSchema(0);
        node->Serialize(ar);
        doc.m_nodeList.AddTail(node);
        nodes[id] = node;
    }

    std::unordered_map<uint32_t, HMCRelation*> relations;
    // Relations name their segments before the segments are read: resolved below.
    std::vector<std::pair<HMCRelation*, uint32_t>> relationSegmentIds;
    count = ar.ReadDWord();
    for (uint32_t i = 0; i < count; ++i) {
        auto* rel = new HMCRelation;
        created.push_back(rel);
        uint32_t id = ar.ReadDWord();
        uint32_t laterId = ar.ReadDWord();
        uint32_t earlierId = ar.ReadDWord();
        rel->m_pLater = Lookup<HMCStratum>(nodes, laterId);
        rel->m_pEarlier = Lookup<HMCStratum>(nodes, earlierId);
        ReadIds(ar, [&](uint32_t seg) { relationSegmentIds.emplace_back(rel, seg); });
        ReadIds(ar, [&](uint32_t d) { rel->m_dummies.push_back(Lookup<HMCDummy>(nodes, d)); });
        rel->m_pLater->m_earlierRelations.push_back(rel);
        rel->m_pEarlier->m_laterRelations.push_back(rel);
        doc.m_relationList.AddTail(rel);
        relations[id] = rel;
    }

    std::unordered_map<uint32_t, HMCSubRelation*> segments;
    count = ar.ReadDWord();
    for (uint32_t i = 0; i < count; ++i) {
        auto* seg = new HMCSubRelation;
        created.push_back(seg);
        uint32_t id = ar.ReadDWord();
        uint32_t fromId = ar.ReadDWord();
        uint32_t toId = ar.ReadDWord();
        seg->m_pFrom = Lookup<HMCObject>(nodes, fromId);
        seg->m_pTo = Lookup<HMCObject>(nodes, toId);
        ReadIds(ar, [&](uint32_t r) { seg->m_relations.push_back(Lookup<HMCRelation>(relations, r)); });
        doc.m_segmentList.AddTail(seg);
        segments[id] = seg;
    }

    // Only dummy bodies record links, in the order they were read.
    for (auto [dummy, id] : ar.m_legacyLinks)
        static_cast<HMCDummy*>(dummy)->m_segments.push_back(Lookup<HMCSubRelation>(segments, id));
    ar.m_legacyLinks.clear();
    for (auto [rel, id] : relationSegmentIds)
        rel->m_segments.push_back(Lookup<HMCSubRelation>(segments, id));

    count = ar.ReadDWord();
    for (uint32_t i = 0; i < count; ++i) {
        auto* group = new HMCConRelation;
        created.push_back(group);
        group->m_strName = std::to_string(ar.ReadInt());
        ReadIds(ar, [&](uint32_t m) {
            HMCStratum* member = Lookup<HMCStratum>(nodes, m);
            group->m_members.AddTail(member);
            member->m_pConRelation = group;
        });
        doc.m_groupList.AddTail(group);
    }

    // Three values that legacy files carry before the group counter and that nothing ever read
    // back; they are skipped, as every older program skipped them.
    for (int unused = 0; unused < 3; ++unused)
        ar.ReadInt();
    doc.m_nNextGroupNumber = ar.ReadInt();
    // Legacy files carry neither block: both keep their constructed defaults.
    doc.m_pageInfo = CPrintPageInfo();
    doc.m_properties = CDiagramProperties();
}

// The level index holds levels 0 … m_nLevels − 1. A node stored below that range grows the grid
// so that nothing stored is lost; a node above level 0 has no level to go to and is refused.
void FitLevels(CHarrisMatrixDoc& doc)
{
    int32_t deepest = -1;
    for (const HMCObject* node : doc.m_nodeList) {
        if (node->m_nLevel < 0)
            Fail(CArchiveException::badIndex);
        deepest = std::max(deepest, node->m_nLevel);
    }
    if (deepest < doc.m_nLevels)
        return;
    if (deepest >= kMaxGrownLevels)
        Fail(CArchiveException::badIndex);
    doc.m_nLevels = deepest + 1;
    doc.m_levelHeights.resize(static_cast<std::size_t>(doc.m_nLevels), doc.m_properties.m_nMinLevelHeight);
    // The track counts of the new gaps are unknown: have them all recomputed.
    doc.m_levelTracks.clear();
}

void Load(CHarrisMatrixDoc& doc, CArchive& ar)
{
    std::vector<CObject*> created;
    try {
        int32_t first = ar.ReadInt();
        int32_t second = ar.ReadInt();
        if (first == 0 && second == 0)
            LoadCurrent(doc, ar);
        else
            LoadLegacy(doc, ar, first, second, created);
        if (!HM_LoadedDocumentIsSound(doc))
            Fail(CArchiveException::badIndex);
        FitLevels(doc);
        // Stored heights are outside input like the stored settings, which are repaired by then.
        for (int32_t& height : doc.m_levelHeights)
            height = doc.m_properties.RepairedLevelHeight(height);
    } catch (...) {
        // The lists may hold objects that are also in the created sets: empty the lists without
        // freeing, then free each created object once.
        doc.m_nodeList.RemoveAll();
        doc.m_relationList.RemoveAll();
        doc.m_segmentList.RemoveAll();
        doc.m_groupList.RemoveAll();
        for (CObject* obj : ar.CreatedObjects())
            delete obj;
        for (CObject* obj : created)
            delete obj;
        doc.DeleteContents();
        doc.m_nPositions = 0;
        doc.m_nLevels = 0;
        doc.m_levelHeights.clear();
        doc.m_levelTracks.clear();
        doc.m_levelIndex.clear();
        throw;
    }
}

// Whether bytes that failed to load begin as a diagram would (so the diagram is damaged or cut
// short) or are some other file: nothing at all, a text, another program's archive. The current
// layout opens with two zero words and the document's class record; the legacy one with the
// position and level counts, small non-negative numbers whose high bytes are zero, which no text
// has.
bool LooksLikeDiagram(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty())
        return false;
    const std::size_t head = std::min<std::size_t>(bytes.size(), 8);
    if (std::all_of(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(head), [](uint8_t b) { return b == 0; })) {
        static constexpr std::string_view kName = "CHarrisMatrixDoc";
        // New-class tag, schema (any), name length, name.
        std::vector<int> expected = {0xFF, 0xFF, -1, -1, static_cast<int>(kName.size()), 0};
        for (char c : kName)
            expected.push_back(static_cast<unsigned char>(c));
        for (std::size_t i = 0; i < expected.size() && 8 + i < bytes.size(); ++i)
            if (expected[i] >= 0 && bytes[8 + i] != expected[i])
                return false;
        return true;
    }
    auto word = [&](std::size_t at) {
        uint32_t v = 0;
        for (std::size_t i = 0; i < 4; ++i)
            v |= static_cast<uint32_t>(at + i < bytes.size() ? bytes[at + i] : 0) << (8 * i);
        return v;
    };
    const bool positionsFit = word(0) <= (1u << 30) && (bytes.size() < 4 || bytes[3] == 0);
    const bool levelsFit = bytes.size() <= 4 || (word(4) <= (1u << 20) && (bytes.size() < 8 || bytes[7] == 0));
    return positionsFit && levelsFit;
}

}  // namespace

void CHarrisMatrixDoc::Serialize(CArchive& ar)
{
    HM_Restore<CDocument*> document(ar.m_pDocument, this);
    HM_RunWithDeepStack([&] {
        if (ar.IsStoring()) {
            StoreCurrent(*this, ar);
        } else {
            DeleteContents();
            Load(*this, ar);
        }
    });
}

void CHarrisMatrixDoc::AfterLoad()
{
    for (auto pos = m_nodeList.GetHeadPosition(); pos; pos = pos->next)
        pos->value->m_listPos = pos;
    for (auto pos = m_relationList.GetHeadPosition(); pos; pos = pos->next)
        pos->value->m_listPos = pos;
    for (auto pos = m_segmentList.GetHeadPosition(); pos; pos = pos->next)
        pos->value->m_listPos = pos;
    for (auto pos = m_groupList.GetHeadPosition(); pos; pos = pos->next)
        pos->value->m_listPos = pos;
    RebuildLevelIndex();
    if (m_levelTracks.empty()) {
        m_levelTracks.assign(static_cast<std::size_t>(std::max(m_nLevels, 0)), 0);
        UpdateRouting(-1);
    }
}

void CHarrisMatrixDoc::LoadFromMemory(const uint8_t* data, std::size_t size)
{
    CArchive ar(data, size);
    Serialize(ar);
    AfterLoad();
}

std::vector<uint8_t> CHarrisMatrixDoc::SaveToMemory(std::size_t sizeHint)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(sizeHint);
    CArchive ar(bytes);
    Serialize(ar);
    return bytes;
}

bool CHarrisMatrixDoc::OnOpenDocument(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = HM_ReadFile(path);
    } catch (...) {
        DeleteContents();
        throw;
    }
    try {
        LoadFromMemory(bytes.data(), bytes.size());
    } catch (const CArchiveException&) {
        if (!LooksLikeDiagram(bytes))
            throw CNotDiagramException();
        throw;
    }
    SetPathName(path);
    SetModifiedFlag(false);
    return true;
}

bool CHarrisMatrixDoc::OnSaveDocument(const std::filesystem::path& path)
{
    std::vector<uint8_t> bytes = SaveToMemory();
    CSafeOutputFile file;
    file.Open(path);
    file.Write(bytes.data(), bytes.size());
    file.Commit();
    SetModifiedFlag(false);
    return true;
}
