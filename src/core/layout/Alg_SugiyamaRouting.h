// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's second phase: a dummy on every level a relation crosses and the
// segments between (merged when asked). Reads the levels and the strata (state.strata). On the
// document it fills every relation's route; for a large diagram whose routes can wait
// ("deferred", DeferredRoutingApplies) it lays them into the working copy alone
// (state.graph and state.routes) and leaves the objects to the later phases.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "layout/LayoutPhase.h"
#include "layout/LayoutVector.h"

struct Alg_SugiyamaState;
struct Alg_RoutePlan;
class HMCRelation;

class Alg_SugiyamaRouteRelations : public HM_LayoutPhaseOf<Alg_SugiyamaState>
{
public:
    const char* GetName() const override { return "routing"; }
    bool Run(Alg_SugiyamaState& state, HM_LayoutProgress& progress) override;
    // Every route runs from its later stratum down one level per step to its earlier stratum.
    std::string CheckResult(const Alg_SugiyamaState& state) const override;

    // Fills the route of every relation in the document, stratum by stratum; single failures
    // are ignored. `allowBulk` lets it build the routes in one sweep where that gives exactly
    // what filling them one by one gives (state.bulkRouted then).
    static void RouteOnDocument(Alg_SugiyamaState& state, bool allowBulk = true);
    static bool BulkRoutingApplies(const Alg_SugiyamaState& state);
    // Whether the route objects can wait until the layout is done: bulk routing, no merging,
    // no route objects left in the document.
    static bool DeferredRoutingApplies(const Alg_SugiyamaState& state);

private:
    // The one-sweep routing on the working copy only: levels, orders, places and every
    // relation's chain of dummies, without making objects.
    static void RouteIntoGraph(Alg_SugiyamaState& state);
    // Its last steps: the working copy numbered in the order the sweep found (`idOf` by
    // temporary number, `relIndex` by relation), and its neighbour lists.
    struct Numbering;
    static void NumberWorkingCopy(Alg_SugiyamaState& state, const Alg_RoutePlan& plan, const std::vector<std::size_t>& lineAt,
                                  const LayoutVector<std::pair<int32_t, int32_t>>& order, bool twoThreads,
                                  Numbering& numbering);
    static void LinkNeighbours(Alg_SugiyamaState& state, const Alg_RoutePlan& plan, bool twoThreads,
                               const Numbering& numbering);
};
