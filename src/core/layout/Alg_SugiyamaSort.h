// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Machinery of crossing reduction and placement that only makes their sorting fast.
#include <cstdint>
#include <vector>

// Stable sort of `keys` by their upper 32 bits (the lower 32 carry the item). Keys spread
// over their range go first to one of n buckets in proportion to their value, which leaves
// only neighbours within a bucket out of order for an insertion pass; keys bunched so that the
// insertion would take long are finished one byte at a time from the lowest instead. Every
// step keeps equal keys in their order, so any of them may hand over to the next.
void StableSortByHigh(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare, std::vector<uint32_t>& buckets);
