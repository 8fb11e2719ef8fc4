// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/LayoutLevelHeights.h"

#include "document/CHarrisMatrixDoc.h"

namespace
{
// The crowding measure is the least angle, in radians, between two lines at a node of the level
// or between its outermost line and the horizontal. Below about 4.5° (0.08) lines that leave a
// box side by side merge into one at a low level, so the level gets the full height; below
// about 8.5° (0.15) they are still hard to tell apart and it gets half of the extra height. Wider
// angles read well at any height, and the level keeps the height it has, so that a height the
// user raised is not lowered again.
constexpr float kCrowdedAngle = 0.08f;
constexpr float kTightAngle = 0.15f;
}  // namespace

void HM_SetLevelHeights(CHarrisMatrixDoc& doc, const std::function<float(int32_t)>& crowding)
{
    const int32_t minHeight = doc.m_properties.m_nMinLevelHeight;
    const int32_t maxHeight = doc.m_properties.m_nMaxLevelHeight;
    for (int32_t i = 0; i < doc.m_nLevels; ++i) {
        if (minHeight == maxHeight) {
            doc.m_levelHeights[i] = minHeight;
            continue;
        }
        float a = crowding(i);
        if (a < kCrowdedAngle)
            doc.m_levelHeights[i] = maxHeight;
        else if (a < kTightAngle)
            doc.m_levelHeights[i] = minHeight + (maxHeight - minHeight) / 2;
    }
}
