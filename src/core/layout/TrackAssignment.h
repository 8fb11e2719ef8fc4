#pragma once
#include <cstddef>
#include <cstdint>

// Tracks of the segments of one level gap. Segment i runs from x = xu[i] on the upper level to
// x = xl[i] on the lower one (the middles of its ends), in segment-list order; track[i]
// receives its track number from the top, 0 for a vertical segment. Returns the number of
// tracks the gap needs.
uint32_t HM_AssignTrackNumbers(const uint32_t* xu, const uint32_t* xl, std::size_t count, int32_t* track);
