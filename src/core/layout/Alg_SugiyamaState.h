// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the classic layout's phases hand on to each other, section by section in the order the
// phases fill them. A phase keeps its working arrays to itself (Alg_SugiyamaLevels.h,
// Alg_SugiyamaRouting.h, Alg_SugiyamaOrder.h, Alg_SugiyamaPlacement.h, Alg_SugiyamaTracks.h);
// only what a later phase or the caller reads lies here.
//
// A large diagram is laid out on the working copy alone and its route objects are made at the
// end ("deferred"): routing then fills the working copy and the routes, placement makes the
// nodes' objects and gives them their places, and the tracks phase makes the segments with
// their tracks. Otherwise every phase works on the document's objects, crossing reduction and
// placement through a working copy they build from it and write back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/Alg_SugiyamaCrowding.h"
#include "layout/Alg_SugiyamaGraph.h"
#include "layout/Alg_SugiyamaMemory.h"
#include "layout/Alg_SugiyamaTracks.h"
#include "layout/LayoutTiming.h"
#include "layout/LayoutVector.h"

class CHarrisMatrixDoc;
class HMCDummy;
class HMCStratum;
class HMCSubRelation;

struct Alg_SugiyamaState {
    Alg_SugiyamaState(CHarrisMatrixDoc* document, std::size_t largeFrom, HM_LayoutTimingCallback onStep)
        : doc(document), largeFrom(largeFrom), clock(std::move(onStep))
    {
    }
    Alg_SugiyamaState(const Alg_SugiyamaState&) = delete;
    Alg_SugiyamaState& operator=(const Alg_SugiyamaState&) = delete;

    // Given by the caller.
    CHarrisMatrixDoc* const doc;
    // Layouts of at least this many nodes (dummies included) share their steps between two
    // threads and have their memory made ready ahead of use.
    const std::size_t largeFrom;
    // Whether the tracks phase computes the routing tracks, and whether the crowding of every
    // level will be measured (then worked out alongside the route objects).
    bool computeTracks = false;
    bool measureCrowding = false;
    // Times the steps inside the phases.
    HM_LayoutStepClock clock;

    // Levels: the strata in node-list order, each with its level in the document.
    std::vector<HMCStratum*> strata;

    // Routing: whether the routes were laid in one sweep, and whether the route objects wait
    // until the end (the routes then lie in `routes` and the working copy only).
    bool bulkRouted = false;
    bool deferred = false;
    Alg_SugiyamaRoutes routes;
    // The working copy: filled by routing when deferred, otherwise built from the document by
    // crossing reduction and placement. `graphCurrent`: it equals the document, as crossing
    // reduction leaves it for placement.
    Alg_SugiyamaGraph graph;
    bool graphCurrent = false;

    // Placement of a deferred layout: the nodes' objects made beside it (`nodesMade`; left to
    // the tracks phase by a placement that does not), the dummies by dummy number; the tracks
    // phase links them to the segments it makes (in list order).
    bool nodesMade = false;
    LayoutVector<HMCDummy*> madeDummies;
    LayoutVector<HMCSubRelation*> madeSegments;
    // Prepared beside placement and computed by the tracks phase (deferred layouts).
    Alg_SugiyamaTrackTable tracks;
    // The crowding measure of the working copy, read by the caller after the layout.
    Alg_SugiyamaCrowding crowding;
    // Room made ahead for a large deferred layout, from routing to the tracks phase.
    Alg_SugiyamaMemory memory;

    // Whether the working copy is large enough for two threads.
    bool LargeLayout() const { return graph.obj.size() >= largeFrom; }
};
