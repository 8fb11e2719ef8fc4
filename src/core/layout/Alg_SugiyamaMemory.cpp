// SPDX-License-Identifier: GPL-3.0-or-later
// Room for a classic layout's working copy, phases and route objects, taken at once.
#include "layout/Alg_SugiyamaMemory.h"

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_SugiyamaState.h"
#include "platform/PoolAllocator.h"

// The size of the working copy and the counts of every object the routes will need are known
// once the levels are: room for all of it is made at once, and for a large layout filled in by
// the system on a second thread while the routes are worked out, in the order of first use.
void Alg_SugiyamaMemory::Prepare(Alg_SugiyamaState& state, std::size_t placed, const std::vector<std::size_t>& lineAt)
{
    Finish();
    MemoryWarmer* warmer = &m_now;
    Alg_SugiyamaRoutes& routes = state.routes;
    const std::size_t rels = routes.rel.size();
    const std::size_t dummies = routes.DummyCount();
    const std::size_t count = placed + dummies;
    const std::size_t levels = lineAt.size() - 1;
    const bool warm = count >= state.largeFrom;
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

    Alg_SugiyamaGraph& g = state.graph;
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
    routes.dummyId.reserve(dummies);
    routes.relOfDummy.reserve(dummies);
    routes.dummyOf.reserve(count);
    g.upBegin.reserve(count + 1);
    g.downBegin.reserve(count + 1);
    g.up.reserve(count + rels);
    g.down.reserve(count + rels);
    for (const auto* array : {&routes.dummyId, &routes.dummyOf, &g.up, &g.down})
        add(*array);
    add(routes.relOfDummy);
    add(g.upBegin);
    add(g.downBegin);
    if (!warm)
        return;
    // What crossing reduction and placement use by node: taken now, since asking the system
    // for memory waits while the other thread has it fill memory in.
    if (m_reserve)
        m_reserve(count, [&](MemoryRange range) { warmer->Add(range); });
    state.madeDummies.reserve(dummies);
    state.madeSegments.reserve(dummies + rels);
    add(state.madeDummies);
    add(state.madeSegments);
    // The working copy is filled right after the routing; the rest waits until the routing,
    // which keeps both processors busy, is done (the routing phase starts it then).
    m_now.Start();
    warmer = &m_later;
    // The arrays of the tracks and of the crowding measure: sized beside placement, filled when
    // the route objects are made.
    const std::size_t segments = dummies + rels;
    state.tracks.Reserve(segments, add);
    state.crowding.Reserve(count, count + rels, add);

    CHarrisMatrixDoc* doc = state.doc;
    warmer->Add(HMCDummy::ReserveStorage(dummies));
    warmer->Add(doc->m_nodeList.Reserve(count));
    warmer->Add(HMCSubRelation::ReserveStorage(dummies + rels));
    warmer->Add(doc->m_segmentList.Reserve(dummies + rels));
    // Each route's arrays of dummies and segments, by the size class of the pool they come from.
    for (std::size_t j = 0; j < rels; ++j) {
        const std::size_t n = routes.relDummy[j + 1] - routes.relDummy[j];
        if (n > 0)
            ++perClass[classOf(n * sizeof(HMCDummy*))];
        ++perClass[classOf((n + 1) * sizeof(HMCSubRelation*))];
    }
    reservePools();
}
