// SPDX-License-Identifier: GPL-3.0-or-later
// Routing of long relations into dummies and segments, one by one or in one sweep.
#include "layout/Alg_Sugiyama.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LayoutMemory.h"
#include "layout/LevelRow.h"
#include "layout/TrackAssignment.h"
#include "platform/BackgroundTask.h"
#include "layout/Alg_SugiyamaPhases.h"


bool Alg_SugiyamaRouteRelations::Run(Alg_Sugiyama& a, HM_LayoutProgress&)
{
    if (a.DeferredRoutingApplies()) {
        // The whole layout on the working copy; the route objects are made once, in their
        // final order and places.
        a.m_bBulkRouted = true;
        a.RouteIntoGraph();
        a.m_laterWarmer.Start();
        a.m_clock.Lap("route-graph");
        a.m_bDeferred = true;
        return true;
    }
    a.RouteRelations();
    if (a.m_pDoc->m_properties.m_bMergeRelations) {
        Alg_MergeRelations merge(a.m_pDoc);
        merge.Run();
    }
    return true;
}

std::string Alg_SugiyamaRouteRelations::CheckResult(const Alg_Sugiyama& a) const
{
    if (a.m_bDeferred) {
        const Alg_Sugiyama::Graph& g = a.m_g;
        for (std::size_t j = 0; j < a.m_rel.size(); ++j) {
            const HMCRelation* r = a.m_rel[j];
            if (g.obj[a.m_relUpper[j]] != r->m_pLater || g.obj[a.m_relLower[j]] != r->m_pEarlier)
                return "a route does not join its relation's strata";
            int32_t from = a.m_relUpper[j];
            for (uint32_t k = a.m_relDummy[j]; k <= a.m_relDummy[j + 1]; ++k) {
                const int32_t to = k < a.m_relDummy[j + 1] ? a.m_dummyId[k] : a.m_relLower[j];
                if (g.level[to] != g.level[from] + 1)
                    return "the route from " + r->m_pLater->m_strLabel + " skips a level";
                from = to;
            }
        }
        return "";
    }
    for (const HMCStratum* s : a.m_strata)
        for (const HMCRelation* r : s->m_earlierRelations) {
            if (r->m_pLater != s || r->m_segments.empty())
                continue;
            const HMCObject* from = s;
            for (const HMCSubRelation* seg : r->m_segments) {
                if (seg->m_pFrom != from || seg->m_pTo->m_nLevel != from->m_nLevel + 1)
                    return "the route from " + s->m_strLabel + " is broken";
                from = seg->m_pTo;
            }
            if (from != r->m_pEarlier)
                return "the route from " + s->m_strLabel + " ends elsewhere";
        }
    return "";
}

void Alg_Sugiyama::RouteRelations(bool allowBulk)
{
    m_bBulkRouted = allowBulk && BulkRoutingApplies();
    if (m_bBulkRouted) {
        m_bDeferred = false;
        m_segmentTrack.clear();
        m_clock.Restart();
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

// What the sweep works from: the nodes already placed, in node-list order (level by level),
// and the requests each level receives.
struct Alg_Sugiyama::RoutePlan {
    int32_t levels = 0;
    std::vector<HMCObject*> base;
    std::vector<int32_t> baseWidth;
    // Level lv's placed nodes are base[levelBase[lv]] .. base[levelBase[lv + 1] - 1].
    std::vector<uint32_t> levelBase;
    // The strata among them by object.
    std::unordered_map<const HMCObject*, int32_t> baseId;
    // Level lv's requests are requests[reqBegin[lv]] .. requests[reqBegin[lv + 1] - 1], in
    // relation order: a reading (kRead set) or an insertion, of relation (request & ~kRead).
    static constexpr uint32_t kRead = 0x80000000u;
    std::vector<uint32_t> reqBegin;
    LayoutVector<uint32_t> requests;
    int32_t LevelOf(int32_t id) const { return base[static_cast<std::size_t>(id)]->m_nLevel; }
    int32_t BaseCount() const { return static_cast<int32_t>(base.size()); }
};

// What the sweep found: each level's nodes in order, all levels in one array (level lv from
// orderAt[lv]), each as its temporary number (placed nodes first, then the dummies by relation
// and from the top) and its place.
struct Alg_Sugiyama::RouteOrder {
    std::vector<std::size_t> orderAt;
    LayoutVector<std::pair<int32_t, int32_t>> order;
    bool twoThreads = false;
};

// Relation j's dummy k (from the top) lies on level upper + 1 + k. Every level is swept on its
// own, from the bottom up: the requests a level receives, in relation order, are the insertions
// of the relations passing through it, at the x their lower stratum had when their turn came,
// and the readings of that x for the relations ending on it. Readings only depend on
// insertions into the same level by earlier relations, and insertions only on readings from
// lower levels, so this is the order of filling the routes one by one.
void Alg_Sugiyama::RouteIntoGraph()
{
    RoutePlan plan;
    PlanRoutes(plan);
    m_clock.Lap("route-prep");
    RouteOrder order;
    SweepLevels(plan, order);
    m_clock.Lap("route-sweep");
    LayoutVector<int32_t> idOf;
    std::unordered_map<const HMCRelation*, uint32_t> relIndex;
    NumberWorkingCopy(plan, order, idOf, relIndex);
    LinkNeighbours(plan, order.twoThreads, idOf, relIndex);
}

void Alg_Sugiyama::PlanRoutes(RoutePlan& plan)
{
    CHarrisMatrixDoc* doc = m_pDoc;
    const int32_t levels = plan.levels = std::max(doc->m_nLevels, 0);
    std::vector<HMCObject*>& base = plan.base;
    base.reserve(doc->m_nodeList.GetCount());
    for (HMCObject* n : doc->m_nodeList)
        base.push_back(n);
    const int32_t baseCount = plan.BaseCount();
    plan.baseWidth.resize(base.size());
    std::vector<uint32_t>& levelBase = plan.levelBase;
    levelBase.assign(static_cast<std::size_t>(levels) + 1, 0);
    plan.baseId.reserve(m_strata.size() * 2);
    for (int32_t i = 0; i < baseCount; ++i) {
        plan.baseWidth[i] = base[i]->GetWidth();
        ++levelBase[static_cast<std::size_t>(base[i]->m_nLevel) + 1];
        if (dynamic_cast<HMCStratum*>(base[i]))
            plan.baseId.emplace(base[i], i);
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
            m_relUpper.push_back(plan.baseId.at(upper));
            m_relLower.push_back(plan.baseId.at(lower));
            m_relDummy.push_back(m_relDummy.back() +
                                 static_cast<uint32_t>(lower->m_nLevel - upper->m_nLevel - 1));
        }
    const std::size_t rels = m_rel.size();

    std::vector<uint32_t>& reqBegin = plan.reqBegin;
    reqBegin.assign(static_cast<std::size_t>(levels) + 1, 0);
    for (std::size_t j = 0; j < rels; ++j) {
        const int32_t top = plan.LevelOf(m_relUpper[j]);
        const int32_t bottom = plan.LevelOf(m_relLower[j]);
        ++reqBegin[static_cast<std::size_t>(bottom) + 1];
        for (int32_t lv = top + 1; lv < bottom; ++lv)
            ++reqBegin[static_cast<std::size_t>(lv) + 1];
    }
    for (int32_t lv = 0; lv < levels; ++lv)
        reqBegin[lv + 1] += reqBegin[lv];
    LayoutVector<uint32_t>& requests = plan.requests;
    requests.resize(reqBegin.back());
    std::vector<uint32_t> fill(reqBegin.begin(), reqBegin.end() - 1);
    for (std::size_t j = 0; j < rels; ++j) {
        const int32_t top = plan.LevelOf(m_relUpper[j]);
        const int32_t bottom = plan.LevelOf(m_relLower[j]);
        for (int32_t lv = top + 1; lv < bottom; ++lv)
            requests[fill[lv]++] = static_cast<uint32_t>(j);
        requests[fill[bottom]++] = static_cast<uint32_t>(j) | RoutePlan::kRead;
    }
}

void Alg_Sugiyama::SweepLevels(const RoutePlan& plan, RouteOrder& result)
{
    constexpr uint32_t kRead = RoutePlan::kRead;
    const int32_t levels = plan.levels;
    const std::size_t rels = m_rel.size();
    const std::size_t dummies = m_relDummy.back();
    const int32_t baseCount = plan.BaseCount();
    const std::vector<uint32_t>& levelBase = plan.levelBase;
    const std::vector<uint32_t>& reqBegin = plan.reqBegin;
    // Per relation, side by side for the sweep: the x its route aims at, and the temporary
    // number of its dummy on a level, less the level.
    struct Aim {
        int64_t x;
        int64_t firstTemp;
    };
    std::vector<Aim> aim(rels);
    for (std::size_t j = 0; j < rels; ++j)
        aim[j].firstTemp = static_cast<int64_t>(plan.base.size() + m_relDummy[j]) - plan.LevelOf(m_relUpper[j]) - 1;
    // A level holds its placed nodes and one dummy per insertion.
    std::vector<std::size_t>& orderAt = result.orderAt;
    orderAt.assign(static_cast<std::size_t>(levels) + 1, 0);
    for (int32_t lv = 0; lv < levels; ++lv) {
        std::size_t n = levelBase[lv + 1] - levelBase[lv];
        for (uint32_t q = reqBegin[lv]; q < reqBegin[lv + 1]; ++q)
            n += (plan.requests[q] & kRead) ? 0 : 1;
        orderAt[lv + 1] = orderAt[lv] + n;
    }
    PrepareObjectMemory(plan.base.size(), orderAt);
    LayoutVector<std::pair<int32_t, int32_t>>& order = result.order;
    order.resize(orderAt.back());
    // A large sweep runs on two threads, each taking every other level from the bottom: an
    // insertion needs only the x its route read at its lower end, so it waits, if at all, for
    // that one reading on the level below, which the other thread is doing at the same time.
    const bool twoThreads = result.twoThreads =
        plan.base.size() + dummies >= m_nLargeFrom && levels > 2 && BackgroundTask::Available();
    std::unique_ptr<std::atomic<uint8_t>[]> ready(new std::atomic<uint8_t>[rels]());
    std::atomic<bool> failed{false};
    const uint32_t* request = plan.requests.data();
    const int32_t* relLower = m_relLower.data();
    const int32_t* baseWidth = plan.baseWidth.data();
    auto sweep = [&](int32_t first, int32_t stride, int64_t& widestOut) {
        LevelRow row;
        // Kept here, not in the caller's variable beside the other thread's.
        int64_t widest = 0;
        for (int32_t lv = first; lv >= 0; lv -= stride) {
            row.Reset(baseCount, levelBase[lv + 1] - levelBase[lv] + reqBegin[lv + 1] - reqBegin[lv]);
            for (uint32_t i = levelBase[lv]; i < levelBase[lv + 1]; ++i)
                row.Append(static_cast<int32_t>(i), plan.base[i]->m_nPosition, baseWidth[i]);
            for (uint32_t q = reqBegin[lv]; q < reqBegin[lv + 1]; ++q) {
                const uint32_t j = request[q] & ~kRead;
                Aim& a = aim[j];
                if (request[q] & kRead) {
                    const int32_t lower = relLower[j];
                    a.x = row.PositionOf(lower) + static_cast<int32_t>(static_cast<uint32_t>(baseWidth[lower]) / 2);
                    ready[j].store(1, std::memory_order_release);
                    continue;
                }
                // The reading comes from the other thread: given up on when that one failed.
                if (!ready[j].load(std::memory_order_acquire) &&
                    !HM_WaitUntil([&]() { return ready[j].load(std::memory_order_acquire) != 0; },
                                  [&]() { return failed.load(std::memory_order_relaxed); }))
                    throw HM_Abandoned();
                widest = std::max(widest, row.Insert(static_cast<int32_t>(a.firstTemp + lv), a.x));
            }
            std::size_t at = orderAt[lv];
            row.ForEach([&](int32_t temp, int64_t position) { order[at++] = {temp, static_cast<int32_t>(position)}; });
        }
        widestOut = widest;
    };
    int64_t widest = 0;
    if (twoThreads) {
        int64_t widestAbove = 0;
        HM_RunPaired([&]() { sweep(levels - 2, 2, widestAbove); }, [&]() { sweep(levels - 1, 2, widest); },
                     [&]() { failed.store(true); });
        widest = std::max(widest, widestAbove);
    } else {
        sweep(levels - 1, 1, widest);
    }
    CHarrisMatrixDoc* doc = m_pDoc;
    if (rels > 0 && doc->m_nPositions < widest + CHarrisMatrixDoc::kGridMargin)
        doc->m_nPositions = static_cast<int32_t>(widest + CHarrisMatrixDoc::kGridMargin);
}

// The working copy, numbered level by level in order as a copy of the document would be: a
// node's number is its place in the sweep's order. Its arrays are filled on this thread while
// the other numbers the routes (idOf: by temporary number; relIndex: by relation).
void Alg_Sugiyama::NumberWorkingCopy(const RoutePlan& plan, const RouteOrder& sweep, LayoutVector<int32_t>& idOf,
                                     std::unordered_map<const HMCRelation*, uint32_t>& relIndex)
{
    Graph& g = m_g;
    const int32_t levels = plan.levels;
    const int32_t baseCount = plan.BaseCount();
    const std::size_t rels = m_rel.size();
    const std::size_t dummies = m_relDummy.back();
    const std::size_t count = plan.base.size() + dummies;
    const std::vector<std::size_t>& orderAt = sweep.orderAt;
    const LayoutVector<std::pair<int32_t, int32_t>>& order = sweep.order;
    idOf.assign(count, -1);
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
    if (sweep.twoThreads)
        helper.Start(numberRoutes);
    for (int32_t lv = 0; lv < levels; ++lv)
        for (std::size_t at = orderAt[lv]; at < orderAt[lv + 1]; ++at) {
            const auto [temp, position] = order[at];
            const bool placed = temp < baseCount;
            HMCObject* node = placed ? plan.base[static_cast<std::size_t>(temp)] : nullptr;
            g.obj.push_back(node);
            g.level.push_back(lv);
            g.width.push_back(placed ? plan.baseWidth[static_cast<std::size_t>(temp)] : 0);
            g.pos.push_back(position);
            g.kind.push_back(!placed                          ? Graph::KIND_DUMMY
                             : dynamic_cast<HMCStratum*>(node) ? Graph::KIND_STRATUM
                                                               : Graph::KIND_PLAIN);
            g.flags.push_back(placed ? node->m_nFlags : HMC_FLAGS_NEW);
        }
    if (sweep.twoThreads)
        helper.Join();
    else
        numberRoutes();
}

// Neighbours as Alg_CollectNeighbours gives them, kept where they lie on the next level up or
// down: each thread makes the lists of one direction.
void Alg_Sugiyama::LinkNeighbours(const RoutePlan& plan, bool twoThreads, const LayoutVector<int32_t>& idOf,
                                  const std::unordered_map<const HMCRelation*, uint32_t>& relIndex)
{
    Graph& g = m_g;
    const std::size_t count = idOf.size();
    auto stratumId = [&](const HMCObject* o) -> int32_t {
        auto it = plan.baseId.find(o);
        return it == plan.baseId.end() ? -1 : idOf[static_cast<std::size_t>(it->second)];
    };
    auto neighbours = [&](bool upward) {
        // Filled apart from the graph, whose lists of the two directions lie side by side,
        // and moved in at the end.
        LayoutVector<uint32_t> begin = std::move(upward ? g.upBegin : g.downBegin);
        LayoutVector<int32_t> list = std::move(upward ? g.up : g.down);
        const int32_t apart = upward ? -1 : 1;
        begin.assign(count + 1, 0);
        std::vector<int32_t> nb;
        for (std::size_t id = 0; id < count; ++id) {
            nb.clear();
            if (g.kind[id] == Graph::KIND_DUMMY) {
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
            if (g.kind[id] == Graph::KIND_STRATUM) {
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
        BackgroundTask helper([&]() { neighbours(false); });
        neighbours(true);
        helper.Join();
    } else {
        neighbours(true);
        neighbours(false);
    }
}
