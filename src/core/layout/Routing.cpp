// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "layout/LayoutVector.h"
#include "layout/TrackAssignment.h"

namespace {
constexpr int32_t kNone = -1;

// A track in the ordered list of one level gap. Numbers are given once the sweep is over:
// nothing reads them before, and renumbering after every insertion would cost a pass each time.
struct Track {
    int32_t m_nNumber = 0;
    int32_t prev = kNone;
    int32_t next = kNone;
    int32_t holders = 0;  // open segments on this track
};

struct Event {
    uint64_t key;  // one past an x for some ends: wider than x, so the largest x has a successor
    uint32_t xu;
    uint32_t xl;
    uint32_t segment;  // index into the collection
    bool start;
};

enum Direction : uint8_t { VERTICAL, RIGHTWARD, LEFTWARD };

struct SegmentState {
    uint32_t xu;
    uint32_t xl;
    Direction direction;
    bool open;
    int32_t track;
};

uint32_t Middle(const HMCObject* node) { return HM_TrackX(node->m_nPosition, node->GetWidth()); }

// Orders the events by key. Events of equal key keep the order in which they were inserted one
// by one: a newcomer goes before the first one whose xl or xu is greater than its own. That rule
// is not a strict ordering, so it is replayed literally inside each run of equal keys (the runs
// are short: only the segments of a few nodes share an x).
void OrderEvents(std::vector<Event>& events)
{
    // Keys are places along one level: a counting sort does the stable sort in linear time
    // where they span little more than there are events.
    uint64_t low = UINT64_MAX, high = 0;
    for (const Event& e : events) {
        low = std::min(low, e.key);
        high = std::max(high, e.key);
    }
    if (!events.empty() && high - low < 4 * events.size() + 64) {
        std::vector<uint32_t> start(static_cast<std::size_t>(high - low) + 2, 0);
        for (const Event& e : events)
            ++start[e.key - low + 1];
        for (std::size_t k = 1; k < start.size(); ++k)
            start[k] += start[k - 1];
        std::vector<Event> sorted(events.size());
        for (const Event& e : events)
            sorted[start[e.key - low]++] = e;
        events.swap(sorted);
    } else {
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.key < b.key; });
    }
    std::vector<Event> run;
    for (std::size_t begin = 0; begin < events.size();) {
        std::size_t end = begin + 1;
        while (end < events.size() && events[end].key == events[begin].key)
            ++end;
        if (end - begin > 1) {
            run.clear();
            for (std::size_t i = begin; i < end; ++i) {
                const Event& e = events[i];
                auto at = std::find_if(run.begin(), run.end(),
                                       [&e](const Event& g) { return g.xl > e.xl || g.xu > e.xu; });
                run.insert(at, e);
            }
            std::copy(run.begin(), run.end(), events.begin() + static_cast<std::ptrdiff_t>(begin));
        }
        begin = end;
    }
}

class TrackList {
public:
    explicit TrackList(std::size_t capacity) { m_tracks.reserve(capacity); }

    int32_t First() const { return m_head; }
    int32_t Last() const { return m_tail; }
    int32_t Above(int32_t t) const { return m_tracks[t].prev; }
    int32_t Below(int32_t t) const { return m_tracks[t].next; }
    bool Held(int32_t t) const { return m_tracks[t].holders > 0; }
    Track& operator[](int32_t t) { return m_tracks[static_cast<std::size_t>(t)]; }
    uint32_t Count() const { return static_cast<uint32_t>(m_tracks.size()); }

    // New track directly below `above` (at the top when kNone).
    int32_t InsertBelow(int32_t above)
    {
        int32_t t = static_cast<int32_t>(m_tracks.size());
        m_tracks.emplace_back();
        int32_t below = above == kNone ? m_head : m_tracks[above].next;
        Link(t, above, below);
        return t;
    }
    // New track directly above `below` (at the bottom when kNone).
    int32_t InsertAbove(int32_t below)
    {
        int32_t t = static_cast<int32_t>(m_tracks.size());
        m_tracks.emplace_back();
        int32_t above = below == kNone ? m_tail : m_tracks[below].prev;
        Link(t, above, below);
        return t;
    }
    void Number()
    {
        int32_t n = 0;
        for (int32_t t = m_head; t != kNone; t = m_tracks[t].next)
            m_tracks[t].m_nNumber = ++n;
    }

private:
    void Link(int32_t t, int32_t above, int32_t below)
    {
        m_tracks[t].prev = above;
        m_tracks[t].next = below;
        if (above == kNone)
            m_head = t;
        else
            m_tracks[above].next = t;
        if (below == kNone)
            m_tail = t;
        else
            m_tracks[below].prev = t;
    }

    std::vector<Track> m_tracks;  // reserved for one track per segment: records never move
    int32_t m_head = kNone;
    int32_t m_tail = kNone;
};

// Open segments of one direction. A newcomer always lies on or beyond the extreme track of
// those still open (above them for rightward, below for leftward), so the most recently opened
// segment still open holds that extreme track and the set works as a stack; closed segments are
// dropped when they surface.
class OpenSet {
public:
    int32_t Top(const std::vector<SegmentState>& states)
    {
        while (!m_stack.empty() && !states[static_cast<std::size_t>(m_stack.back())].open)
            m_stack.pop_back();
        return m_stack.empty() ? kNone : m_stack.back();
    }
    void Push(int32_t segment) { m_stack.push_back(segment); }

private:
    std::vector<int32_t> m_stack;
};
}  // namespace

uint32_t HM_AssignTrackNumbers(const uint32_t* xu, const uint32_t* xl, std::size_t count, int32_t* track)
{
    std::vector<SegmentState> states(count);
    std::vector<Event> events;
    events.reserve(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        SegmentState& s = states[i];
        s.xu = xu[i];
        s.xl = xl[i];
        s.direction = s.xu < s.xl ? RIGHTWARD : s.xu > s.xl ? LEFTWARD : VERTICAL;
        s.open = false;
        s.track = kNone;
        // The end with the larger x closes the segment one step later, so that a segment ending
        // at x is still open for one starting at x.
        uint64_t keyU = s.direction == LEFTWARD ? uint64_t{s.xu} + 1 : s.xu;
        uint64_t keyL = s.direction == RIGHTWARD ? uint64_t{s.xl} + 1 : s.xl;
        auto index = static_cast<uint32_t>(i);
        events.push_back({keyU, s.xu, s.xl, index, s.direction != LEFTWARD});
        events.push_back({keyL, s.xu, s.xl, index, s.direction == LEFTWARD});
    }
    OrderEvents(events);

    TrackList tracks(count);
    OpenSet rightward;
    OpenSet leftward;
    for (const Event& e : events) {
        SegmentState& s = states[e.segment];
        auto index = static_cast<int32_t>(e.segment);
        if (s.direction == VERTICAL)
            continue;
        if (!e.start) {
            s.open = false;
            --tracks[s.track].holders;
            continue;
        }
        if (s.direction == RIGHTWARD) {
            // Above the topmost open rightward segment, sharing its track when it leaves the
            // same node; with none open, the bottom track is the candidate.
            int32_t top = rightward.Top(states);
            int32_t candidate;
            if (top != kNone) {
                const SegmentState& t = states[static_cast<std::size_t>(top)];
                if (t.xu == s.xu) {
                    s.track = t.track;
                    candidate = kNone;
                } else {
                    candidate = tracks.Above(t.track);
                }
            } else {
                candidate = tracks.Last();
            }
            if (s.track == kNone)
                s.track = (candidate == kNone || tracks.Held(candidate)) ? tracks.InsertBelow(candidate) : candidate;
            rightward.Push(index);
        } else {
            // Below the lowest open leftward segment, sharing its track when it leaves the same
            // node; with none open, the top track is the candidate.
            int32_t bottom = leftward.Top(states);
            int32_t candidate;
            if (bottom != kNone) {
                const SegmentState& b = states[static_cast<std::size_t>(bottom)];
                if (b.xu == s.xu) {
                    s.track = b.track;
                    candidate = kNone;
                } else {
                    candidate = tracks.Below(b.track);
                }
            } else {
                candidate = tracks.First();
            }
            if (s.track == kNone)
                s.track = (candidate == kNone || tracks.Held(candidate)) ? tracks.InsertAbove(candidate) : candidate;
            leftward.Push(index);
        }
        s.open = true;
        ++tracks[s.track].holders;
    }

    tracks.Number();
    for (std::size_t i = 0; i < count; ++i) {
        int32_t t = states[i].track;
        track[i] = t == kNone ? 0 : tracks[t].m_nNumber;
    }
    return tracks.Count();
}

uint32_t CHarrisMatrixDoc::AssignTracks(const std::vector<HMCSubRelation*>& segments)
{
    const std::size_t count = segments.size();
    std::vector<uint32_t> xu(count), xl(count);
    std::vector<int32_t> track(count);
    for (std::size_t i = 0; i < count; ++i) {
        const HMCObject* upper = segments[i]->m_pFrom;
        const HMCObject* lower = segments[i]->m_pTo;
        if (lower->m_nLevel < upper->m_nLevel)
            std::swap(upper, lower);
        xu[i] = Middle(upper);
        xl[i] = Middle(lower);
    }
    const uint32_t tracks = HM_AssignTrackNumbers(xu.data(), xl.data(), count, track.data());
    for (std::size_t i = 0; i < count; ++i)
        segments[i]->m_nTrack = track[i];
    return tracks;
}

void CHarrisMatrixDoc::UpdateRoutingRange(int32_t lo, int32_t hi)
{
    if (!m_bAutoRoute)
        return;
    const auto levels = static_cast<int32_t>(m_levelTracks.size());
    lo = std::max(lo, 0);
    hi = std::min(hi, levels - 1);
    // Each gap's segments come from the index, in segment-list order: the work is that of the
    // gaps updated, not of the whole diagram.
    std::vector<HMCSubRelation*> gap;
    for (int32_t level = lo; level <= hi; ++level) {
        m_routingIndex.CollectGap(*this, level, gap);
        m_levelTracks[static_cast<std::size_t>(level)] = gap.empty() ? 0 : AssignTracks(gap);
        m_routingIndex.MarkComputed(level);
    }
}

void CHarrisMatrixDoc::UpdateRouting(int32_t level)
{
    if (!m_bAutoRoute)
        return;
    if (level == -1) {
        const auto levels = static_cast<std::size_t>(std::max(m_nLevels, 0));
        m_levelTracks.assign(levels, 0);
        // Everything afresh from the list, whatever changed before. The index is not needed for
        // that: it is built on its first use after this, so that a layout does not pay for it.
        m_routingIndex.Defer(*this);
        // The segments sorted by gap in one counting sort, each gap in segment-list order.
        std::vector<uint32_t> start(levels + 1, 0);
        std::size_t placed = 0;
        for (const HMCSubRelation* seg : m_segmentList) {
            int32_t g = HM_RoutingIndex::GapOf(seg);
            if (g >= 0 && static_cast<std::size_t>(g) < levels) {
                ++start[static_cast<std::size_t>(g) + 1];
                ++placed;
            }
        }
        for (std::size_t g = 0; g < levels; ++g)
            start[g + 1] += start[g];
        LayoutVector<HMCSubRelation*> sorted(placed);
        std::vector<uint32_t> fill(start);
        for (HMCSubRelation* seg : m_segmentList) {
            int32_t g = HM_RoutingIndex::GapOf(seg);
            if (g >= 0 && static_cast<std::size_t>(g) < levels)
                sorted[fill[static_cast<std::size_t>(g)]++] = seg;
        }
        std::vector<HMCSubRelation*> gap;
        for (std::size_t g = 0; g < levels; ++g) {
            if (start[g] == start[g + 1])
                continue;
            gap.assign(sorted.begin() + start[g], sorted.begin() + start[g + 1]);
            m_levelTracks[g] = AssignTracks(gap);
        }
        m_routingIndex.MarkAllComputed();
        return;
    }
    if (level < 0 || static_cast<std::size_t>(level) >= m_levelTracks.size())
        return;
    UpdateRoutingRange(level, level);
}

void CHarrisMatrixDoc::AdoptComputedRouting(const std::vector<uint32_t>& levelTracks)
{
    const auto levels = static_cast<std::size_t>(std::max(m_nLevels, 0));
    m_levelTracks.assign(levels, 0);
    std::copy_n(levelTracks.begin(), std::min(levels, levelTracks.size()), m_levelTracks.begin());
    m_routingIndex.Defer(*this);
    m_routingIndex.MarkAllComputed();
}

void CHarrisMatrixDoc::UpdateChangedRouting()
{
    if (!m_bAutoRoute)
        return;
    if (m_routingIndex.AllChanged() || !m_routingIndex.Follows(*this) ||
        m_levelTracks.size() != static_cast<std::size_t>(std::max(m_nLevels, 0))) {
        UpdateRouting(-1);
        return;
    }
    // The other gaps hold the tracks a full computation gives them: nothing of theirs changed
    // since they were computed. Gaps beyond the grid have no segments and stay pending.
    std::vector<int32_t> pending = m_routingIndex.ChangedGaps();
    std::sort(pending.begin(), pending.end());
    for (int32_t level : pending)
        if (level < m_nLevels)
            UpdateRoutingRange(level, level);
}

void CHarrisMatrixDoc::NoteSegmentChange(HMCSubRelation* segment, bool listChanged)
{
    m_routingIndex.NoteSegment(*this, segment, listChanged);
}

void CHarrisMatrixDoc::NoteNodeChange(HMCObject* node, int32_t formerLevel)
{
    m_routingIndex.NoteNode(*this, node, formerLevel);
    if (m_pTouchedLevels && formerLevel != node->m_nLevel) {
        m_pTouchedLevels->push_back(formerLevel);
        m_pTouchedLevels->push_back(node->m_nLevel);
    }
}
