// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The classic layout's last phase: the grid fitted to the drawing and every segment's routing
// track in its gap; and the tracks of a deferred layout's working copy, worked out before its
// segments are made so that each is made with its track.
#include <cstdint>
#include <string>
#include <vector>

#include "layout/Alg_SugiyamaGraph.h"
#include "layout/LayoutPhase.h"

struct Alg_SugiyamaState;

// The routing tracks of the working copy, as UpdateRouting(-1) would give them, in two parts
// shared between threads: every segment's ends by gap (the routes' shape only, known before
// the places are), then the tracks of one gap.
class Alg_SugiyamaTrackTable
{
public:
    void Reset()
    {
        m_computed = false;
        m_segmentTrack.clear();
    }
    void Prepare(const Alg_SugiyamaGraph& g, const Alg_SugiyamaRoutes& routes);
    // `track` and `x` are the caller's buffers.
    void AssignGap(const Alg_SugiyamaGraph& g, std::size_t gap, std::vector<int32_t>& track, std::vector<uint32_t>& x);
    void SetComputed() { m_computed = true; }
    bool Computed() const { return m_computed; }
    // Empty unless prepared: then each segment's track, in segment-list order.
    const LayoutVector<int32_t>& SegmentTracks() const { return m_segmentTrack; }
    // The count of tracks of each gap.
    const std::vector<uint32_t>& LevelTracks() const { return m_levelTracks; }
    template <class Add>
    void Reserve(std::size_t segments, Add&& add)
    {
        m_trackWhich.reserve(segments);
        add(m_trackWhich);
        m_segmentTrack.reserve(segments);
        add(m_segmentTrack);
        m_trackUpper.reserve(segments);
        m_trackLower.reserve(segments);
        add(m_trackUpper);
        add(m_trackLower);
    }

private:
    // Where each gap's segments start, their ends and their numbers.
    std::vector<uint32_t> m_trackStart;
    LayoutVector<uint32_t> m_trackWhich;
    LayoutVector<int32_t> m_trackUpper, m_trackLower;
    LayoutVector<int32_t> m_segmentTrack;
    std::vector<uint32_t> m_levelTracks;
    bool m_computed = false;
};

// The grid fitted to the drawing and every segment's routing track in its gap. Reads the
// document, or for a deferred layout the working copy, its routes and the objects placement
// made; makes the segments of a deferred layout with their tracks and crowding angles.
class Alg_SugiyamaRoutingTracks : public HM_LayoutPhaseOf<Alg_SugiyamaState>
{
public:
    const char* GetName() const override { return "tracks"; }
    bool Run(Alg_SugiyamaState& state, HM_LayoutProgress& progress) override;
    // The drawing lies inside the grid and, when tracks are computed, every segment's track is
    // one of its gap's.
    std::string CheckResult(const Alg_SugiyamaState& state) const override;
};
