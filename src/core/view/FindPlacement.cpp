// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/FindPlacement.h"

#include <algorithm>

namespace {
// Works out how far a rectangle must move to come out from under another. HM_MoveClearOf cuts the
// client area into four strips around the cover, ranks them by whether they hold the target and
// then by Area, and takes one offset per axis from the winner. Overlap compares strictly, so
// rectangles that merely share an edge cause no move.
bool Overlap(const HM_Rect& a, const HM_Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// An inverted side counts as 0, and the product is taken in 64 bits so that large sides don't
// overflow.
int64_t Area(const HM_Rect& r) { return int64_t{std::max(r.right - r.left, 0)} * std::max(r.bottom - r.top, 0); }
}  // namespace

HM_Point HM_MoveClearOf(const HM_Rect& client, const HM_Rect& cover, const HM_Rect& target)
{
    if (!Overlap(cover, target) || !Overlap(cover, client))
        return {0, 0};
    const HM_Rect parts[] = {
        {client.left, client.top, std::max(client.left, cover.left), client.bottom},     // left of it
        {std::min(client.right, cover.right), client.top, client.right, client.bottom},  // right of it
        {client.left, client.top, client.right, std::max(client.top, cover.top)},        // above
        {client.left, std::min(client.bottom, cover.bottom), client.right, client.bottom},  // below
    };
    const int32_t w = target.right - target.left, h = target.bottom - target.top;
    int best = -1;
    bool bestHolds = false;
    for (int i = 0; i < 4; ++i) {
        const HM_Rect& part = parts[i];
        const bool holds = part.right - part.left >= w && part.bottom - part.top >= h;
        // A part that holds the target beats one that doesn't; between equals the larger wins, and
        // on a tie the earlier one stays.
        if (best < 0 || (holds && !bestHolds) || (holds == bestHolds && Area(part) > Area(parts[best]))) {
            best = i;
            bestHolds = holds;
        }
    }
    const HM_Rect& part = parts[best];
    if (Area(part) == 0)
        return {0, 0};
    // Across the cover's side to the middle of the part; along it only as far as needed to lie
    // inside the part.
    auto middle = [](int32_t low, int32_t high, int32_t from, int32_t to) { return (low + high) / 2 - (from + to) / 2; };
    auto within = [](int32_t low, int32_t high, int32_t from, int32_t to) {
        // A target longer than the part is lined up with its low end.
        if (to - from > high - low || from < low)
            return low - from;
        return to > high ? high - to : 0;
    };
    // Relies on the order of parts: 0 and 1 lie beside the cover.
    const bool beside = best < 2;
    return {beside ? middle(part.left, part.right, target.left, target.right)
                   : within(part.left, part.right, target.left, target.right),
            beside ? within(part.top, part.bottom, target.top, target.bottom)
                   : middle(part.top, part.bottom, target.top, target.bottom)};
}
