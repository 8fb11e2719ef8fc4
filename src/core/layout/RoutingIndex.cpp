// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/RoutingIndex.h"

#include <algorithm>
#include <limits>

#include "document/CHarrisMatrixDoc.h"

namespace {
// Room between the keys of neighbouring segments: a segment put back between two others takes
// the middle key, and only a long run of such insertions at one place exhausts the room.
constexpr uint64_t kSpacing = uint64_t{1} << 20;

}  // namespace

int32_t HM_RoutingIndex::GapOf(const HMCSubRelation* s)
{
    if (!s->m_pFrom || !s->m_pTo)
        return -1;
    int32_t a = s->m_pFrom->m_nLevel;
    int32_t b = s->m_pTo->m_nLevel;
    if (a == b)
        return -1;
    int32_t upper = std::min(a, b);
    return upper >= 0 ? upper : -1;
}

bool HM_RoutingIndex::InStep(const CHarrisMatrixDoc& doc) const
{
    return (m_bValid || m_bDeferred) && doc.m_segmentList.GetVersion() == m_nVersion;
}

void HM_RoutingIndex::Release()
{
    m_bValid = false;
    m_bDeferred = false;
    // Swapped out rather than cleared: a cleared map keeps its buckets.
    decltype(m_entries)().swap(m_entries);
    decltype(m_incident)().swap(m_incident);
    std::vector<std::vector<Slot>>().swap(m_gaps);
}

void HM_RoutingIndex::Invalidate()
{
    Release();
    m_bAllChanged = true;
}

void HM_RoutingIndex::Defer(const CHarrisMatrixDoc& doc)
{
    Release();
    m_nVersion = doc.m_segmentList.GetVersion();
    m_bDeferred = true;
}

void HM_RoutingIndex::Rebuild(const CHarrisMatrixDoc& doc)
{
    Invalidate();
    Build(doc);
}

void HM_RoutingIndex::Build(const CHarrisMatrixDoc& doc)
{
    Release();
    m_entries.reserve(doc.m_segmentList.GetCount());
    uint64_t key = 0;
    for (HMCSubRelation* seg : doc.m_segmentList) {
        Entry& e = m_entries[seg];
        e.key = key += kSpacing;
        e.from = seg->m_pFrom;
        e.to = seg->m_pTo;
        Attach(e.from, seg);
        Attach(e.to, seg);
        Place(seg, e, GapOf(seg));
    }
    m_nVersion = doc.m_segmentList.GetVersion();
    m_bValid = true;
}

void HM_RoutingIndex::CollectGap(const CHarrisMatrixDoc& doc, int32_t level, std::vector<HMCSubRelation*>& out)
{
    if (!InStep(doc))
        Rebuild(doc);
    else if (m_bDeferred)
        Build(doc);  // nothing changed since the full computation
    out.clear();
    if (level < 0 || static_cast<std::size_t>(level) >= m_gaps.size())
        return;
    std::vector<Slot> slots = m_gaps[static_cast<std::size_t>(level)];
    std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.key < b.key; });
    out.reserve(slots.size());
    for (const Slot& s : slots)
        out.push_back(s.segment);
}

void HM_RoutingIndex::NoteSegment(const CHarrisMatrixDoc& doc, HMCSubRelation* segment, bool listChanged)
{
    if (!m_bValid && !m_bDeferred)
        return;
    // A change the index did not see shows as a version it does not expect.
    if (doc.m_segmentList.GetVersion() != m_nVersion + (listChanged ? 1 : 0)) {
        Invalidate();
        return;
    }
    if (m_bDeferred) {
        // Built from the list as it is now. An inserted or removed segment keeps its ends, so its
        // gap is the one it takes or leaves; the former ends of a re-attached one are not known.
        if (!listChanged) {
            Invalidate();
            return;
        }
        Build(doc);
        MarkChanged(GapOf(segment));
        return;
    }
    m_nVersion = doc.m_segmentList.GetVersion();
    bool inList = segment->m_listPos != nullptr;
    auto it = m_entries.find(segment);
    bool known = it != m_entries.end();
    if (listChanged) {
        if (inList == known)
            Invalidate();  // inserted twice, or removed without being there
        else if (inList && !Insert(segment))
            Invalidate();
        else if (!inList)
            Remove(segment);
        return;
    }
    if (!inList) {
        // An end replaced while the segment is out of the list: it is read again when it returns.
        if (known)
            Invalidate();
        return;
    }
    if (!known) {
        Invalidate();
        return;
    }
    Entry& e = it->second;
    if (e.from != segment->m_pFrom) {
        Detach(e.from, segment);
        e.from = segment->m_pFrom;
        Attach(e.from, segment);
    }
    if (e.to != segment->m_pTo) {
        Detach(e.to, segment);
        e.to = segment->m_pTo;
        Attach(e.to, segment);
    }
    Regap(segment, e);
}

void HM_RoutingIndex::NoteNode(const CHarrisMatrixDoc& doc, const HMCObject* node, int32_t formerLevel)
{
    if (!m_bValid && !m_bDeferred)
        return;
    if (!InStep(doc)) {
        Invalidate();
        return;
    }
    if (m_bDeferred) {
        // Built with the node where it is now; the gaps its segments had at its former level
        // changed as well.
        Build(doc);
        auto at = m_incident.find(node);
        if (at == m_incident.end())
            return;
        for (HMCSubRelation* seg : at->second) {
            MarkChanged(GapOf(seg));
            const HMCObject* other = seg->m_pFrom == node ? seg->m_pTo : seg->m_pFrom;
            if (other && other->m_nLevel != formerLevel) {
                int32_t upper = std::min(other->m_nLevel, formerLevel);
                MarkChanged(upper >= 0 ? upper : -1);
            }
        }
        return;
    }
    auto at = m_incident.find(node);
    if (at == m_incident.end())
        return;
    for (HMCSubRelation* seg : at->second) {
        auto it = m_entries.find(seg);
        if (it == m_entries.end()) {
            Invalidate();
            return;
        }
        Regap(seg, it->second);
    }
}

void HM_RoutingIndex::Regap(HMCSubRelation* segment, Entry& e)
{
    MarkChanged(e.gap);
    int32_t gap = GapOf(segment);
    if (gap != e.gap) {
        Unplace(e);
        Place(segment, e, gap);
        MarkChanged(gap);
    }
}

bool HM_RoutingIndex::Insert(HMCSubRelation* segment)
{
    // The key lies between those of the list neighbours, which are indexed already.
    auto* prev = segment->m_listPos->prev;
    auto* next = segment->m_listPos->next;
    uint64_t lo = 0;
    uint64_t hi = 0;
    if (prev) {
        auto it = m_entries.find(prev->value);
        if (it == m_entries.end())
            return false;
        lo = it->second.key;
    }
    if (next) {
        auto it = m_entries.find(next->value);
        if (it == m_entries.end())
            return false;
        hi = it->second.key;
    } else {
        hi = lo <= std::numeric_limits<uint64_t>::max() - 2 * kSpacing ? lo + 2 * kSpacing : lo;
    }
    Entry& e = m_entries[segment];
    e.key = lo + (hi - lo) / 2;
    e.from = segment->m_pFrom;
    e.to = segment->m_pTo;
    Attach(e.from, segment);
    Attach(e.to, segment);
    Place(segment, e, GapOf(segment));
    MarkChanged(e.gap);
    if (hi <= lo + 1 && !Renumber(segment))
        return false;
    return true;
}

void HM_RoutingIndex::Remove(HMCSubRelation* segment)
{
    auto it = m_entries.find(segment);
    Entry& e = it->second;
    MarkChanged(e.gap);
    Unplace(e);
    Detach(e.from, segment);
    Detach(e.to, segment);
    m_entries.erase(it);
}

void HM_RoutingIndex::Place(HMCSubRelation* segment, Entry& e, int32_t gap)
{
    e.gap = gap;
    if (gap < 0)
        return;
    if (static_cast<std::size_t>(gap) >= m_gaps.size())
        m_gaps.resize(static_cast<std::size_t>(gap) + 1);
    auto& bucket = m_gaps[static_cast<std::size_t>(gap)];
    e.slot = static_cast<uint32_t>(bucket.size());
    bucket.push_back({e.key, segment});
}

void HM_RoutingIndex::Unplace(Entry& e)
{
    if (e.gap < 0)
        return;
    auto& bucket = m_gaps[static_cast<std::size_t>(e.gap)];
    if (e.slot + 1 != bucket.size()) {
        bucket[e.slot] = bucket.back();
        m_entries.find(bucket[e.slot].segment)->second.slot = e.slot;
    }
    bucket.pop_back();
    e.gap = -1;
}

void HM_RoutingIndex::Attach(HMCObject* node, HMCSubRelation* segment)
{
    if (node)
        m_incident[node].push_back(segment);
}

void HM_RoutingIndex::Detach(HMCObject* node, HMCSubRelation* segment)
{
    if (!node)
        return;
    auto it = m_incident.find(node);
    if (it == m_incident.end())
        return;
    auto& v = it->second;
    auto at = std::find(v.begin(), v.end(), segment);
    if (at != v.end())
        v.erase(at);
    if (v.empty())
        m_incident.erase(it);  // the node may be deleted later; no key outlives its segments
}

bool HM_RoutingIndex::Renumber(HMCSubRelation* inserted)
{
    // Walk the list from the inserted segment's element to both ends.
    auto* head = inserted->m_listPos;
    while (head->prev)
        head = head->prev;
    uint64_t key = 0;
    for (auto* p = head; p; p = p->next) {
        auto it = m_entries.find(p->value);
        if (it == m_entries.end())
            return false;
        Entry& e = it->second;
        e.key = key += kSpacing;
        if (e.gap >= 0)
            m_gaps[static_cast<std::size_t>(e.gap)][e.slot].key = e.key;
    }
    return true;
}

void HM_RoutingIndex::MarkChanged(int32_t gap)
{
    if (gap < 0)
        return;
    auto g = static_cast<std::size_t>(gap);
    if (g >= m_changedAt.size())
        m_changedAt.resize(g + 1, 0);
    if (!m_changedAt[g]) {
        m_changedList.push_back(gap);
        m_changedAt[g] = static_cast<uint32_t>(m_changedList.size());
    }
}

void HM_RoutingIndex::MarkComputed(int32_t gap)
{
    if (gap < 0 || static_cast<std::size_t>(gap) >= m_changedAt.size())
        return;
    uint32_t at = m_changedAt[static_cast<std::size_t>(gap)];
    if (!at)
        return;
    int32_t moved = m_changedList.back();
    m_changedList[at - 1] = moved;
    m_changedAt[static_cast<std::size_t>(moved)] = at;
    m_changedList.pop_back();
    m_changedAt[static_cast<std::size_t>(gap)] = 0;
}

void HM_RoutingIndex::MarkAllComputed()
{
    m_bAllChanged = false;
    std::fill(m_changedAt.begin(), m_changedAt.end(), 0);
    m_changedList.clear();
}
