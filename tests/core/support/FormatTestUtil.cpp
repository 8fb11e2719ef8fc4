// SPDX-License-Identifier: GPL-3.0-or-later
#include "FormatTestUtil.h"

#include "document/HM_AppContext.h"

namespace fmt_test {

// The old content goes first, then the grid gets its new size. All three per-level arrays must
// have `levels` entries, which CheckDocument insists on.
void MakeEmpty(CHarrisMatrixDoc& doc, int32_t positions, int32_t levels)
{
    doc.DeleteContents();
    doc.m_nPositions = positions;
    doc.m_nLevels = levels;
    doc.m_levelHeights.assign(levels, doc.m_properties.m_nMinLevelHeight);
    doc.m_levelTracks.assign(levels, 0);
    doc.m_levelIndex.assign(levels, LevelRange());
}

// Searches from the tail for the last node that does not come after the new one by level and then
// position; a node with an equal place goes behind it. With no such node `pos` is null and the new
// node has to become the head. The level index is not touched.
void InsertNode(CHarrisMatrixDoc& doc, HMCObject* node)
{
    auto pos = doc.m_nodeList.GetTailPosition();
    while (pos && (pos->value->m_nLevel > node->m_nLevel ||
                   (pos->value->m_nLevel == node->m_nLevel && pos->value->m_nPosition > node->m_nPosition)))
        pos = pos->prev;
    node->m_listPos = doc.m_nodeList.InsertAfter(pos, node);
}

HMCStratum* AddStratum(CHarrisMatrixDoc& doc, int32_t level, int32_t position, const std::string& label,
                       const std::string& comment)
{
    auto* s = new HMCStratum(level, position);
    s->SetLabel(label, 0);
    s->SetComment(comment, 0);
    InsertNode(doc, s);
    return s;
}

// Builds both sides of every link by hand. Levels 0 to 3 give dummies on levels 1 and 2 and three
// segments; neighbouring levels give one segment and no dummy. All dummies share `dummyPosition`,
// which should be free on each level between.
HMCRelation* AddRelation(CHarrisMatrixDoc& doc, HMCStratum* later, HMCStratum* earlier, int32_t dummyPosition)
{
    auto* rel = new HMCRelation(later, earlier);
    later->m_earlierRelations.push_back(rel);
    earlier->m_laterRelations.push_back(rel);
    HMCObject* prev = later;
    for (int32_t level = later->m_nLevel + 1; level <= earlier->m_nLevel; ++level) {
        HMCObject* next = earlier;
        if (level < earlier->m_nLevel) {
            auto* d = new HMCDummy(level, dummyPosition);
            InsertNode(doc, d);
            rel->m_dummies.push_back(d);
            next = d;
        }
        auto* seg = new HMCSubRelation(prev, next);
        seg->m_relations.push_back(rel);
        seg->m_listPos = doc.m_segmentList.AddTail(seg);
        rel->m_segments.push_back(seg);
        // An inner dummy is recorded twice, once as the end of one segment and once as the start
        // of the next.
        if (auto* d = dynamic_cast<HMCDummy*>(prev))
            d->m_segments.push_back(seg);
        if (auto* d = dynamic_cast<HMCDummy*>(next))
            d->m_segments.push_back(seg);
        prev = next;
    }
    // The loop above does not run in this case, so the route would otherwise stay empty.
    if (later->m_nLevel >= earlier->m_nLevel) {  // same level: one direct segment
        auto* seg = new HMCSubRelation(later, earlier);
        seg->m_relations.push_back(rel);
        seg->m_listPos = doc.m_segmentList.AddTail(seg);
        rel->m_segments.push_back(seg);
    }
    rel->m_listPos = doc.m_relationList.AddTail(rel);
    return rel;
}

// Sets the link from both sides. Members should not belong to a group yet, as an earlier group
// would keep them in its list.
HMCConRelation* AddGroup(CHarrisMatrixDoc& doc, std::vector<HMCStratum*> members)
{
    auto* g = new HMCConRelation;
    g->m_strName = doc.NextGroupName();
    for (HMCStratum* s : members) {
        g->m_members.AddTail(s);
        s->m_pConRelation = g;
    }
    g->m_listPos = doc.m_groupList.AddTail(g);
    return g;
}

// Returns the saved bytes so that a test can compare them with a second save.
std::vector<uint8_t> RoundTrip(CHarrisMatrixDoc& doc, CHarrisMatrixDoc& out)
{
    std::vector<uint8_t> bytes = doc.SaveToMemory();
    out.LoadFromMemory(bytes.data(), bytes.size());
    return bytes;
}

// Writes a one-byte length before the characters: "10a" becomes 3 and three characters. The length
// must fit in that byte.
Bytes& Bytes::str(const std::string& s) { return u8(static_cast<uint8_t>(s.size())).raw(s); }

}  // namespace fmt_test
