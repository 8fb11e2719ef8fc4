// SPDX-License-Identifier: GPL-3.0-or-later
// Routing tracks of the working copy, gap by gap, as UpdateRouting would give them.
#include "layout/Alg_SugiyamaTracks.h"

#include "document/CHarrisMatrixDoc.h"
#include "document/DocAutoRoute.h"
#include "layout/Alg_SugiyamaDeferred.h"
#include "layout/Alg_SugiyamaObjects.h"
#include "layout/Alg_SugiyamaState.h"
#include "layout/RoutingIndex.h"
#include "layout/TrackAssignment.h"

// Completes the layout by fitting the grid to the drawing and, when asked, giving the segments
// their tracks. A deferred layout first gets its objects here, then adopts the tracks of the table
// if they were computed; otherwise the document works them out itself. The table is used in two
// steps: Prepare groups the segments by gap from levels and routes alone, and AssignGap then needs
// the final positions. Calls for different gaps write to different entries, so they can run side
// by side with separate buffers.
bool Alg_SugiyamaRoutingTracks::Run(Alg_SugiyamaState& state, HM_LayoutProgress&)
{
    if (state.deferred) {
        // A placement that did not make the nodes' objects beside it leaves them to this phase.
        if (!state.nodesMade) {
            Alg_MakeNodesBeside(state, []() {});
            Alg_PlaceObjects(state);
        }
        // Comes after the nodes exist, because the segments are linked to the dummies made there.
        Alg_MakeRoutes(state);
    }
    CHarrisMatrixDoc* doc = state.doc;
    auto [positions, levels] = doc->GetContentExtent();
    doc->SetGridSize(positions, levels);
    if (!state.computeTracks)
        return true;
    HM_Restore<int32_t> routing(doc->m_bAutoRoute, 1);
    if (state.deferred && state.tracks.Computed())
        doc->AdoptComputedRouting(state.tracks.LevelTracks());
    else
        doc->UpdateRouting(-1);
    return true;
}

std::string Alg_SugiyamaRoutingTracks::CheckResult(const Alg_SugiyamaState& state) const
{
    const CHarrisMatrixDoc* doc = state.doc;
    for (const HMCObject* node : doc->m_nodeList)
        if (node->m_nLevel < 0 || node->m_nLevel >= doc->m_nLevels ||
            node->m_nPosition + node->GetWidth() > doc->m_nPositions)
            return "a node outside the grid on level " + std::to_string(node->m_nLevel);
    if (!state.computeTracks)
        return "";
    for (const HMCSubRelation* seg : doc->m_segmentList) {
        const int32_t gap = HM_RoutingIndex::GapOf(seg);
        if (gap < 0 || gap >= static_cast<int32_t>(doc->m_levelTracks.size()))
            return "a segment outside the grid";
        // The count itself is still accepted: in a gap with a count of 3, tracks 0 to 3 pass and 4
        // is reported.
        if (seg->GetTrack() < 0 || static_cast<uint32_t>(seg->GetTrack()) > doc->m_levelTracks[gap])
            return "a segment's track is not one of gap " + std::to_string(gap) + "'s";
    }
    return "";
}

// Which segments cross each gap, and their ends.
void Alg_SugiyamaTrackTable::Prepare(const Alg_SugiyamaGraph& g, const Alg_SugiyamaRoutes& routes)
{
    const std::size_t levels = g.levels.size();
    const std::size_t rels = routes.rel.size();
    const std::size_t segments = routes.DummyCount() + rels;
    // Step k of relation j runs from node k of its route to node k + 1 (upper end first).
    auto node = [&](std::size_t j, uint32_t k) {
        // With two dummies, k = 0 gives the upper end, 1 and 2 the dummies and 3 the lower end.
        const uint32_t n = routes.relDummy[j + 1] - routes.relDummy[j];
        return k == 0 ? routes.relUpper[j] : k > n ? routes.relLower[j] : routes.dummyId[routes.relDummy[j] + k - 1];
    };
    // The segments by gap, each gap in segment-list order, as a full computation takes them.
    std::vector<uint32_t>& start = m_trackStart;
    start.assign(levels + 1, 0);
    for (std::size_t j = 0; j < rels; ++j) {
        const auto top = static_cast<std::size_t>(g.level[routes.relUpper[j]]);
        // Counted one place up so that the sums below turn the counts into starts. A relation from
        // level 2 with two dummies adds one segment each to gaps 2, 3 and 4.
        for (uint32_t k = 0; k <= routes.relDummy[j + 1] - routes.relDummy[j]; ++k)
            ++start[top + k + 1];
    }
    for (std::size_t gap = 0; gap < levels; ++gap)
        start[gap + 1] += start[gap];
    m_trackUpper.resize(segments);
    m_trackLower.resize(segments);
    m_trackWhich.resize(segments);
    // A copy advances while the slots are filled, since AssignGap still needs the starts in
    // m_trackStart.
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    uint32_t index = 0;
    for (std::size_t j = 0; j < rels; ++j) {
        const auto top = static_cast<std::size_t>(g.level[routes.relUpper[j]]);
        for (uint32_t k = 0; k <= routes.relDummy[j + 1] - routes.relDummy[j]; ++k) {
            const uint32_t slot = fill[top + k]++;
            m_trackUpper[slot] = node(j, k);
            m_trackLower[slot] = node(j, k + 1);
            // `index` follows relations and their steps, not gaps, so it keeps the segment's list
            // number after the regrouping.
            m_trackWhich[slot] = index++;
        }
    }
    m_segmentTrack.assign(segments, 0);
    // Gaps without segments keep this 0, because AssignGap returns early for them.
    m_levelTracks.assign(levels, 0);
}

void Alg_SugiyamaTrackTable::AssignGap(const Alg_SugiyamaGraph& g, std::size_t gap, std::vector<int32_t>& track,
                                       std::vector<uint32_t>& x)
{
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
    // Takes the track from its place within the gap back to the segment's list number.
    for (uint32_t i = 0; i < n; ++i)
        m_segmentTrack[m_trackWhich[first + i]] = track[i];
}
