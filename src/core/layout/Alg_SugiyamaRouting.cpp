// SPDX-License-Identifier: GPL-3.0-or-later
// Routing of long relations into dummies and segments, one by one or in one sweep.
#include "layout/Alg_SugiyamaRouting.h"

#include <algorithm>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/Alg_SugiyamaObjects.h"
#include "layout/Alg_SugiyamaRouteSweep.h"
#include "layout/Alg_SugiyamaState.h"
#include "platform/BackgroundTask.h"

bool Alg_SugiyamaRouteRelations::Run(Alg_SugiyamaState& state, HM_LayoutProgress&)
{
    if (DeferredRoutingApplies(state)) {
        // The whole layout on the working copy; the route objects are made once, in their
        // final order and places.
        state.bulkRouted = true;
        state.nodesMade = false;
        RouteIntoGraph(state);
        state.memory.StartLater();
        state.clock.Lap("route-graph");
        state.deferred = true;
        return true;
    }
    RouteOnDocument(state);
    if (state.doc->m_properties.m_bMergeRelations) {
        Alg_MergeRelations merge(state.doc);
        merge.Run();
    }
    return true;
}

std::string Alg_SugiyamaRouteRelations::CheckResult(const Alg_SugiyamaState& state) const
{
    if (state.deferred) {
        const Alg_SugiyamaGraph& g = state.graph;
        const Alg_SugiyamaRoutes& routes = state.routes;
        for (std::size_t j = 0; j < routes.rel.size(); ++j) {
            const HMCRelation* r = routes.rel[j];
            if (g.obj[routes.relUpper[j]] != r->m_pLater || g.obj[routes.relLower[j]] != r->m_pEarlier)
                return "a route does not join its relation's strata";
            int32_t from = routes.relUpper[j];
            for (uint32_t k = routes.relDummy[j]; k <= routes.relDummy[j + 1]; ++k) {
                const int32_t to = k < routes.relDummy[j + 1] ? routes.dummyId[k] : routes.relLower[j];
                if (g.level[to] != g.level[from] + 1)
                    return "the route from " + r->m_pLater->m_strLabel + " skips a level";
                from = to;
            }
        }
        return "";
    }
    for (const HMCStratum* s : state.strata)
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

void Alg_SugiyamaRouteRelations::RouteOnDocument(Alg_SugiyamaState& state, bool allowBulk)
{
    state.bulkRouted = allowBulk && BulkRoutingApplies(state);
    if (state.bulkRouted) {
        state.deferred = false;
        state.tracks.Reset();
        state.clock.Restart();
        RouteIntoGraph(state);
        state.memory.StartLater();
        Alg_MaterializeRoutes(state);
        state.memory.Finish();
        return;
    }
    for (HMCStratum* s : state.strata)
        for (std::size_t i = 0; i < s->m_earlierRelations.size(); ++i)
            state.doc->FillRoute(s->m_earlierRelations[i]);
}

// Filling routes one by one walks a level for every dummy and shifts the rest of the level
// each time, which grows with the square of the level's width. The sweep (Alg_SugiyamaRouteSweep.h)
// reproduces the same insertions (same places, same pushes, same order of objects) on a level
// structure with logarithmic steps. It applies only where no insertion can fail or be
// redirected: undo recording off, every node free to shift right and not tied, levels well
// formed, and every relation between two strata of different levels, without a route yet.
bool Alg_SugiyamaRouteRelations::BulkRoutingApplies(const Alg_SugiyamaState& state)
{
    const CHarrisMatrixDoc* doc = state.doc;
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
    for (const HMCStratum* s : state.strata)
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

bool Alg_SugiyamaRouteRelations::DeferredRoutingApplies(const Alg_SugiyamaState& state)
{
    const CHarrisMatrixDoc* doc = state.doc;
    if (doc->m_properties.m_bMergeRelations || !doc->m_segmentList.IsEmpty())
        return false;
    for (const HMCObject* n : doc->m_nodeList)
        if (n->GetRuntimeClass() == RUNTIME_CLASS(HMCDummy))
            return false;
    return BulkRoutingApplies(state);
}

struct Alg_SugiyamaRouteRelations::Numbering {
    LayoutVector<int32_t> idOf;
    std::unordered_map<const HMCRelation*, uint32_t> relIndex;
};

void Alg_SugiyamaRouteRelations::RouteIntoGraph(Alg_SugiyamaState& state)
{
    Alg_RoutePlan plan;
    Alg_PlanRoutes(*state.doc, state.strata, state.routes, plan);
    state.clock.Lap("route-prep");
    const std::vector<std::size_t> lineAt = Alg_RouteLineStarts(plan);
    state.memory.Prepare(state, plan.base.size(), lineAt);
    const std::size_t count = plan.base.size() + state.routes.DummyCount();
    const bool twoThreads = count >= state.largeFrom && plan.levels > 2 && BackgroundTask::Available();
    LayoutVector<std::pair<int32_t, int32_t>> order;
    const int64_t widest = Alg_SweepRoutes(plan, state.routes, lineAt, twoThreads, order);
    CHarrisMatrixDoc* doc = state.doc;
    if (!state.routes.rel.empty() && doc->m_nPositions < widest + CHarrisMatrixDoc::kGridMargin)
        doc->m_nPositions = static_cast<int32_t>(widest + CHarrisMatrixDoc::kGridMargin);
    state.clock.Lap("route-sweep");
    Numbering numbering;
    NumberWorkingCopy(state, plan, lineAt, order, twoThreads, numbering);
    LinkNeighbours(state, plan, twoThreads, numbering);
}

// The working copy, numbered level by level in order as a copy of the document would be: a
// node's number is its place in the sweep's order. Its arrays are filled on this thread while
// the other numbers the routes (idOf: by temporary number; relIndex: by relation).
void Alg_SugiyamaRouteRelations::NumberWorkingCopy(Alg_SugiyamaState& state, const Alg_RoutePlan& plan,
                                                   const std::vector<std::size_t>& orderAt,
                                                   const LayoutVector<std::pair<int32_t, int32_t>>& order,
                                                   bool twoThreads, Numbering& numbering)
{
    using Graph = Alg_SugiyamaGraph;
    Graph& g = state.graph;
    Alg_SugiyamaRoutes& routes = state.routes;
    const int32_t levels = plan.levels;
    const int32_t baseCount = plan.BaseCount();
    const std::size_t rels = routes.rel.size();
    const std::size_t dummies = routes.DummyCount();
    const std::size_t count = plan.base.size() + dummies;
    LayoutVector<int32_t>& idOf = numbering.idOf;
    std::unordered_map<const HMCRelation*, uint32_t>& relIndex = numbering.relIndex;
    idOf.assign(count, -1);
    auto numberRoutes = [&]() {
        for (int32_t lv = 0; lv < levels; ++lv) {
            Graph::Line& line = g.levels[lv];
            for (std::size_t at = orderAt[lv]; at < orderAt[lv + 1]; ++at) {
                idOf[static_cast<std::size_t>(order[at].first)] = static_cast<int32_t>(at);
                line.push_back(static_cast<int32_t>(at));
            }
        }
        for (int32_t& id : routes.relUpper)
            id = idOf[static_cast<std::size_t>(id)];
        for (int32_t& id : routes.relLower)
            id = idOf[static_cast<std::size_t>(id)];
        routes.dummyId.assign(idOf.begin() + baseCount, idOf.end());
        routes.relOfDummy.resize(dummies);
        for (std::size_t j = 0; j < rels; ++j)
            for (uint32_t d = routes.relDummy[j]; d < routes.relDummy[j + 1]; ++d)
                routes.relOfDummy[d] = static_cast<uint32_t>(j);
        routes.dummyOf.assign(count, -1);
        for (std::size_t d = 0; d < dummies; ++d)
            routes.dummyOf[static_cast<std::size_t>(routes.dummyId[d])] = static_cast<int32_t>(d);
        relIndex.reserve(rels * 2);
        for (std::size_t j = 0; j < rels; ++j)
            relIndex.emplace(routes.rel[j], static_cast<uint32_t>(j));
    };
    BackgroundTask helper;
    if (twoThreads)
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
    if (twoThreads)
        helper.Join();
    else
        numberRoutes();
}

// Neighbours as Alg_CollectNeighbours gives them, kept where they lie on the next level up or
// down: each thread makes the lists of one direction.
void Alg_SugiyamaRouteRelations::LinkNeighbours(Alg_SugiyamaState& state, const Alg_RoutePlan& plan, bool twoThreads,
                                                const Numbering& numbering)
{
    using Graph = Alg_SugiyamaGraph;
    Graph& g = state.graph;
    const Alg_SugiyamaRoutes& routes = state.routes;
    const LayoutVector<int32_t>& idOf = numbering.idOf;
    const std::unordered_map<const HMCRelation*, uint32_t>& relIndex = numbering.relIndex;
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
                const int32_t d = routes.dummyOf[id];
                const uint32_t j = routes.relOfDummy[static_cast<std::size_t>(d)];
                const int32_t other =
                    upward ? (static_cast<uint32_t>(d) == routes.relDummy[j] ? routes.relUpper[j]
                                                                       : routes.dummyId[static_cast<std::size_t>(d) - 1])
                           : (static_cast<uint32_t>(d) + 1 == routes.relDummy[j + 1]
                                  ? routes.relLower[j]
                                  : routes.dummyId[static_cast<std::size_t>(d) + 1]);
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
                    if (routes.relDummy[j] == routes.relDummy[j + 1])
                        nb.push_back(stratumId(other));
                    else
                        nb.push_back(routes.dummyId[towardsEarlier ? routes.relDummy[j] : routes.relDummy[j + 1] - 1]);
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
