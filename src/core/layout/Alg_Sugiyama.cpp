#include "layout/Alg_Sugiyama.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>

#include <sys/resource.h>
#include <set>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LayoutMemory.h"
#include "layout/LevelRow.h"
#include "layout/TrackAssignment.h"
#include "platform/BackgroundTask.h"
IMPLEMENT_DYNAMIC(Alg_Sugiyama, Alg_Base)

std::vector<Alg_Sugiyama::StepTime>* Alg_Sugiyama::s_pStepTimes = nullptr;
std::size_t Alg_Sugiyama::s_nLargeFrom = 65536;

namespace {
struct SweepAbandoned {};

// Waits for another thread to set `flag`; gives up when that thread failed (its own exception
// reaches the caller when the thread is joined).
void WaitUntilSet(const std::atomic<uint8_t>& flag, const std::atomic<bool>& failed)
{
    if (!HM_WaitUntil([&]() { return flag.load(std::memory_order_acquire) != 0; },
                      [&]() { return failed.load(std::memory_order_relaxed); }))
        throw SweepAbandoned();
}
}  // namespace

bool Alg_Sugiyama::LargeLayout() const { return m_g.obj.size() >= s_nLargeFrom; }

void Alg_Sugiyama::Step(const char* name)
{
    if (!s_pStepTimes)
        return;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double now = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    timespec clock{};
    clock_gettime(CLOCK_MONOTONIC, &clock);
    const double wall = static_cast<double>(clock.tv_sec) + static_cast<double>(clock.tv_nsec) * 1e-9;
    if (name)
        s_pStepTimes->push_back({name, now - m_fStepStart, wall - m_fStepWall, usage.ru_minflt - m_nStepFaults});
    m_fStepStart = now;
    m_fStepWall = wall;
    m_nStepFaults = usage.ru_minflt;
}

void Alg_Sugiyama::Run()
{
    StartTimer();
    Step(nullptr);
    CollectStrata();
    AssignLevels();
    // The dummies the routes will need are known now, before any is made.
    uint64_t dummies = 0;
    for (const HMCStratum* s : m_strata)
        for (const HMCRelation* r : s->m_earlierRelations)
            if (r->m_pLater && r->m_pEarlier) {
                const int64_t span = std::abs(int64_t{r->m_pEarlier->m_nLevel} - int64_t{r->m_pLater->m_nLevel});
                dummies += span > 1 ? static_cast<uint64_t>(span - 1) : 0;
            }
    HM_CheckLayoutMemory(dummies);
    m_bDeferred = false;
    m_bTracksComputed = false;
    m_segmentTrack.clear();
    m_levelOrdinal.clear();
    m_bCrowdingComputed = false;
    m_bAnglesGiven = false;
    Step("levels");
    if (DeferredRoutingApplies()) {
        // The whole layout on the working copy; the route objects are made once, in their
        // final order and places.
        m_bBulkRouted = true;
        RouteIntoGraph();
        m_laterWarmer.Start();
        Step("route-graph");
        m_bDeferred = true;
        const CDiagramProperties& props = m_pDoc->m_properties;
        if (props.m_nPasses > 0 || props.m_nHorizontalPlacement > 0)
            for (std::size_t id = 0; id < m_g.obj.size(); ++id)
                if (HMCObject* node = m_g.obj[id]) {
                    if (node->m_scratch.size() < 3)
                        node->m_scratch.resize(3);
                    node->m_scratch[2] = static_cast<int32_t>(id);
                }
        m_passTotals.clear();
        if (props.m_nPasses > 0)
            ReduceOnGraph();
        // Crossing reduction's own arrays are not needed any more.
        for (auto* array : {&m_ordinal, &m_weight})
            std::vector<uint32_t>().swap(*array);
        for (auto* array : {&m_savedOrder, &m_countedOrder})
            std::vector<int32_t>().swap(*array);
        Step("cross");
        // The objects of the nodes are made, in their final order, on a second thread while
        // the places are worked out, and so is what the tracks and the crowding measure need
        // of the order alone; the objects get their places afterwards. Placement reads no
        // object of a dummy and the node list not at all.
        {
            BackgroundTask nodes(
                [this]() {
                    MakeNodes();
                    if (m_bComputeTracks)
                        PrepareTracks();
                    if (m_bMeasureCrowding)
                        PrepareCrowding();
                },
                LargeLayout());
            if (props.m_nHorizontalPlacement > 0)
                Place();
            Step("place");
            nodes.Join();
            Step("nodes-wait");
        }
        // What is left: the objects' places and the segments, made on this thread alone (the
        // document is not shared), and the routing tracks and the crowding angles, which read
        // only the working copy and are shared gap by gap and level by level between both
        // threads.
        const std::size_t levels = m_g.levels.size();
        SharedLoop gaps(m_bComputeTracks ? levels : 0);
        SharedLoop downAngles(m_bMeasureCrowding ? levels : 0);
        SharedLoop angles(m_bMeasureCrowding ? levels : 0);
        gaps.Open();
        downAngles.Open();
        auto trackGaps = [this](std::size_t gap) {
            thread_local std::vector<int32_t> track;
            thread_local std::vector<uint32_t> x;
            AssignGapTracks(gap, track, x);
        };
        auto downAngleLevels = [this](std::size_t lv) { MeasureDownAngles(lv); };
        auto angleLevels = [this](std::size_t lv) {
            thread_local std::vector<std::pair<int32_t, float>> side;
            MeasureAngles(lv, side, true);
        };
        auto abandon = [&]() {
            gaps.Abandon();
            downAngles.Abandon();
            angles.Abandon();
        };
        BackgroundTask side;
        side.Start([&]() {
            try {
                gaps.Work(trackGaps);
                downAngles.Work(downAngleLevels);
                if (downAngles.Wait()) {
                    angles.Open();
                    angles.Work(angleLevels);
                }
            } catch (...) {
                abandon();
                throw;
            }
        }, LargeLayout());
        try {
            PlaceObjects();
            Step("node-places");
            if (gaps.Work(trackGaps) && gaps.Wait())
                m_bTracksComputed = m_bComputeTracks;
            Step("tracks-wait");
            MakeSegments();
            Step("make-segments");
            LinkDummies();
            Step("make-links");
            if (downAngles.Work(downAngleLevels) && downAngles.Wait() && angles.Work(angleLevels) && angles.Wait())
                m_bCrowdingComputed = m_bAnglesGiven = m_bMeasureCrowding;
        } catch (...) {
            abandon();
            try {
                side.Join();
            } catch (...) {
                // Ours is the first failure.
            }
            throw;
        }
        side.Join();
        m_madeDummies.clear();
        Step("crowding-wait");
        m_warmer.Finish();
        m_laterWarmer.Finish();
        StopTimer();
        return;
    }
    RouteRelations();
    if (m_pDoc->m_properties.m_bMergeRelations) {
        Alg_MergeRelations merge(m_pDoc);
        merge.Run();
    }
    ReduceCrossings();
    // Placement starts from the working copy that crossing reduction has just written back,
    // instead of building the same copy again.
    if (m_bGraphCurrent && m_pDoc->m_properties.m_nHorizontalPlacement > 0)
        Place();
    else
        PlaceHorizontally();
    m_bGraphCurrent = false;
    StopTimer();
}

void Alg_Sugiyama::CollectStrata()
{
    m_strata.clear();
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            m_strata.push_back(s);
}

uint16_t& Alg_Sugiyama::GroupCounter(HMCConRelation* group)
{
    auto it = m_groupCounter.find(group);
    if (it == m_groupCounter.end())
        it = m_groupCounter.emplace(group, static_cast<uint16_t>(group->m_members.GetCount())).first;
    return it->second;
}

// A stratum whose counter reached 0 is ready: alone, or, as the member completing its
// contemporary group, as the group's representative.
void Alg_Sugiyama::MakeReady(HMCStratum* s, std::vector<HMCStratum*>& singles, std::vector<HMCStratum*>& groups)
{
    if (!s->m_pConRelation) {
        singles.push_back(s);
        return;
    }
    uint16_t& counter = GroupCounter(s->m_pConRelation);
    if (--counter == 0)
        groups.push_back(s);
}

namespace {
void ResetGroupCounters(CHarrisMatrixDoc* doc, std::unordered_map<HMCConRelation*, uint16_t>& counters)
{
    counters.clear();
    counters.reserve(static_cast<std::size_t>((doc->m_groupList.GetCount() + 1) * 1.2));
    for (HMCConRelation* g : doc->m_groupList)
        counters[g] = static_cast<uint16_t>(g->m_members.GetCount());
}

int32_t& Elem(HMCStratum* s, std::size_t i)
{
    if (s->m_scratch.size() < 2)
        s->m_scratch.resize(2);
    return s->m_scratch[i];
}
}  // namespace

void Alg_Sugiyama::ComputeHeights()
{
    if (m_strata.empty())
        CollectStrata();
    ResetGroupCounters(m_pDoc, m_groupCounter);
    std::vector<HMCStratum*> current;
    std::vector<HMCStratum*> next;
    for (HMCStratum* s : m_strata) {
        if (s->m_scratch.size() < 2)
            s->m_scratch.resize(2);
        s->m_scratch[1] = static_cast<int32_t>(s->m_earlierRelations.size());
        if (s->m_scratch[1] == 0)
            MakeReady(s, current, current);
    }
    int32_t height = 0;
    std::vector<HMCStratum*> members;
    while (!current.empty()) {
        next.clear();
        for (HMCStratum* s : current) {
            members.clear();
            if (s->m_pConRelation)
                for (HMCStratum* m : s->m_pConRelation->m_members)
                    members.push_back(m);
            else
                members.push_back(s);
            for (HMCStratum* u : members) {
                for (HMCRelation* r : u->m_laterRelations) {
                    HMCStratum* v = r->m_pLater;
                    if (v && --Elem(v, 1) == 0)
                        MakeReady(v, next, next);
                }
                Elem(u, 0) = height;
            }
        }
        current.swap(next);
        ++height;
    }
}

namespace {
// Ready queue entry: larger height first, then more relations to later strata, then the one
// that became ready first.
struct ReadyEntry {
    uint32_t height;
    std::size_t later;
    uint64_t seq;
    HMCStratum* s;
    bool operator<(const ReadyEntry& o) const
    {
        if (height != o.height)
            return height > o.height;
        if (later != o.later)
            return later > o.later;
        return seq < o.seq;
    }
};
}  // namespace

void Alg_Sugiyama::AssignLevels()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    ComputeHeights();
    ResetGroupCounters(doc, m_groupCounter);
    for (HMCConRelation* g : doc->m_groupList) {
        int32_t total = 0;
        for (HMCStratum* m : g->m_members)
            total += static_cast<int32_t>(m->m_laterRelations.size());
        g->m_nScratch = total;
    }

    // The queues are ordered sets: an entry's key never changes while it waits, and the
    // sequence number of readiness gives the order of equal keys that a stable sort and a
    // merge placing new entries after equal old ones would give.
    std::set<ReadyEntry> q1, q2;
    uint64_t seq = 0;
    auto enqueue = [&](std::set<ReadyEntry>& q, HMCStratum* s) {
        q.insert(ReadyEntry{static_cast<uint32_t>(Elem(s, 0)), s->m_laterRelations.size(), seq++, s});
    };
    std::vector<HMCStratum*> singles, groups;
    for (HMCStratum* s : m_strata) {
        Elem(s, 1) = static_cast<int32_t>(s->m_laterRelations.size());
        if (s->m_scratch[1] == 0)
            MakeReady(s, singles, groups);
    }
    // Readiness order is node-list order for both queues.
    {
        std::size_t i = 0, j = 0;
        for (HMCStratum* s : m_strata) {
            if (i < singles.size() && singles[i] == s)
                enqueue(q1, singles[i++]);
            else if (j < groups.size() && groups[j] == s)
                enqueue(q2, groups[j++]);
        }
    }

    const CDiagramProperties& props = doc->m_properties;
    int32_t level = 0;
    int32_t pending = 0;
    std::vector<HMCStratum*> taken;
    std::vector<HMCStratum*> newSingles, newGroups;
    while (!q1.empty() || !q2.empty()) {
        int32_t room = props.m_nMaxStrataPerLevel - pending;
        int32_t missing = props.m_nMinStrataPerLevel;
        int32_t position = 1;
        int32_t ordinal = 1;
        bool open = true;
        newSingles.clear();
        newGroups.clear();
        while (open && (!q1.empty() || !q2.empty())) {
            const ReadyEntry* s = q1.empty() ? nullptr : &*q1.begin();
            const ReadyEntry* r = q2.empty() ? nullptr : &*q2.begin();
            HMCConRelation* group = r ? r->s->m_pConRelation : nullptr;
            int32_t n = group ? static_cast<int32_t>(group->m_members.GetCount()) : 0;
            int32_t t = group ? group->m_nScratch : 0;
            bool takeGroup;
            if (s) {
                takeGroup = r && r->height >= s->height && n <= room + t;
            } else {
                if (n > room + t && missing <= 0)
                    break;
                takeGroup = true;
            }
            taken.clear();
            if (takeGroup) {
                q2.erase(q2.begin());
                for (HMCStratum* m : group->m_members)
                    taken.push_back(m);
                missing -= n;
                room += t - n;
            } else {
                HMCStratum* single = s->s;
                q1.erase(q1.begin());
                taken.push_back(single);
                missing -= 1;
                room += static_cast<int32_t>(single->m_laterRelations.size()) - 1;
            }
            if (missing <= 0 && room <= 0)
                open = false;
            for (HMCStratum* u : taken) {
                for (HMCRelation* rel : u->m_earlierRelations) {
                    HMCStratum* e = rel->m_pEarlier;
                    if (e && --Elem(e, 1) == 0)
                        MakeReady(e, newSingles, newGroups);
                }
                pending += static_cast<int32_t>(u->m_earlierRelations.size()) -
                           static_cast<int32_t>(u->m_laterRelations.size());
                doc->RemoveFromLevel(u);
                u->m_nLevel = level;
                u->m_nPosition = position;
                if (!doc->InsertIntoLevel(u)) {
                    // A node that may not be pushed aside blocks the place; put the stratum
                    // after the last node of the level so that it is never lost.
                    const LevelRange& range = doc->m_levelIndex[level];
                    if (range.last) {
                        const HMCObject* last = PtrList<HMCObject>::GetAt(range.last);
                        u->m_nPosition = std::max(u->m_nPosition, last->m_nPosition + last->GetWidth() + 1);
                    }
                    doc->InsertIntoLevel(u);
                }
                Elem(u, 0) = ordinal++;
                position += u->GetWidth() + 1;
            }
        }
        for (HMCStratum* e : newSingles)
            enqueue(q1, e);
        for (HMCStratum* e : newGroups)
            enqueue(q2, e);
        level += props.m_nLevelIncrement + 1;
        if (level >= doc->m_nLevels)
            doc->SetGridSize(doc->m_nPositions, level + 5);
    }
}

void Alg_Sugiyama::RouteRelations(bool allowBulk)
{
    m_bBulkRouted = allowBulk && BulkRoutingApplies();
    if (m_bBulkRouted) {
        m_bDeferred = false;
        m_segmentTrack.clear();
        Step(nullptr);
        RouteIntoGraph();
        m_laterWarmer.Start();
        Materialize();
        m_warmer.Finish();
        m_laterWarmer.Finish();
        return;
    }
    for (HMCStratum* s : m_strata)
        for (std::size_t i = 0; i < s->m_earlierRelations.size(); ++i)
            m_pDoc->FillRoute(s->m_earlierRelations[i]);
}

// Filling routes one by one walks a level for every dummy and shifts the rest of the level
// each time, which grows with the square of the level's width. The sweep below reproduces the
// same insertions (same places, same pushes, same order of objects) on a level structure with
// logarithmic steps. It applies only where no insertion can fail or be redirected: undo
// recording off, every node free to shift right and not tied, levels well formed, and every
// relation between two strata of different levels, without a route yet.
bool Alg_Sugiyama::BulkRoutingApplies() const
{
    const CHarrisMatrixDoc* doc = m_pDoc;
    if (doc->m_bRecordUndo)
        return false;
    const HMCObject* prev = nullptr;
    for (const HMCObject* n : doc->m_nodeList) {
        if (n->m_nLevel < 0 || n->m_nLevel >= doc->m_nLevels)
            return false;
        if (!(n->m_nFlags & HMC_FLAG_SHIFT_RIGHT) || (n->m_nFlags & HMC_FLAG_TIED))
            return false;
        if (prev && (n->m_nLevel < prev->m_nLevel ||
                     (n->m_nLevel == prev->m_nLevel && n->m_nPosition < prev->m_nPosition + prev->GetWidth() + 1)))
            return false;
        prev = n;
    }
    for (const HMCStratum* s : m_strata)
        for (const HMCRelation* r : s->m_earlierRelations) {
            if (!r->m_pLater || !r->m_pEarlier || !r->m_pLater->m_listPos || !r->m_pEarlier->m_listPos)
                return false;
            if (r->m_pLater->m_nLevel == r->m_pEarlier->m_nLevel)
                return false;
            if (!r->m_dummies.empty() || !r->m_segments.empty())
                return false;
        }
    return true;
}

bool Alg_Sugiyama::DeferredRoutingApplies() const
{
    const CHarrisMatrixDoc* doc = m_pDoc;
    if (doc->m_properties.m_bMergeRelations || !doc->m_segmentList.IsEmpty())
        return false;
    for (const HMCObject* n : doc->m_nodeList)
        if (n->GetRuntimeClass() == RUNTIME_CLASS(HMCDummy))
            return false;
    return BulkRoutingApplies();
}

// Relation j's dummy k (from the top) lies on level upper + 1 + k. Every level is swept on its
// own, from the bottom up: the requests a level receives, in relation order, are the insertions
// of the relations passing through it, at the x their lower stratum had when their turn came,
// and the readings of that x for the relations ending on it. Readings only depend on
// insertions into the same level by earlier relations, and insertions only on readings from
// lower levels, so this is the order of filling the routes one by one.
void Alg_Sugiyama::RouteIntoGraph()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const int32_t levels = std::max(doc->m_nLevels, 0);

    // Nodes already placed, in node-list order (level by level).
    std::vector<HMCObject*> base;
    base.reserve(doc->m_nodeList.GetCount());
    for (HMCObject* n : doc->m_nodeList)
        base.push_back(n);
    const auto baseCount = static_cast<int32_t>(base.size());
    std::vector<int32_t> baseWidth(base.size());
    std::vector<uint32_t> levelBase(static_cast<std::size_t>(levels) + 1, 0);
    std::unordered_map<const HMCObject*, int32_t> baseId;
    baseId.reserve(m_strata.size() * 2);
    for (int32_t i = 0; i < baseCount; ++i) {
        baseWidth[i] = base[i]->GetWidth();
        ++levelBase[static_cast<std::size_t>(base[i]->m_nLevel) + 1];
        if (dynamic_cast<HMCStratum*>(base[i]))
            baseId.emplace(base[i], i);
    }
    for (int32_t lv = 0; lv < levels; ++lv)
        levelBase[lv + 1] += levelBase[lv];

    // Relations in routing order, each with its span of dummies.
    m_rel.clear();
    m_relUpper.clear();
    m_relLower.clear();
    m_relDummy.assign(1, 0);
    for (HMCStratum* s : m_strata)
        for (HMCRelation* r : s->m_earlierRelations) {
            HMCStratum* upper = r->m_pLater->m_nLevel < r->m_pEarlier->m_nLevel ? r->m_pLater : r->m_pEarlier;
            HMCStratum* lower = upper == r->m_pLater ? r->m_pEarlier : r->m_pLater;
            m_rel.push_back(r);
            m_relUpper.push_back(baseId.at(upper));
            m_relLower.push_back(baseId.at(lower));
            m_relDummy.push_back(m_relDummy.back() +
                                 static_cast<uint32_t>(lower->m_nLevel - upper->m_nLevel - 1));
        }
    const std::size_t rels = m_rel.size();
    const std::size_t dummies = m_relDummy.back();
    auto levelOfBase = [&](int32_t id) { return base[static_cast<std::size_t>(id)]->m_nLevel; };

    // Requests by level, in relation order: a reading (high bit) or an insertion.
    constexpr uint32_t kRead = 0x80000000u;
    std::vector<uint32_t> reqBegin(static_cast<std::size_t>(levels) + 1, 0);
    for (std::size_t j = 0; j < rels; ++j) {
        const int32_t top = levelOfBase(m_relUpper[j]);
        const int32_t bottom = levelOfBase(m_relLower[j]);
        ++reqBegin[static_cast<std::size_t>(bottom) + 1];
        for (int32_t lv = top + 1; lv < bottom; ++lv)
            ++reqBegin[static_cast<std::size_t>(lv) + 1];
    }
    for (int32_t lv = 0; lv < levels; ++lv)
        reqBegin[lv + 1] += reqBegin[lv];
    std::vector<uint32_t> requests(reqBegin.back());
    {
        std::vector<uint32_t> fill(reqBegin.begin(), reqBegin.end() - 1);
        for (std::size_t j = 0; j < rels; ++j) {
            const int32_t top = levelOfBase(m_relUpper[j]);
            const int32_t bottom = levelOfBase(m_relLower[j]);
            for (int32_t lv = top + 1; lv < bottom; ++lv)
                requests[fill[lv]++] = static_cast<uint32_t>(j);
            requests[fill[bottom]++] = static_cast<uint32_t>(j) | kRead;
        }
    }

    Step("route-prep");
    // Temporary numbers: placed nodes first, then the dummies by relation and from the top.
    // Per relation, side by side for the sweep: the x its route aims at, and the temporary
    // number of its dummy on a level, less the level.
    struct Aim {
        int64_t x;
        int64_t firstTemp;
    };
    std::vector<Aim> aim(rels);
    for (std::size_t j = 0; j < rels; ++j)
        aim[j].firstTemp = static_cast<int64_t>(base.size() + m_relDummy[j]) - levelOfBase(m_relUpper[j]) - 1;
    // Each level's nodes in order, with their places, all levels in one array (level lv from
    // orderAt[lv]): a level holds its placed nodes and one dummy per insertion.
    std::vector<std::size_t> orderAt(static_cast<std::size_t>(levels) + 1, 0);
    for (int32_t lv = 0; lv < levels; ++lv) {
        std::size_t n = levelBase[lv + 1] - levelBase[lv];
        for (uint32_t q = reqBegin[lv]; q < reqBegin[lv + 1]; ++q)
            n += (requests[q] & kRead) ? 0 : 1;
        orderAt[lv + 1] = orderAt[lv] + n;
    }
    PrepareObjectMemory(base.size(), orderAt);
    std::vector<std::pair<int32_t, int32_t>> order(orderAt.back());
    // A large sweep runs on two threads, each taking every other level from the bottom: an
    // insertion needs only the x its route read at its lower end, so it waits, if at all, for
    // that one reading on the level below, which the other thread is doing at the same time.
    const bool twoThreads = base.size() + dummies >= s_nLargeFrom && levels > 2 && BackgroundTask::Available();
    std::unique_ptr<std::atomic<uint8_t>[]> ready(new std::atomic<uint8_t>[rels]());
    std::atomic<bool> failed{false};
    const uint32_t* request = requests.data();
    const int32_t* relLower = m_relLower.data();
    auto sweep = [&](int32_t first, int32_t stride, int64_t& widestOut) {
        LevelRow row;
        // Kept here, not in the caller's variable beside the other thread's.
        int64_t widest = 0;
        try {
            for (int32_t lv = first; lv >= 0; lv -= stride) {
                row.Reset(baseCount, levelBase[lv + 1] - levelBase[lv] + reqBegin[lv + 1] - reqBegin[lv]);
                for (uint32_t i = levelBase[lv]; i < levelBase[lv + 1]; ++i)
                    row.Append(static_cast<int32_t>(i), base[i]->m_nPosition, baseWidth[i]);
                for (uint32_t q = reqBegin[lv]; q < reqBegin[lv + 1]; ++q) {
                    const uint32_t j = request[q] & ~kRead;
                    Aim& a = aim[j];
                    if (request[q] & kRead) {
                        const int32_t lower = relLower[j];
                        a.x = row.PositionOf(lower) + static_cast<int32_t>(static_cast<uint32_t>(baseWidth[lower]) / 2);
                        ready[j].store(1, std::memory_order_release);
                        continue;
                    }
                    if (!ready[j].load(std::memory_order_acquire))
                        WaitUntilSet(ready[j], failed);
                    widest = std::max(widest, row.Insert(static_cast<int32_t>(a.firstTemp + lv), a.x));
                }
                std::size_t at = orderAt[lv];
                row.ForEach([&](int32_t temp, int64_t position) { order[at++] = {temp, static_cast<int32_t>(position)}; });
            }
            widestOut = widest;
        } catch (...) {
            // The other thread may be waiting for a reading of ours.
            failed.store(true);
            throw;
        }
    };
    int64_t widest = 0;
    if (twoThreads) {
        int64_t widestAbove = 0;
        BackgroundTask other([&]() { sweep(levels - 2, 2, widestAbove); });
        std::exception_ptr mine;
        try {
            sweep(levels - 1, 2, widest);
        } catch (const SweepAbandoned&) {
            // The other thread failed: its own exception follows from Join.
        } catch (...) {
            mine = std::current_exception();
        }
        try {
            other.Join();
        } catch (const SweepAbandoned&) {
            // It was waiting for us.
        }
        if (mine)
            std::rethrow_exception(mine);
        widest = std::max(widest, widestAbove);
    } else {
        sweep(levels - 1, 1, widest);
    }
    if (rels > 0 && doc->m_nPositions < widest + 50)
        doc->m_nPositions = static_cast<int32_t>(widest + 50);

    Step("route-sweep");
    // The working copy, numbered level by level in order as a copy of the document would be:
    // a node's number is its place in `order`. Its arrays are filled on this thread while the
    // other numbers the routes; then each thread makes the neighbour lists of one direction.
    Graph& g = m_g;
    const std::size_t count = base.size() + dummies;
    std::vector<int32_t> idOf(count, -1);
    std::unordered_map<const HMCRelation*, uint32_t> relIndex;
    auto numberRoutes = [&]() {
        for (int32_t lv = 0; lv < levels; ++lv) {
            Graph::Line& line = g.levels[lv];
            for (std::size_t at = orderAt[lv]; at < orderAt[lv + 1]; ++at) {
                idOf[static_cast<std::size_t>(order[at].first)] = static_cast<int32_t>(at);
                line.push_back(static_cast<int32_t>(at));
            }
        }
        for (int32_t& id : m_relUpper)
            id = idOf[static_cast<std::size_t>(id)];
        for (int32_t& id : m_relLower)
            id = idOf[static_cast<std::size_t>(id)];
        m_dummyId.assign(idOf.begin() + baseCount, idOf.end());
        m_relOfDummy.resize(dummies);
        for (std::size_t j = 0; j < rels; ++j)
            for (uint32_t d = m_relDummy[j]; d < m_relDummy[j + 1]; ++d)
                m_relOfDummy[d] = static_cast<uint32_t>(j);
        m_dummyOf.assign(count, -1);
        for (std::size_t d = 0; d < dummies; ++d)
            m_dummyOf[static_cast<std::size_t>(m_dummyId[d])] = static_cast<int32_t>(d);
        relIndex.reserve(rels * 2);
        for (std::size_t j = 0; j < rels; ++j)
            relIndex.emplace(m_rel[j], static_cast<uint32_t>(j));
    };
    BackgroundTask helper;
    if (twoThreads)
        helper.Start(numberRoutes);
    for (int32_t lv = 0; lv < levels; ++lv)
        for (std::size_t at = orderAt[lv]; at < orderAt[lv + 1]; ++at) {
            const auto [temp, position] = order[at];
            const bool placed = temp < baseCount;
            HMCObject* node = placed ? base[static_cast<std::size_t>(temp)] : nullptr;
            g.obj.push_back(node);
            g.level.push_back(lv);
            g.width.push_back(placed ? baseWidth[static_cast<std::size_t>(temp)] : 0);
            g.pos.push_back(position);
            g.kind.push_back(!placed ? 2 : dynamic_cast<HMCStratum*>(node) ? 1 : 0);
            g.flags.push_back(placed ? node->m_nFlags : HMC_FLAGS_NEW);
        }
    if (twoThreads)
        helper.Join();
    else
        numberRoutes();

    // Neighbours as Alg_CollectNeighbours gives them, kept where they lie on the next level
    // up (`upward`) or down.
    auto stratumId = [&](const HMCObject* o) -> int32_t {
        auto it = baseId.find(o);
        return it == baseId.end() ? -1 : idOf[static_cast<std::size_t>(it->second)];
    };
    auto neighbours = [&](bool upward) {
        // Filled apart from the graph, whose lists of the two directions lie side by side,
        // and moved in at the end.
        std::vector<uint32_t> begin = std::move(upward ? g.upBegin : g.downBegin);
        std::vector<int32_t> list = std::move(upward ? g.up : g.down);
        const int32_t apart = upward ? -1 : 1;
        begin.assign(count + 1, 0);
        std::vector<int32_t> nb;
        for (std::size_t id = 0; id < count; ++id) {
            nb.clear();
            if (g.kind[id] == 2) {
                // A dummy lies between the node before it on its route, one level up, and the
                // one after it, one level down.
                const int32_t d = m_dummyOf[id];
                const uint32_t j = m_relOfDummy[static_cast<std::size_t>(d)];
                const int32_t other =
                    upward ? (static_cast<uint32_t>(d) == m_relDummy[j] ? m_relUpper[j]
                                                                       : m_dummyId[static_cast<std::size_t>(d) - 1])
                           : (static_cast<uint32_t>(d) + 1 == m_relDummy[j + 1]
                                  ? m_relLower[j]
                                  : m_dummyId[static_cast<std::size_t>(d) + 1]);
                list.push_back(other);
                begin[id + 1] = static_cast<uint32_t>(list.size());
                continue;
            }
            if (g.kind[id] == 1) {
                // The route's dummies run from its upper end: the first one for the relations
                // to earlier strata, the last for those to later ones, the other stratum when
                // there is none. The level filter below drops what is not next to this stratum.
                auto* s = static_cast<HMCStratum*>(g.obj[id]);
                auto neighbour = [&](const HMCRelation* r, bool towardsEarlier) {
                    auto it = relIndex.find(r);
                    const HMCStratum* other = towardsEarlier ? r->m_pEarlier : r->m_pLater;
                    if (it == relIndex.end()) {
                        // Not routed here, so without dummies of the working copy.
                        if (r->m_dummies.empty() && other)
                            nb.push_back(stratumId(other));
                        return;
                    }
                    const std::size_t j = it->second;
                    if (m_relDummy[j] == m_relDummy[j + 1])
                        nb.push_back(stratumId(other));
                    else
                        nb.push_back(m_dummyId[towardsEarlier ? m_relDummy[j] : m_relDummy[j + 1] - 1]);
                };
                for (const HMCRelation* r : s->m_earlierRelations)
                    neighbour(r, true);
                for (const HMCRelation* r : s->m_laterRelations)
                    neighbour(r, false);
            }
            for (int32_t other : nb)
                if (other >= 0 && g.level[other] == g.level[id] + apart)
                    list.push_back(other);
            begin[id + 1] = static_cast<uint32_t>(list.size());
        }
        (upward ? g.upBegin : g.downBegin) = std::move(begin);
        (upward ? g.up : g.down) = std::move(list);
    };
    if (twoThreads) {
        helper.Start([&]() { neighbours(false); });
        neighbours(true);
        helper.Join();
    } else {
        neighbours(true);
        neighbours(false);
    }
}

// Which segments cross each gap, and their ends: the routes' shape only, known before the
// places are.
void Alg_Sugiyama::PrepareTracks()
{
    const Graph& g = m_g;
    const std::size_t levels = g.levels.size();
    const std::size_t rels = m_rel.size();
    const std::size_t segments = m_relDummy.back() + rels;
    // Step k of relation j runs from node k of its route to node k + 1 (upper end first).
    auto node = [&](std::size_t j, uint32_t k) {
        const uint32_t n = m_relDummy[j + 1] - m_relDummy[j];
        return k == 0 ? m_relUpper[j] : k > n ? m_relLower[j] : m_dummyId[m_relDummy[j] + k - 1];
    };
    // The segments by gap, each gap in segment-list order, as a full computation takes them.
    std::vector<uint32_t>& start = m_trackStart;
    start.assign(levels + 1, 0);
    for (std::size_t j = 0; j < rels; ++j) {
        const auto top = static_cast<std::size_t>(g.level[m_relUpper[j]]);
        for (uint32_t k = 0; k <= m_relDummy[j + 1] - m_relDummy[j]; ++k)
            ++start[top + k + 1];
    }
    for (std::size_t gap = 0; gap < levels; ++gap)
        start[gap + 1] += start[gap];
    m_trackUpper.resize(segments);
    m_trackLower.resize(segments);
    m_trackWhich.resize(segments);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    uint32_t index = 0;
    for (std::size_t j = 0; j < rels; ++j) {
        const auto top = static_cast<std::size_t>(g.level[m_relUpper[j]]);
        for (uint32_t k = 0; k <= m_relDummy[j + 1] - m_relDummy[j]; ++k) {
            const uint32_t slot = fill[top + k]++;
            m_trackUpper[slot] = node(j, k);
            m_trackLower[slot] = node(j, k + 1);
            m_trackWhich[slot] = index++;
        }
    }
    m_segmentTrack.assign(segments, 0);
    m_levelTracks.assign(levels, 0);
}

void Alg_Sugiyama::AssignGapTracks(std::size_t gap, std::vector<int32_t>& track, std::vector<uint32_t>& x)
{
    const Graph& g = m_g;
    const uint32_t first = m_trackStart[gap];
    const uint32_t n = m_trackStart[gap + 1] - first;
    if (n == 0)
        return;
    auto middle = [&](int32_t id) { return HM_TrackX(g.pos[id], g.width[id]); };
    // The ends' x: upper ends first, then lower ends.
    x.resize(2 * static_cast<std::size_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        x[i] = middle(m_trackUpper[first + i]);
        x[n + i] = middle(m_trackLower[first + i]);
    }
    track.resize(n);
    m_levelTracks[gap] = HM_AssignTrackNumbers(x.data(), x.data() + n, n, track.data());
    for (uint32_t i = 0; i < n; ++i)
        m_segmentTrack[m_trackWhich[first + i]] = track[i];
}

// The size of the working copy and the counts of every object the routes will need are known
// once the levels are: room for all of it is made at once, and for a large layout filled in by
// the system on a second thread while the routes are worked out, in the order of first use.
void Alg_Sugiyama::PrepareObjectMemory(std::size_t placed, const std::vector<std::size_t>& lineAt)
{
    m_warmer.Finish();
    m_laterWarmer.Finish();
    MemoryWarmer* warmer = &m_warmer;
    const std::size_t rels = m_rel.size();
    const std::size_t dummies = m_relDummy.back();
    const std::size_t count = placed + dummies;
    const std::size_t levels = lineAt.size() - 1;
    const bool warm = count >= s_nLargeFrom;
    auto classOf = [](std::size_t bytes) {
        std::size_t c = 0;
        while ((std::size_t{16} << c) < bytes)
            ++c;
        return c;
    };
    std::vector<std::size_t> perClass(64, 0);
    auto reservePools = [&]() {
        for (std::size_t c = 0; c < perClass.size(); ++c)
            if (perClass[c] > 0) {
                const MemoryRange range = HM_PoolReserve(std::size_t{16} << c, perClass[c]);
                if (warm)
                    warmer->Add(range);
                perClass[c] = 0;
            }
    };
    auto add = [&](const auto& array) {
        if (warm)
            warmer->Add({const_cast<void*>(static_cast<const void*>(array.data())),
                          array.capacity() * sizeof(array[0])});
    };

    Graph& g = m_g;
    g.Start(levels, count);
    add(g.obj);
    add(g.level);
    add(g.width);
    add(g.pos);
    add(g.kind);
    add(g.flags);
    for (std::size_t lv = 0; lv < levels; ++lv)
        if (lineAt[lv + 1] > lineAt[lv])
            ++perClass[classOf((lineAt[lv + 1] - lineAt[lv]) * sizeof(int32_t))];
    reservePools();
    for (std::size_t lv = 0; lv < levels; ++lv)
        g.levels[lv].reserve(lineAt[lv + 1] - lineAt[lv]);
    m_dummyId.reserve(dummies);
    m_relOfDummy.reserve(dummies);
    m_dummyOf.reserve(count);
    g.upBegin.reserve(count + 1);
    g.downBegin.reserve(count + 1);
    g.up.reserve(count + rels);
    g.down.reserve(count + rels);
    for (const auto* array : {&m_dummyId, &m_dummyOf, &g.up, &g.down})
        add(*array);
    add(m_relOfDummy);
    add(g.upBegin);
    add(g.downBegin);
    if (!warm)
        return;
    // What crossing reduction, placement and the making of the objects use by node: taken now,
    // since asking the system for memory waits while the other thread has it fill memory in.
    for (auto* array : {&m_ordinal, &m_weight, &m_priority, &m_cross->index, &m_cross->pairStamp}) {
        array->reserve(count);
        add(*array);
    }
    for (auto* array : {&m_savedOrder, &m_countedOrder}) {
        array->reserve(count);
        add(*array);
    }
    m_madeDummies.reserve(dummies);
    m_madeSegments.reserve(dummies + rels);
    add(m_madeDummies);
    add(m_madeSegments);
    // The working copy is filled right after the routing; the rest waits until the routing,
    // which keeps both processors busy, is done (StartLaterWarming).
    m_warmer.Start();
    warmer = &m_laterWarmer;
    // The arrays of the tracks and of the crowding measure, filled after placement.
    const std::size_t segments = dummies + rels;
    for (auto* array : {&m_trackWhich, &m_levelOrdinal}) {
        array->reserve(array == &m_levelOrdinal ? count : segments);
        add(*array);
    }
    m_segmentTrack.reserve(segments);
    add(m_segmentTrack);
    m_trackUpper.reserve(segments);
    m_trackLower.reserve(segments);
    add(m_trackUpper);
    add(m_trackLower);
    m_angle.reserve(count);
    m_downAngle.reserve(count + rels);
    add(m_angle);
    add(m_downAngle);

    CHarrisMatrixDoc* doc = m_pDoc;
    warmer->Add(HMCDummy::ReserveStorage(dummies));
    warmer->Add(doc->m_nodeList.Reserve(count));
    warmer->Add(HMCSubRelation::ReserveStorage(dummies + rels));
    warmer->Add(doc->m_segmentList.Reserve(dummies + rels));
    // Each route's arrays of dummies and segments, by the size class of the pool they come from.
    for (std::size_t j = 0; j < rels; ++j) {
        const std::size_t n = m_relDummy[j + 1] - m_relDummy[j];
        if (n > 0)
            ++perClass[classOf(n * sizeof(HMCDummy*))];
        ++perClass[classOf((n + 1) * sizeof(HMCSubRelation*))];
    }
    reservePools();
}

// Passes that each walk memory in the order it was made: the dummies in node-list order, the
// segments in segment-list order, then each dummy's two segments and its place. Following the
// routes from one dummy to the next would jump about among millions of objects.
void Alg_Sugiyama::Materialize()
{
    MakeNodes();
    PlaceObjects();
    MakeSegments();
    LinkDummies();
    m_madeDummies.clear();
}

void Alg_Sugiyama::MakeNodes()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const Graph& g = m_g;
    // Emptied keeping the room made for it before the routing.
    doc->m_nodeList.RemoveAllKeepingNewestBlock();
    // The dummies by number (relation by relation), for the segments to read in their own order.
    std::vector<HMCDummy*>& dummies = m_madeDummies;
    dummies.assign(m_dummyId.size(), nullptr);
    for (std::size_t lv = 0; lv < g.levels.size(); ++lv)
        for (int32_t id : g.levels[lv]) {
            HMCObject* node = g.obj[id];
            if (!node) {
                auto* dummy = new HMCDummy(static_cast<int32_t>(lv), 0);
                dummy->m_segments.reserve(2);
                node = dummy;
                dummies[static_cast<std::size_t>(m_dummyOf[id])] = dummy;
            }
            node->m_listPos = doc->m_nodeList.AddTail(node);
        }
    doc->RebuildLevelIndex();
}

void Alg_Sugiyama::MakeSegments()
{
    CHarrisMatrixDoc* doc = m_pDoc;
    Graph& g = m_g;
    const std::vector<HMCDummy*>& dummies = m_madeDummies;
    const bool tracks = !m_segmentTrack.empty();
    std::vector<HMCSubRelation*>& made = m_madeSegments;
    made.assign(m_relDummy.back() + m_rel.size(), nullptr);
    std::size_t index = 0;
    for (std::size_t j = 0; j < m_rel.size(); ++j) {
        HMCRelation* r = m_rel[j];
        const uint32_t first = m_relDummy[j];
        const uint32_t n = m_relDummy[j + 1] - first;
        r->m_dummies.reserve(n);
        r->m_segments.reserve(static_cast<std::size_t>(n) + 1);
        HMCObject* previous = g.obj[m_relUpper[j]];
        for (uint32_t k = 0; k <= n; ++k) {
            HMCObject* next = k < n ? dummies[first + k] : g.obj[m_relLower[j]];
            auto* seg = new HMCSubRelation(previous, next);
            if (tracks)
                seg->m_nTrack = m_segmentTrack[index];
            made[index++] = seg;
            seg->m_listPos = doc->m_segmentList.AddTail(seg);
            seg->m_relations.push_back(r);
            r->m_segments.push_back(seg);
            if (k < n)
                r->m_dummies.push_back(static_cast<HMCDummy*>(next));
            previous = next;
        }
    }
}

// Each dummy gets its two segments, its place, and its place in the working copy.
void Alg_Sugiyama::LinkDummies()
{
    Graph& g = m_g;
    const std::vector<HMCSubRelation*>& made = m_madeSegments;
    // Dummy d of relation j lies between segments d + j and d + j + 1 of the list.
    for (const Graph::Line& line : g.levels)
        for (int32_t id : line) {
            const int32_t d = m_dummyOf[id];
            if (d < 0)
                continue;
            const std::size_t above = static_cast<std::size_t>(d) + m_relOfDummy[static_cast<std::size_t>(d)];
            HMCDummy* dummy = m_madeDummies[static_cast<std::size_t>(d)];
            g.obj[id] = dummy;
            dummy->m_nPosition = g.pos[id];
            dummy->m_segments.push_back(made[above]);
            dummy->m_segments.push_back(made[above + 1]);
        }
    m_madeSegments.clear();
}

void Alg_Sugiyama::PlaceObjects()
{
    Graph& g = m_g;
    for (std::size_t id = 0; id < g.obj.size(); ++id)
        if (HMCObject* node = g.obj[id])
            node->m_nPosition = g.pos[id];
}

void Alg_Sugiyama::ComputeCrowding()
{
    PrepareCrowding();
    std::vector<std::pair<int32_t, float>> side;
    for (std::size_t lv = 0; lv < m_g.levels.size(); ++lv)
        MeasureDownAngles(lv);
    for (std::size_t lv = 0; lv < m_g.levels.size(); ++lv)
        MeasureAngles(lv, side, false);
    m_bCrowdingComputed = true;
}

void Alg_Sugiyama::PrepareCrowding()
{
    const Graph& g = m_g;
    // Every node's ordinal in its level, as the document's measure numbers the levels around
    // the one measured.
    m_levelOrdinal.assign(g.obj.size(), 0);
    for (const Graph::Line& line : g.levels)
        for (std::size_t q = 0; q < line.size(); ++q)
            m_levelOrdinal[line[q]] = static_cast<uint32_t>(q + 1);
    m_angle.assign(g.obj.size(), 3.14f);
    m_levelCrowding.assign(g.levels.size(), 3.14f);
    m_downAngle.resize(g.down.size());
}

// A line's slant is the same seen from either end; it is worked out once, from the upper end.
void Alg_Sugiyama::MeasureDownAngles(std::size_t lv)
{
    const Graph& g = m_g;
    for (int32_t id : g.levels[lv]) {
        const float cx = static_cast<float>(g.pos[id]) + static_cast<float>(g.width[id]) * 0.5f;
        for (uint32_t q = g.downBegin[id]; q < g.downBegin[id + 1]; ++q) {
            const int32_t o = g.down[q];
            const float cn = static_cast<float>(g.pos[o]) + static_cast<float>(g.width[o]) * 0.5f;
            m_downAngle[q] = Alg_LineSlant(cx, cn, 1);
        }
    }
}

void Alg_Sugiyama::MeasureAngles(std::size_t lv, std::vector<std::pair<int32_t, float>>& side, bool giveObjects)
{
    const float none = 3.14f;
    const Graph& g = m_g;
    const auto level = static_cast<int32_t>(lv);
    float result = none;
    for (int32_t id : g.levels[lv]) {
        float best = none;
        const float cx = static_cast<float>(g.pos[id]) + static_cast<float>(g.width[id]) * 0.5f;
        for (int32_t other : {level + 1, level - 1}) {
            side.clear();
            const bool below = other == level + 1;
            const uint32_t begin = below ? g.downBegin[id] : g.upBegin[id];
            const uint32_t end = below ? g.downBegin[id + 1] : g.upBegin[id + 1];
            const std::vector<int32_t>& adj = below ? g.down : g.up;
            for (uint32_t q = begin; q < end; ++q) {
                const int32_t o = adj[q];
                const float cn = static_cast<float>(g.pos[o]) + static_cast<float>(g.width[o]) * 0.5f;
                float slant;
                if (below) {
                    slant = m_downAngle[q];
                } else if (g.DownCount(o) == 1 && g.down[g.downBegin[o]] == id) {
                    // The line from above, as its upper end measured it.
                    slant = m_downAngle[g.downBegin[o]];
                } else {
                    slant = Alg_LineSlant(cx, cn, other - level);
                }
                side.push_back({static_cast<int32_t>(m_levelOrdinal[o]), Alg_SlantDirection(cx, cn, slant)});
            }
            best = Alg_SideCrowding(side, best);
        }
        m_angle[id] = best;
        if (giveObjects)
            (g.kind[id] == 2 ? m_madeDummies[static_cast<std::size_t>(m_dummyOf[id])] : g.obj[id])->m_fAngle = best;
        result = std::min(result, best);
    }
    m_levelCrowding[lv] = result;
}

float Alg_Sugiyama::MeasureCrowding(int32_t level)
{
    const float none = 3.14f;
    Graph& g = m_g;
    const auto levels = static_cast<int32_t>(std::min<std::size_t>(g.levels.size(), std::max(m_pDoc->m_nLevels, 0)));
    if (level < 0 || level >= levels || g.levels[level].empty())
        return none;
    if (!m_bCrowdingComputed)
        ComputeCrowding();
    for (int32_t other : {level + 1, level - 1}) {
        if (other < 0 || other >= levels)
            continue;
        for (int32_t id : g.levels[other])
            if (HMCObject* node = g.obj[id]; node && g.kind[id] != 2) {
                if (node->m_scratch.size() < 2)
                    node->m_scratch.resize(2);
                node->m_scratch[1] = static_cast<int32_t>(m_levelOrdinal[id]);
            }
    }
    if (!m_bAnglesGiven)
        for (int32_t id : g.levels[level])
            g.obj[id]->m_fAngle = m_angle[id];
    return m_levelCrowding[level];
}
