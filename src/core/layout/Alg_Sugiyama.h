// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout: level assignment, routing, optional merging, crossing reduction,
// horizontal placement and routing tracks, each a phase of its own (Alg_SugiyamaPhases.h) that
// hands what it found to the next through the layout's state (Alg_SugiyamaState.h).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/Alg_Base.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/LayoutPipeline.h"
#include "layout/LayoutTiming.h"

class Alg_SugiyamaAssignLevels;
class Alg_SugiyamaRouteRelations;
class Alg_SugiyamaReduceCrossings;
class Alg_SugiyamaPlaceHorizontally;

// How a classic layout runs, beside what the diagram's settings say.
struct Alg_SugiyamaOptions {
    // Told the processor and elapsed time of each step (for benchmarks).
    HM_LayoutTimingCallback onStep;
    // Layouts of at least this many nodes (dummies included) share their steps between two
    // threads and have the memory of their objects made ready ahead of use; smaller ones are
    // done faster on one.
    std::size_t largeFrom = 65536;
    // Checks each phase's guarantee right after it ran (tests; on in debug builds).
#ifdef NDEBUG
    bool checkPhases = false;
#else
    bool checkPhases = true;
#endif
};

class Alg_Sugiyama : public Alg_Base {
    DECLARE_DYNAMIC(Alg_Sugiyama)
public:
    explicit Alg_Sugiyama(CHarrisMatrixDoc* doc, Alg_SugiyamaOptions options = {});
    ~Alg_Sugiyama() override;
    // Every phase, then the grid fitted to the drawing and, when SetComputeTracks is on, the
    // document's routing tracks computed. When a checked phase broke its guarantee, GetFault
    // names it and the diagram is left as that phase left it.
    void Run() override;
    const std::string& GetFault() const { return m_strFault; }

    // The phases' steps one by one on the document, for tests and benchmarks.
    // Collects the strata in node-list order (used by the routing step).
    void CollectStrata();
    void AssignLevels();
    // Fills the route of every relation, stratum by stratum; single failures are ignored.
    // `allowBulk` lets it build the routes in one sweep where that gives exactly what filling
    // them one by one gives.
    void RouteRelations(bool allowBulk = true);
    // True when the last RouteRelations used the one-sweep routing.
    bool UsedBulkRouting() const { return m_state.bulkRouted; }
    void ReduceCrossings();
    void PlaceHorizontally();

    // The ordering weight (× 1000, truncated) of ordinals `values` by heuristic 1 to 4, with k
    // the size of the reference level; `values` is sorted in place.
    static uint32_t Weight(std::vector<uint32_t>& values, int32_t heuristic, uint32_t k);
    // Crossings counted after each pass of the last crossing reduction.
    const std::vector<uint32_t>& GetPassTotals() const;

    // Whether Run computes the routing tracks of the segments it makes (as UpdateRouting(-1)
    // would right after it); the counts per gap are then in GetLevelTracks.
    void SetComputeTracks(bool on) { m_state.computeTracks = on; }
    // Whether Generate will measure the crowding of every level: Run then works out the
    // angles on the working copy alongside making the route objects, and gives every node its
    // angle as MeasureCrowding of its level would.
    void SetMeasureCrowding(bool on) { m_state.measureCrowding = on; }
    bool TracksComputed() const { return m_state.tracks.Computed(); }
    const std::vector<uint32_t>& GetLevelTracks() const { return m_state.tracks.LevelTracks(); }
    // True when the last Run laid the diagram out on its working copy alone and made the route
    // objects at the end; the working copy then still describes the document.
    bool HasWorkingCopy() const { return m_state.deferred; }
    // MeasureLevelCrowding of the document, read from the working copy (HasWorkingCopy).
    float MeasureCrowding(int32_t level);

private:
    Alg_SugiyamaState m_state;
    HM_LayoutPipeline<Alg_SugiyamaState> m_pipeline;
    // The phases in the pipeline, for the steps one by one.
    Alg_SugiyamaAssignLevels* m_pLevels = nullptr;
    Alg_SugiyamaReduceCrossings* m_pCrossings = nullptr;
    Alg_SugiyamaPlaceHorizontally* m_pPlacement = nullptr;
    std::string m_strFault;
};
