// SPDX-License-Identifier: GPL-3.0-or-later
// The one-sweep routing: the plan of every level's requests, and the sweep on one or two threads.
#include "layout/Alg_SugiyamaRouteSweep.h"

#include <algorithm>
#include <atomic>
#include <memory>

#include "document/CHarrisMatrixDoc.h"
#include "layout/LevelRow.h"
#include "platform/BackgroundTask.h"

int32_t Alg_RoutePlan::LevelOf(int32_t id) const
{
    // An id here is an index into base, as relUpper and relLower hold until NumberWorkingCopy
    // replaces them with working copy numbers; after that they must not be passed in.
    return base[static_cast<std::size_t>(id)]->m_nLevel;
}

// Both tables, levelBase and reqBegin, are built by counting into the slot after the level and
// then summing up, so one array gives start and end of a level. Node levels index these arrays
// unchecked and baseId.at throws for a stratum outside the node list, so the conditions of
// BulkRoutingApplies must hold first.
void Alg_PlanRoutes(CHarrisMatrixDoc& doc, const std::vector<HMCStratum*>& strata, Alg_SugiyamaRoutes& routes,
                    Alg_RoutePlan& plan)
{
    const int32_t levels = plan.levels = std::max(doc.m_nLevels, 0);
    std::vector<HMCObject*>& base = plan.base;
    base.reserve(doc.m_nodeList.GetCount());
    for (HMCObject* n : doc.m_nodeList)
        base.push_back(n);
    const int32_t baseCount = plan.BaseCount();
    plan.baseWidth.resize(base.size());
    std::vector<uint32_t>& levelBase = plan.levelBase;
    levelBase.assign(static_cast<std::size_t>(levels) + 1, 0);
    plan.baseId.reserve(strata.size() * 2);
    for (int32_t i = 0; i < baseCount; ++i) {
        plan.baseWidth[i] = base[i]->GetWidth();
        ++levelBase[static_cast<std::size_t>(base[i]->m_nLevel) + 1];
        if (dynamic_cast<HMCStratum*>(base[i]))
            plan.baseId.emplace(base[i], i);
    }
    // Levels holding 2, 0 and 3 nodes were counted as 0, 2, 0, 3 and become 0, 2, 2, 5; an empty
    // level has equal start and end.
    for (int32_t lv = 0; lv < levels; ++lv)
        levelBase[lv + 1] += levelBase[lv];

    // Relations in routing order, each with its span of dummies.
    routes.rel.clear();
    routes.relUpper.clear();
    routes.relLower.clear();
    // The leading 0 lets relation j's dummies be relDummy[j] up to relDummy[j + 1]: relations with
    // 2 and 0 dummies give 0, 2, 2.
    routes.relDummy.assign(1, 0);
    for (HMCStratum* s : strata)
        for (HMCRelation* r : s->m_earlierRelations) {
            HMCStratum* upper = r->m_pLater->m_nLevel < r->m_pEarlier->m_nLevel ? r->m_pLater : r->m_pEarlier;
            HMCStratum* lower = upper == r->m_pLater ? r->m_pEarlier : r->m_pLater;
            routes.rel.push_back(r);
            routes.relUpper.push_back(plan.baseId.at(upper));
            routes.relLower.push_back(plan.baseId.at(lower));
            // Ends on levels 2 and 5 need dummies on 3 and 4, so 5 - 2 - 1 = 2. Ends on the same
            // level would give -1 and wrap in the unsigned sum.
            routes.relDummy.push_back(routes.relDummy.back() +
                                      static_cast<uint32_t>(lower->m_nLevel - upper->m_nLevel - 1));
        }
    const std::size_t rels = routes.rel.size();

    std::vector<uint32_t>& reqBegin = plan.reqBegin;
    reqBegin.assign(static_cast<std::size_t>(levels) + 1, 0);
    for (std::size_t j = 0; j < rels; ++j) {
        const int32_t top = plan.LevelOf(routes.relUpper[j]);
        const int32_t bottom = plan.LevelOf(routes.relLower[j]);
        // A relation asks nothing of its upper level: the sweep needs only the reading at the
        // bottom and one insertion on each level between.
        ++reqBegin[static_cast<std::size_t>(bottom) + 1];
        for (int32_t lv = top + 1; lv < bottom; ++lv)
            ++reqBegin[static_cast<std::size_t>(lv) + 1];
    }
    for (int32_t lv = 0; lv < levels; ++lv)
        reqBegin[lv + 1] += reqBegin[lv];
    LayoutVector<uint32_t>& requests = plan.requests;
    requests.resize(reqBegin.back());
    // The next free slot per level. Relations are visited in rising j, so every level's requests
    // end up in relation order, which decides what each reading sees.
    std::vector<uint32_t> fill(reqBegin.begin(), reqBegin.end() - 1);
    for (std::size_t j = 0; j < rels; ++j) {
        const int32_t top = plan.LevelOf(routes.relUpper[j]);
        const int32_t bottom = plan.LevelOf(routes.relLower[j]);
        for (int32_t lv = top + 1; lv < bottom; ++lv)
            requests[fill[lv]++] = static_cast<uint32_t>(j);
        // The top bit marks the reading, so a relation's number has to stay below 2^31.
        requests[fill[bottom]++] = static_cast<uint32_t>(j) | Alg_RoutePlan::kRead;
    }
}

std::vector<std::size_t> Alg_RouteLineStarts(const Alg_RoutePlan& plan)
{
    std::vector<std::size_t> lineAt(static_cast<std::size_t>(plan.levels) + 1, 0);
    for (int32_t lv = 0; lv < plan.levels; ++lv) {
        std::size_t n = plan.levelBase[lv + 1] - plan.levelBase[lv];
        // A reading adds no node to the level; only an insertion takes a place in the line.
        for (uint32_t q = plan.reqBegin[lv]; q < plan.reqBegin[lv + 1]; ++q)
            n += (plan.requests[q] & Alg_RoutePlan::kRead) ? 0 : 1;
        lineAt[lv + 1] = lineAt[lv] + n;
    }
    return lineAt;
}

int64_t Alg_SweepRoutes(const Alg_RoutePlan& plan, const Alg_SugiyamaRoutes& routes,
                        const std::vector<std::size_t>& lineAt, bool twoThreads,
                        LayoutVector<std::pair<int32_t, int32_t>>& order)
{
    constexpr uint32_t kRead = Alg_RoutePlan::kRead;
    const int32_t levels = plan.levels;
    const std::size_t rels = routes.rel.size();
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
    // With 10 placed nodes, a span starting at dummy 4 and the upper end on level 2, this is 10 +
    // 4 - 2 - 1 = 11; adding level 3 gives 14, the number of the route's first dummy. It can be
    // negative, hence signed.
    for (std::size_t j = 0; j < rels; ++j)
        aim[j].firstTemp =
            static_cast<int64_t>(plan.base.size() + routes.relDummy[j]) - plan.LevelOf(routes.relUpper[j]) - 1;
    // Sized before the sweep starts, since both threads write into it and it must not grow under
    // them.
    order.resize(lineAt.back());
    // On two threads each takes every other level from the bottom: an insertion needs only the
    // x its route read at its lower end, so it waits, if at all, for that one reading on the
    // level below, which the other thread is doing at the same time.
    std::unique_ptr<std::atomic<uint8_t>[]> ready(new std::atomic<uint8_t>[rels]());
    std::atomic<bool> failed{false};
    const uint32_t* request = plan.requests.data();
    const int32_t* relLower = routes.relLower.data();
    const int32_t* baseWidth = plan.baseWidth.data();
    auto sweep = [&](int32_t first, int32_t stride, int64_t& widestOut) {
        LevelRow row;
        // Kept here, not in the caller's variable beside the other thread's.
        int64_t widest = 0;
        for (int32_t lv = first; lv >= 0; lv -= stride) {
            // The size counts readings as well as insertions, so it is an upper bound on the nodes
            // of the level.
            row.Reset(baseCount, levelBase[lv + 1] - levelBase[lv] + reqBegin[lv + 1] - reqBegin[lv]);
            for (uint32_t i = levelBase[lv]; i < levelBase[lv + 1]; ++i)
                row.Append(static_cast<int32_t>(i), plan.base[i]->m_nPosition, baseWidth[i]);
            for (uint32_t q = reqBegin[lv]; q < reqBegin[lv + 1]; ++q) {
                const uint32_t j = request[q] & ~kRead;
                Aim& a = aim[j];
                if (request[q] & kRead) {
                    const int32_t lower = relLower[j];
                    // The lower stratum's centre after the insertions of earlier relations on this
                    // level: position 10 and width 5 give 12.
                    a.x = row.PositionOf(lower) + static_cast<int32_t>(static_cast<uint32_t>(baseWidth[lower]) / 2);
                    // Set only after a.x is written; the release pairs with the acquire below, so
                    // a thread that sees the flag also sees the x.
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
            // Each level fills its own slice of the result, so the threads never write the same
            // entry.
            std::size_t at = lineAt[lv];
            row.ForEach([&](int32_t temp, int64_t position) { order[at++] = {temp, static_cast<int32_t>(position)}; });
        }
        widestOut = widest;
    };
    int64_t widest = 0;
    if (twoThreads) {
        int64_t widestAbove = 0;
        // Starting one level apart with a stride of 2, the two sweeps cover every level once
        // between them.
        HM_RunPaired([&]() { sweep(levels - 2, 2, widestAbove); }, [&]() { sweep(levels - 1, 2, widest); },
                     [&]() { failed.store(true); });
        widest = std::max(widest, widestAbove);
    } else {
        // Going up one level at a time, a relation's reading is always done before its first
        // insertion, so the wait is never entered. Without insertions the result stays 0.
        sweep(levels - 1, 1, widest);
    }
    return widest;
}
