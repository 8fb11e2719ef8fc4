// SPDX-License-Identifier: GPL-3.0-or-later
// The line of a relation as the view draws it, for the graph formats: its segments joined through
// the strokes of its dummies, bends included.
#include <algorithm>
#include <cstdlib>

#include "document/CHarrisMatrixDoc.h"
#include "io/GraphExport.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
constexpr double kPointsPerUnit = 72.0 / 1000.0;

// Whether `b` only continues the line from `a` to `c` (a bend or a turn back stays).
bool Straight(const HM_Point& a, const HM_Point& b, const HM_Point& c)
{
    const int64_t ux = int64_t(b.x) - a.x, uy = int64_t(b.y) - a.y;
    const int64_t vx = int64_t(c.x) - b.x, vy = int64_t(c.y) - b.y;
    return ux * vy - uy * vx == 0 && ux * vx + uy * vy > 0;
}

// The drawn points from the later stratum to the earlier one; empty when the route is broken.
std::vector<HM_Point> Walk(const CHarrisMatrixViewCore& view, const HMCRelation* relation)
{
    const auto& segments = relation->m_segments;
    if (segments.empty() || !segments.front() || !segments.back())
        return {};
    // A route is stored from its upper end: from the earlier stratum once that was moved above.
    const HMCObject* at = relation->m_pLater;
    const bool fromFront = segments.front()->m_pFrom == at || segments.front()->m_pTo == at;
    std::vector<HM_Point> line;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const HMCSubRelation* seg = segments[fromFront ? k : segments.size() - 1 - k];
        if (!seg || !seg->m_pFrom || !seg->m_pTo || (seg->m_pFrom != at && seg->m_pTo != at))
            return {};
        const HMCObject* next = seg->m_pFrom == at ? seg->m_pTo : seg->m_pFrom;
        std::vector<HM_Point> points = view.SegmentPoints(seg, at, next);
        // A segment's points run downward, or left to right within a level.
        const bool atFirst =
            at->m_nLevel != next->m_nLevel ? at->m_nLevel < next->m_nLevel : at->m_nPosition < next->m_nPosition;
        if (!atFirst)
            std::reverse(points.begin(), points.end());
        // The gap from one segment's end to the next one's start is the dummy's stroke.
        for (const HM_Point& p : points)
            if (line.empty() || !(line.back() == p))
                line.push_back(p);
        at = next;
    }
    if (at != relation->m_pEarlier || line.empty())
        return {};
    // Boxes side by side that touch: the line has no length, and is drawn as nothing.
    if (line.size() == 1)
        line.push_back(line.front());
    std::vector<HM_Point> bends{line.front()};
    for (std::size_t i = 1; i + 1 < line.size(); ++i)
        if (!Straight(bends.back(), line[i], line[i + 1]))
            bends.push_back(line[i]);
    bends.push_back(line.back());
    return bends;
}
}  // namespace

HM_GraphRoute HM_GraphRouteOf(const CHarrisMatrixViewCore& view, const HMCRelation* relation)
{
    HM_GraphRoute route;
    const std::vector<HM_Point> line = Walk(view, relation);
    if (line.empty())
        return route;
    for (const HM_Point& p : line)
        route.points.push_back({p.x * kPointsPerUnit, p.y * kPointsPerUnit});
    if (view.m_bShowDirection) {
        // The direction box sits on the earlier stratum's box: above or below it, or beside it when
        // both share a level.
        const HM_Rect box = view.DirectionBoxRect(relation);
        const bool beside = relation->m_pLater->m_nLevel == relation->m_pEarlier->m_nLevel;
        route.arrowDepth = std::abs(beside ? box.right - box.left : box.top - box.bottom) * kPointsPerUnit;
    }
    return route;
}
