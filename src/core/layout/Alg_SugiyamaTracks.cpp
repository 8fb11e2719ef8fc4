// SPDX-License-Identifier: GPL-3.0-or-later
// Routing tracks of the working copy, gap by gap, as UpdateRouting would give them.
#include "layout/Alg_Sugiyama.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <set>
#include <sys/resource.h>
#include <tuple>

#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_MergeRelations.h"
#include "layout/LayoutMemory.h"
#include "layout/LevelRow.h"
#include "layout/TrackAssignment.h"
#include "platform/BackgroundTask.h"
#include "layout/Alg_SugiyamaPhases.h"
#include "document/DocAutoRoute.h"
#include "layout/RoutingIndex.h"
#include <string>


bool Alg_SugiyamaRoutingTracks::Run(Alg_Sugiyama& a, HM_LayoutProgress&)
{
    if (a.m_bDeferred)
        a.MakeRoutes();
    CHarrisMatrixDoc* doc = a.m_pDoc;
    auto [positions, levels] = doc->GetContentExtent();
    doc->SetGridSize(positions, levels);
    if (!a.m_bComputeTracks)
        return true;
    HM_Restore<int32_t> routing(doc->m_bAutoRoute, 1);
    if (a.m_bDeferred && a.m_bTracksComputed)
        doc->AdoptComputedRouting(a.m_levelTracks);
    else
        doc->UpdateRouting(-1);
    return true;
}

std::string Alg_SugiyamaRoutingTracks::CheckResult(const Alg_Sugiyama& a) const
{
    const CHarrisMatrixDoc* doc = a.m_pDoc;
    for (const HMCObject* node : doc->m_nodeList)
        if (node->m_nLevel < 0 || node->m_nLevel >= doc->m_nLevels ||
            node->m_nPosition + node->GetWidth() > doc->m_nPositions)
            return "a node outside the grid on level " + std::to_string(node->m_nLevel);
    if (!a.m_bComputeTracks)
        return "";
    for (const HMCSubRelation* seg : doc->m_segmentList) {
        const int32_t gap = HM_RoutingIndex::GapOf(seg);
        if (gap < 0 || gap >= static_cast<int32_t>(doc->m_levelTracks.size()))
            return "a segment outside the grid";
        if (seg->GetTrack() < 0 || static_cast<uint32_t>(seg->GetTrack()) > doc->m_levelTracks[gap])
            return "a segment's track is not one of gap " + std::to_string(gap) + "'s";
    }
    return "";
}

// The route objects of a deferred layout: the segments with their tracks, the dummies linked
// to them, and the crowding angles. The tracks and the angles read only the working copy and
// are shared gap by gap and level by level between both threads, while this thread makes the
// objects (the document is not shared).
void Alg_Sugiyama::MakeRoutes()
{
    const std::size_t levels = m_g.levels.size();
    SharedLoop gaps(m_bComputeTracks ? levels : 0);
    SharedLoop downAngles(m_bMeasureCrowding ? levels : 0);
    SharedLoop angles(m_bMeasureCrowding ? levels : 0);
    gaps.Open();
    downAngles.Open();
    auto trackGaps = [this](std::size_t gap) {
        thread_local std::vector<int32_t> track;
        thread_local std::vector<uint32_t> x;
        AssignGapTracks(gap, track, x);
    };
    auto downAngleLevels = [this](std::size_t lv) { MeasureDownAngles(lv); };
    auto angleLevels = [this](std::size_t lv) {
        thread_local std::vector<std::pair<int32_t, float>> side;
        MeasureAngles(lv, side, true);
    };
    auto abandon = [&]() {
        gaps.Abandon();
        downAngles.Abandon();
        angles.Abandon();
    };
    BackgroundTask side;
    side.Start([&]() {
        try {
            gaps.Work(trackGaps);
            downAngles.Work(downAngleLevels);
            if (downAngles.Wait()) {
                angles.Open();
                angles.Work(angleLevels);
            }
        } catch (...) {
            abandon();
            throw;
        }
    }, LargeLayout());
    try {
        if (gaps.Work(trackGaps) && gaps.Wait())
            m_bTracksComputed = m_bComputeTracks;
        m_clock.Lap("tracks-wait");
        MakeSegments();
        m_clock.Lap("make-segments");
        LinkDummies();
        m_clock.Lap("make-links");
        if (downAngles.Work(downAngleLevels) && downAngles.Wait() && angles.Work(angleLevels) && angles.Wait())
            m_bCrowdingComputed = m_bAnglesGiven = m_bMeasureCrowding;
    } catch (...) {
        abandon();
        try {
            side.Join();
        } catch (...) {
            // Ours is the first failure.
        }
        throw;
    }
    side.Join();
    m_madeDummies.clear();
    m_clock.Lap("crowding-wait");
    m_warmer.Finish();
    m_laterWarmer.Finish();
}

// Which segments cross each gap, and their ends: the routes' shape only, known before the
// places are.
void Alg_Sugiyama::PrepareTracks()
{
    const Graph& g = m_g;
    const std::size_t levels = g.levels.size();
    const std::size_t rels = m_rel.size();
    const std::size_t segments = m_relDummy.back() + rels;
    // Step k of relation j runs from node k of its route to node k + 1 (upper end first).
    auto node = [&](std::size_t j, uint32_t k) {
        const uint32_t n = m_relDummy[j + 1] - m_relDummy[j];
        return k == 0 ? m_relUpper[j] : k > n ? m_relLower[j] : m_dummyId[m_relDummy[j] + k - 1];
    };
    // The segments by gap, each gap in segment-list order, as a full computation takes them.
    std::vector<uint32_t>& start = m_trackStart;
    start.assign(levels + 1, 0);
    for (std::size_t j = 0; j < rels; ++j) {
        const auto top = static_cast<std::size_t>(g.level[m_relUpper[j]]);
        for (uint32_t k = 0; k <= m_relDummy[j + 1] - m_relDummy[j]; ++k)
            ++start[top + k + 1];
    }
    for (std::size_t gap = 0; gap < levels; ++gap)
        start[gap + 1] += start[gap];
    m_trackUpper.resize(segments);
    m_trackLower.resize(segments);
    m_trackWhich.resize(segments);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    uint32_t index = 0;
    for (std::size_t j = 0; j < rels; ++j) {
        const auto top = static_cast<std::size_t>(g.level[m_relUpper[j]]);
        for (uint32_t k = 0; k <= m_relDummy[j + 1] - m_relDummy[j]; ++k) {
            const uint32_t slot = fill[top + k]++;
            m_trackUpper[slot] = node(j, k);
            m_trackLower[slot] = node(j, k + 1);
            m_trackWhich[slot] = index++;
        }
    }
    m_segmentTrack.assign(segments, 0);
    m_levelTracks.assign(levels, 0);
}

void Alg_Sugiyama::AssignGapTracks(std::size_t gap, std::vector<int32_t>& track, std::vector<uint32_t>& x)
{
    const Graph& g = m_g;
    const uint32_t first = m_trackStart[gap];
    const uint32_t n = m_trackStart[gap + 1] - first;
    if (n == 0)
        return;
    auto middle = [&](int32_t id) { return HM_TrackX(g.pos[id], g.width[id]); };
    // The ends' x: upper ends first, then lower ends.
    x.resize(2 * static_cast<std::size_t>(n));
    for (uint32_t i = 0; i < n; ++i) {
        x[i] = middle(m_trackUpper[first + i]);
        x[n + i] = middle(m_trackLower[first + i]);
    }
    track.resize(n);
    m_levelTracks[gap] = HM_AssignTrackNumbers(x.data(), x.data() + n, n, track.data());
    for (uint32_t i = 0; i < n; ++i)
        m_segmentTrack[m_trackWhich[first + i]] = track[i];
}
