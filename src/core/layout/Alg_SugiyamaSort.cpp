// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/Alg_SugiyamaSort.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

// Orders the keys by trying the cheapest way first. A scan finds the sorted prefix, which ends the
// work for sorted input and starts the insertion for short input. Longer input is spread into
// `spare` by value, swapped back and repaired by insertion; byte passes follow only when that
// repair exceeds its budget. Old contents of `spare` and `buckets` are never read.
void StableSortByHigh(std::vector<uint64_t>& keys, std::vector<uint64_t>& spare, std::vector<uint32_t>& buckets)
{
    const std::size_t n = keys.size();
    if (n < 2)
        return;
    uint64_t* data = keys.data();
    std::size_t q = 1;
    while (q < n && (data[q - 1] >> 32) <= (data[q] >> 32))
        ++q;
    if (q == n)
        return;
    // Needs the first `from` keys in order. A key passes only strictly greater ones, which keeps
    // equal keys stable, and it is put down before the budget check, so giving up loses no key.
    auto insertion = [](uint64_t* a, std::size_t from, std::size_t size, std::size_t budget) {
        std::size_t moves = 0;
        for (std::size_t i = from; i < size; ++i) {
            const uint64_t key = a[i];
            if ((a[i - 1] >> 32) <= (key >> 32))
                continue;
            std::size_t j = i;
            do {
                a[j] = a[j - 1];
                --j;
            } while (j > 0 && (a[j - 1] >> 32) > (key >> 32));
            a[j] = key;
            moves += i - j;
            if (moves > budget)
                return false;
        }
        return true;
    };
    if (n <= 32) {
        insertion(data, q, n, SIZE_MAX);
        return;
    }
    uint32_t low = UINT32_MAX, high = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const uint32_t w = static_cast<uint32_t>(data[i] >> 32);
        low = std::min(low, w);
        high = std::max(high, w);
    }
    // Bucket of w: (w - low) * n / (high - low + 1), by multiplication.
    const uint64_t range = static_cast<uint64_t>(high - low) + 1;
    // Rounding down keeps the highest key below bucket n. For n = 100 and values 10 to 209, range
    // is 200 and scale 2^31, so 110 lands in bucket 50.
    const uint64_t scale = (static_cast<uint64_t>(n) << 32) / range;
    buckets.assign(n + 1, 0);
    for (std::size_t i = 0; i < n; ++i)
        ++buckets[((((data[i] >> 32) - low) * scale) >> 32) + 1];
    for (std::size_t b = 1; b <= n; ++b)
        buckets[b] += buckets[b - 1];
    spare.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        spare[buckets[(((data[i] >> 32) - low) * scale) >> 32]++] = data[i];
    keys.swap(spare);
    data = keys.data();
    if (insertion(data, 1, n, 4 * n))
        return;
    uint32_t counts[4][256] = {};
    for (uint64_t key : keys) {
        const uint32_t w = static_cast<uint32_t>(key >> 32);
        ++counts[0][w & 255u];
        ++counts[1][(w >> 8) & 255u];
        ++counts[2][(w >> 16) & 255u];
        ++counts[3][w >> 24];
    }
    spare.resize(n);
    uint64_t* from = keys.data();
    uint64_t* to = spare.data();
    const uint32_t first = static_cast<uint32_t>(keys[0] >> 32);
    for (int d = 0; d < 4; ++d) {
        const int shift = 32 + 8 * d;
        // A byte that all keys share cannot change the order; values below 256 need one pass at
        // most.
        if (counts[d][(first >> (8 * d)) & 255u] == n)
            continue;
        uint32_t offset[256];
        uint32_t sum = 0;
        for (int b = 0; b < 256; ++b) {
            offset[b] = sum;
            sum += counts[d][b];
        }
        for (std::size_t i = 0; i < n; ++i) {
            const uint64_t key = from[i];
            to[offset[(key >> shift) & 255u]++] = key;
        }
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in `spare`.
    if (from != keys.data())
        std::copy(from, from + n, keys.data());
}
