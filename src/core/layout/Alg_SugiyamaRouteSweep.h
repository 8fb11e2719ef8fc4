// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one-sweep routing of the classic layout: every relation's dummies inserted into the
// levels it crosses, at the places filling the routes one by one would give them, and for a
// large diagram on two threads.
//
// Relation j's dummy k (from the top) lies on level upper + 1 + k. Every level is swept on its
// own, from the bottom up: the requests a level receives, in relation order, are the insertions
// of the relations passing through it, at the x their lower stratum had when their turn came,
// and the readings of that x for the relations ending on it. Readings only depend on
// insertions into the same level by earlier relations, and insertions only on readings from
// lower levels, so this is the order of filling the routes one by one.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/Alg_SugiyamaGraph.h"
#include "layout/LayoutVector.h"

class CHarrisMatrixDoc;
class HMCStratum;

// What the sweep works from: the nodes already placed, in node-list order (level by level),
// and the requests each level receives.
struct Alg_RoutePlan {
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
    int32_t LevelOf(int32_t id) const;
    int32_t BaseCount() const { return static_cast<int32_t>(base.size()); }
};

// The plan of the document's levels and `strata`; `routes` gets the relations in routing order
// with their spans of dummies, their ends as numbers of placed nodes (base).
void Alg_PlanRoutes(CHarrisMatrixDoc& doc, const std::vector<HMCStratum*>& strata, Alg_SugiyamaRoutes& routes,
                    Alg_RoutePlan& plan);
// Where each level's order starts in the sweep's result, the last entry the total: a level
// holds its placed nodes and one dummy per insertion.
std::vector<std::size_t> Alg_RouteLineStarts(const Alg_RoutePlan& plan);
// Each level's nodes in order, all levels in `order` (level lv from lineAt[lv]), each as its
// temporary number (placed nodes first, then the dummies by relation and from the top) and
// its place. Gives the widest place an insertion reached.
int64_t Alg_SweepRoutes(const Alg_RoutePlan& plan, const Alg_SugiyamaRoutes& routes,
                        const std::vector<std::size_t>& lineAt, bool twoThreads,
                        LayoutVector<std::pair<int32_t, int32_t>>& order);
