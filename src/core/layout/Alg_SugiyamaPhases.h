// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's phases, run in this order by Alg_Sugiyama::Run on the layout itself (its
// working copy and the document). Each is found in the file of its step: AssignLevels in
// Alg_SugiyamaLevels.cpp, RouteRelations in Alg_SugiyamaRouting.cpp, ReduceCrossings in
// Alg_SugiyamaOrder.cpp, PlaceHorizontally in Alg_SugiyamaPlacement.cpp, the routing tracks in
// Alg_SugiyamaTracks.cpp.
//
// A large diagram is laid out on the working copy alone and its route objects are made at the
// end ("deferred"): routing then fills the working copy, placement makes the nodes' objects
// and gives them their places, and the tracks phase makes the segments with their tracks.
// Otherwise every phase works on the document's objects as its step does.
#include "layout/LayoutPhase.h"

class Alg_Sugiyama;

// Levels from the top, at most so many strata per level, a contemporary group on one level.
class Alg_SugiyamaAssignLevels : public HM_LayoutPhaseOf<Alg_Sugiyama>
{
public:
    const char* GetName() const override { return "levels"; }
    bool Run(Alg_Sugiyama& a, HM_LayoutProgress& progress) override;
    // Every relation points downwards and every group lies on one level (when every stratum
    // got a level: strata on a cycle of a damaged file get none).
    std::string CheckResult(const Alg_Sugiyama& a) const override;
};

// A dummy on every level a relation crosses and the segments between (merged when asked).
class Alg_SugiyamaRouteRelations : public HM_LayoutPhaseOf<Alg_Sugiyama>
{
public:
    const char* GetName() const override { return "routing"; }
    bool Run(Alg_Sugiyama& a, HM_LayoutProgress& progress) override;
    // Every route runs from its later stratum down one level per step to its earlier stratum.
    std::string CheckResult(const Alg_Sugiyama& a) const override;
};

// Sweeps sorting each level by the weights of its neighbours, the best order kept.
class Alg_SugiyamaReduceCrossings : public HM_LayoutPhaseOf<Alg_Sugiyama>
{
public:
    const char* GetName() const override { return "crossings"; }
    bool Run(Alg_Sugiyama& a, HM_LayoutProgress& progress) override;
    // Each level's order holds every node of that level once.
    std::string CheckResult(const Alg_Sugiyama& a) const override;
};

// The priority method: nodes moved towards their neighbours, pushing the ones in the way.
class Alg_SugiyamaPlaceHorizontally : public HM_LayoutPhaseOf<Alg_Sugiyama>
{
public:
    const char* GetName() const override { return "placement"; }
    bool Run(Alg_Sugiyama& a, HM_LayoutProgress& progress) override;
    // No two boxes of a level overlap (a free position between them), none left of position 1.
    std::string CheckResult(const Alg_Sugiyama& a) const override;
};

// The grid fitted to the drawing and every segment's routing track in its gap.
class Alg_SugiyamaRoutingTracks : public HM_LayoutPhaseOf<Alg_Sugiyama>
{
public:
    const char* GetName() const override { return "tracks"; }
    bool Run(Alg_Sugiyama& a, HM_LayoutProgress& progress) override;
    // The drawing lies inside the grid and, when tracks are computed, every segment's track is
    // one of its gap's.
    std::string CheckResult(const Alg_Sugiyama& a) const override;
};
