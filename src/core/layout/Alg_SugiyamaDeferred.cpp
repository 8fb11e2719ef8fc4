// SPDX-License-Identifier: GPL-3.0-or-later
// The route objects of a deferred layout made beside the work on the working copy.
#include "layout/Alg_SugiyamaDeferred.h"

#include <utility>
#include <vector>

#include "layout/Alg_SugiyamaObjects.h"
#include "layout/Alg_SugiyamaState.h"
#include "platform/BackgroundTask.h"

// Spreads the making of a deferred layout's objects over two lines of work that share one state.
// Alg_MakeNodesBeside makes the nodes while the caller's `place` runs, so `place` must leave the
// order of the levels alone. Alg_MakeRoutes then needs the arrays prepared there: it assigns
// tracks and measures angles in shared loops while the segments and links are made.
void Alg_MakeNodesBeside(Alg_SugiyamaState& state, const std::function<void()>& place)
{
    BackgroundTask nodes(
        [&state]() {
            Alg_MakeNodes(state);
            if (state.computeTracks)
                state.tracks.Prepare(state.graph, state.routes);
            if (state.measureCrowding)
                state.crowding.Prepare(state.graph);
        },
        state.LargeLayout());
    place();
    nodes.Join();
}

void Alg_MakeRoutes(Alg_SugiyamaState& state)
{
    const Alg_SugiyamaGraph& g = state.graph;
    const std::size_t levels = g.levels.size();
    // A measure that is not wanted gets a loop of no rounds, so the calls below need no separate
    // path.
    SharedLoop gaps(state.computeTracks ? levels : 0);
    SharedLoop downAngles(state.measureCrowding ? levels : 0);
    SharedLoop angles(state.measureCrowding ? levels : 0);
    gaps.Open();
    downAngles.Open();
    auto trackGaps = [&state, &g](std::size_t gap) {
        // Each thread keeps its own buffers and reuses them from gap to gap.
        thread_local std::vector<int32_t> track;
        thread_local std::vector<uint32_t> x;
        state.tracks.AssignGap(g, gap, track, x);
    };
    auto downAngleLevels = [&state, &g](std::size_t lv) { state.crowding.MeasureDownAngles(g, lv); };
    auto angleLevels = [&state, &g](std::size_t lv) {
        thread_local std::vector<std::pair<int32_t, float>> side;
        state.crowding.MeasureAngles(g, lv, side, &state.madeDummies, &state.routes.dummyOf);
    };
    HM_RunPaired(
        [&]() {
            gaps.Work(trackGaps);
            downAngles.Work(downAngleLevels);
            // An angle reads slants of the level above too, so that loop opens only once all
            // slants are done.
            if (downAngles.Wait()) {
                angles.Open();
                angles.Work(angleLevels);
            }
        },
        [&]() {
            // The tracks must be complete before Alg_MakeSegments, which puts them into the
            // segments.
            if (gaps.Work(trackGaps) && gaps.Wait() && state.computeTracks)
                state.tracks.SetComputed();
            state.clock.Lap("tracks-wait");
            Alg_MakeSegments(state);
            state.clock.Lap("make-segments");
            Alg_LinkDummies(state);
            state.clock.Lap("make-links");
            // The measure counts as done only if every loop ran to its end; true tells
            // MeasureLevel that the nodes already hold their angles.
            if (downAngles.Work(downAngleLevels) && downAngles.Wait() && angles.Work(angleLevels) && angles.Wait() &&
                state.measureCrowding)
                state.crowding.SetComputed(true);
        },
        [&]() {
            // All three loops are given up together, as each has a Wait on one side or the other.
            gaps.Abandon();
            downAngles.Abandon();
            angles.Abandon();
        },
        state.LargeLayout());
    // Cleared only now, because the angle loop reads this list on both sides.
    state.madeDummies.clear();
    state.clock.Lap("crowding-wait");
    state.memory.Finish();
}
