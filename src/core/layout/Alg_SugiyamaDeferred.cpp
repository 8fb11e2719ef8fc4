// SPDX-License-Identifier: GPL-3.0-or-later
// The route objects of a deferred layout made beside the work on the working copy.
#include "layout/Alg_SugiyamaDeferred.h"

#include <utility>
#include <vector>

#include "layout/Alg_SugiyamaObjects.h"
#include "layout/Alg_SugiyamaState.h"
#include "platform/BackgroundTask.h"

void Alg_MakeNodesBeside(Alg_SugiyamaState& s, const std::function<void()>& place)
{
    BackgroundTask nodes(
        [&s]() {
            Alg_MakeNodes(s);
            if (s.computeTracks)
                s.tracks.Prepare(s.graph, s.routes);
            if (s.measureCrowding)
                s.crowding.Prepare(s.graph);
        },
        s.LargeLayout());
    place();
    nodes.Join();
}

void Alg_MakeRoutes(Alg_SugiyamaState& s)
{
    const Alg_SugiyamaGraph& g = s.graph;
    const std::size_t levels = g.levels.size();
    SharedLoop gaps(s.computeTracks ? levels : 0);
    SharedLoop downAngles(s.measureCrowding ? levels : 0);
    SharedLoop angles(s.measureCrowding ? levels : 0);
    gaps.Open();
    downAngles.Open();
    auto trackGaps = [&s, &g](std::size_t gap) {
        thread_local std::vector<int32_t> track;
        thread_local std::vector<uint32_t> x;
        s.tracks.AssignGap(g, gap, track, x);
    };
    auto downAngleLevels = [&s, &g](std::size_t lv) { s.crowding.MeasureDownAngles(g, lv); };
    auto angleLevels = [&s, &g](std::size_t lv) {
        thread_local std::vector<std::pair<int32_t, float>> side;
        s.crowding.MeasureAngles(g, lv, side, &s.madeDummies, &s.routes.dummyOf);
    };
    HM_RunPaired(
        [&]() {
            gaps.Work(trackGaps);
            downAngles.Work(downAngleLevels);
            if (downAngles.Wait()) {
                angles.Open();
                angles.Work(angleLevels);
            }
        },
        [&]() {
            if (gaps.Work(trackGaps) && gaps.Wait() && s.computeTracks)
                s.tracks.SetComputed();
            s.clock.Lap("tracks-wait");
            Alg_MakeSegments(s);
            s.clock.Lap("make-segments");
            Alg_LinkDummies(s);
            s.clock.Lap("make-links");
            if (downAngles.Work(downAngleLevels) && downAngles.Wait() && angles.Work(angleLevels) && angles.Wait() &&
                s.measureCrowding)
                s.crowding.SetComputed(true);
        },
        [&]() {
            gaps.Abandon();
            downAngles.Abandon();
            angles.Abandon();
        },
        s.LargeLayout());
    s.madeDummies.clear();
    s.clock.Lap("crowding-wait");
    s.memory.Finish();
}
