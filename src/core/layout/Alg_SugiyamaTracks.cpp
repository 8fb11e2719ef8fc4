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
