// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/NavigatorGeometry.h"

#include <algorithm>
#include <cstdlib>

// Keeps small rectangles visible and inside a client area: HM_GrowToAtLeast enlarges one and
// passes it to HM_ShiftRectInto, which moves it on each axis separately.
HM_Rect HM_ShiftRectInto(HM_Rect r, HM_Rect client)
{
    r.NormalizeRect();
    client.NormalizeRect();
    if (r.left < client.left)
        r.OffsetRect(client.left - r.left, 0);
    else if (r.right > client.right)
        r.OffsetRect(client.right - r.right, 0);
    if (r.top < client.top)
        r.OffsetRect(0, client.top - r.top);
    else if (r.bottom > client.bottom)
        r.OffsetRect(0, client.bottom - r.bottom);
    return r;
}

HM_Point HM_UpperLeftOf(const HM_Rect& r)
{
    // Compares magnitudes but returns the signed value: -300 and -100 give -100.
    auto nearer = [](int32_t a, int32_t b) { return std::abs(a) <= std::abs(b) ? a : b; };
    return {nearer(r.left, r.right), nearer(r.top, r.bottom)};
}

HM_Rect HM_GrowToAtLeast(HM_Rect r, int32_t minimum, HM_Rect client)
{
    r.NormalizeRect();
    auto grow = [minimum](int32_t& low, int32_t& high) {
        const int32_t missing = minimum - (high - low);
        if (missing <= 0)
            return;
        // An odd remainder goes to the high side: 3 to 6 with a minimum of 8 becomes 1 to 9.
        low -= missing / 2;
        high = low + minimum;
    };
    grow(r.left, r.right);
    grow(r.top, r.bottom);
    return HM_ShiftRectInto(r, client);
}
