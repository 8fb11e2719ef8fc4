// SPDX-License-Identifier: GPL-3.0-or-later
// The checks run once per file read, over diagrams of millions of objects: each list is walked
// once, and what would need a set of pointers is found by counting instead. A link stored on
// two sides is sound when each entry of one side has its counterpart, neither side lists an
// entry twice, and both sides hold as many entries.
#include "document/DocLoadChecks.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

namespace {
// Places and widths are int32 wherever the layout and the view add them up. With every width
// of the diagram together below kMaxWidths and every place within kMaxPosition, a place plus
// all widths plus as much again of spacing stays below 2^31. Nothing this program writes comes
// near either (a label of 268 million characters, a box a billion columns out).
constexpr int64_t kMaxWidths = int64_t{1} << 28;
constexpr int64_t kMaxPosition = int64_t{3} << 29;

template <class Range, class T>
bool Holds(const Range& items, const T* item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

// No null entry and none twice. The arrays are short but at the strata and segments of a large
// bundle; those are sorted.
template <class Range>
bool Distinct(const Range& items, std::size_t count)
{
    constexpr std::size_t kShort = 16;
    if (count <= kShort) {
        const void* seen[kShort];
        std::size_t n = 0;
        for (const auto* item : items) {
            if (!item || std::find(seen, seen + n, item) != seen + n)
                return false;
            seen[n++] = item;
        }
        return true;
    }
    std::vector<const void*> sorted;
    sorted.reserve(count);
    for (const auto* item : items) {
        if (!item)
            return false;
        sorted.push_back(item);
    }
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
}

template <class Array>
bool Distinct(const Array& items)
{
    return Distinct(items, items.size());
}

struct LinkCounts {
    std::size_t laterSides = 0;    // relations listed at their later strata
    std::size_t earlierSides = 0;  // relations listed at their earlier strata
    std::size_t reaching = 0;      // segments listed at the dummies they reach
    std::size_t grouped = 0;       // strata naming a group
};

// One walk of the node list. The level index takes each level's nodes as one run of the list,
// and insertion into a level finds its place by the positions growing along the run: a list out
// of that order (which nothing this program writes holds) would let the layout walk from one
// level's run into another's, or leave a stratum out of its level. Boxes that overlap are
// accepted: only the order of places matters there.
bool NodesAreSound(const CHarrisMatrixDoc& doc, LinkCounts& counts)
{
    int32_t level = std::numeric_limits<int32_t>::min();
    int32_t position = std::numeric_limits<int32_t>::min();
    int64_t widths = 0;
    std::vector<const HMCStratum*> related;
    for (const HMCObject* node : doc.m_nodeList) {
        if (node->m_nLevel < level || (node->m_nLevel == level && node->m_nPosition < position))
            return false;
        level = node->m_nLevel;
        position = node->m_nPosition;
        const int64_t width = node->GetWidth();
        widths += width;
        if (width < 0 || widths > kMaxWidths || node->m_nPosition < -kMaxPosition || node->m_nPosition > kMaxPosition)
            return false;
        if (const auto* s = dynamic_cast<const HMCStratum*>(node)) {
            // A relation listed twice at a stratum, or at a stratum it does not name, would leave
            // an edit or the layout holding a relation another edit has deleted.
            for (const HMCRelation* r : s->m_earlierRelations)
                if (!r || r->m_pLater != s)
                    return false;
            for (const HMCRelation* r : s->m_laterRelations)
                if (!r || r->m_pEarlier != s)
                    return false;
            if (!Distinct(s->m_earlierRelations) || !Distinct(s->m_laterRelations))
                return false;
            // At most one relation joins two strata, and none joins a stratum to itself: merging
            // freed a dummy twice where two relations ran side by side to the same stratum.
            related.assign(1, s);
            for (const HMCRelation* r : s->m_earlierRelations)
                related.push_back(r->m_pEarlier);
            for (const HMCRelation* r : s->m_laterRelations)
                related.push_back(r->m_pLater);
            if (!Distinct(related))
                return false;
            counts.laterSides += s->m_earlierRelations.size();
            counts.earlierSides += s->m_laterRelations.size();
            counts.grouped += s->m_pConRelation != nullptr;
        } else if (const auto* d = dynamic_cast<const HMCDummy*>(node)) {
            // A dummy goes with the last segment that reaches it.
            if (d->m_segments.empty() || !Distinct(d->m_segments))
                return false;
            counts.reaching += d->m_segments.size();
        }
    }
    return true;
}

// A route's links: the relation lists its segments and dummies, a segment the relations it
// carries, a dummy the segments that reach it. Clearing a route frees a segment once it carries
// no relation and a dummy once no segment reaches it, so a link missing on one side leaves
// another route holding a freed object; a route listing an object twice would free it twice.
bool RoutesAreSound(const CHarrisMatrixDoc& doc, const LinkCounts& counts)
{
    const std::size_t relations = doc.m_relationList.GetCount();
    if (counts.laterSides != relations || counts.earlierSides != relations)
        return false;
    std::size_t passed = 0, carried = 0, ends = 0;
    for (const HMCRelation* r : doc.m_relationList) {
        if (!r->m_pLater || !r->m_pEarlier || !Distinct(r->m_segments) || !Distinct(r->m_dummies))
            return false;
        for (const HMCSubRelation* seg : r->m_segments)
            if (!Holds(seg->m_relations, r))
                return false;
        passed += r->m_segments.size();
        // A dummy of the route is reached by one of the route's segments.
        for (const HMCDummy* d : r->m_dummies) {
            auto carries = [r](const HMCSubRelation* seg) { return Holds(seg->m_relations, r); };
            if (!std::any_of(d->m_segments.begin(), d->m_segments.end(), carries))
                return false;
        }
    }
    for (const HMCSubRelation* seg : doc.m_segmentList) {
        // A segment goes with the last relation it carries.
        if (seg->m_relations.empty() || !Distinct(seg->m_relations))
            return false;
        carried += seg->m_relations.size();
        for (const HMCObject* end : {seg->m_pFrom, seg->m_pTo})
            if (const auto* d = dynamic_cast<const HMCDummy*>(end)) {
                if (!Holds(d->m_segments, seg))
                    return false;
                ++ends;
            }
    }
    return passed == carried && ends == counts.reaching;
}

// A contemporary group and its members name each other; a member the group does not list would
// keep the group after it is deleted.
bool GroupsAreSound(const CHarrisMatrixDoc& doc, const LinkCounts& counts)
{
    std::size_t members = 0;
    for (const HMCConRelation* group : doc.m_groupList) {
        for (const HMCStratum* member : group->m_members)
            if (!member || member->m_pConRelation != group)
                return false;
        if (!Distinct(group->m_members, group->m_members.GetCount()))
            return false;
        members += group->m_members.GetCount();
    }
    return members == counts.grouped;
}
}  // namespace

bool HM_LoadedDocumentIsSound(const CHarrisMatrixDoc& doc)
{
    LinkCounts counts;
    return NodesAreSound(doc, counts) && RoutesAreSound(doc, counts) && GroupsAreSound(doc, counts);
}
