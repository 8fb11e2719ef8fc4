// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

// Tracks of the segments of one level gap. Segment i runs from x = xu[i] on the upper level to
// x = xl[i] on the lower one (the middles of its ends), in segment-list order; track[i]
// receives its track number from the top, 0 for a vertical segment. Returns the number of
// tracks the gap needs.
uint32_t HM_AssignTrackNumbers(const uint32_t* xu, const uint32_t* xl, std::size_t count, int32_t* track);

// The x of a node's middle as the track assignment takes it: in the order of the places, also
// for places a file gave outside the grid (negative, or so large that the middle passes int32).
inline uint32_t HM_TrackX(int32_t position, int32_t width)
{
    const int64_t middle = int64_t{position} + int64_t{width} / 2 + (int64_t{1} << 31);
    return static_cast<uint32_t>(middle < 0 ? 0 : middle > int64_t{UINT32_MAX} ? int64_t{UINT32_MAX} : middle);
}
