// SPDX-License-Identifier: GPL-3.0-or-later
// Painting of the diagram through a drawing context.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "view/CHarrisMatrixViewCore.h"
#include "view/NodeKind.h"
#include "view/PaintProgress.h"

namespace {
// Fewest device pixels from one grid dot to the next.
constexpr int32_t kMinGridDotSpacing = 4;

struct Area {
    int32_t xMin, xMax, yMin, yMax;
    // Whether a box (any corner order) can leave a mark in the area, with `margin` for the pen.
    bool Touches(const HM_Rect& r, int32_t margin) const
    {
        return std::max(r.left, r.right) + margin >= xMin && std::min(r.left, r.right) - margin <= xMax &&
               std::max(r.top, r.bottom) + margin >= yMin && std::min(r.top, r.bottom) - margin <= yMax;
    }
};

HM_Rect BoundsOf(const HM_Point* pts, int n)
{
    HM_Rect r{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (int i = 1; i < n; ++i) {
        const HM_Point& p = pts[i];
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::min(r.top, p.y);
        r.bottom = std::max(r.bottom, p.y);
    }
    return r;
}
}  // namespace

void CHarrisMatrixViewCore::OnDraw(CDrawingContext& dc)
{
    const bool printing = m_bPrinting || dc.IsPrinting();
    HM_Rect area = (m_bPrinting && HM_GetApp().m_bExporting) ? DiagramExtent() : dc.GetClipBox();
    area.NormalizeRect();
    const Area a{area.left, area.right, area.top, area.bottom};
    // Segments and direction boxes outside the area leave no mark; skipping them keeps the cost
    // of a viewport independent of the diagram's size. Two device pixels cover the pen.
    const int32_t margin = 2 * dc.DevicePixelHeight();

    dc.SaveDC();
    dc.FillSolidRect(area, m_colors[HMCLR_BACKGROUND]);
    // A drawing beyond what a device holds is not drawn at all: its places would not fit the
    // device's coordinates. Whoever asked for it says so.
    if (!m_bFits) {
        dc.RestoreDC(-1);
        return;
    }
    // In the navigator's miniature labels shrink to a few pixels: shaping thousands of texts
    // nobody can read would make the miniature of a large diagram slow to draw.
    m_bLabelsTooSmall = m_bFitToNavigator && std::abs(dc.LPtoDP(HM_Point{0, m_nFontHeight}).y -
                                                      dc.LPtoDP(HM_Point{0, 0}).y) < kMinLabelPixels;

    const std::vector<PhaseSpan> phaseSpans = m_bShowPhases ? PhaseSpans() : std::vector<PhaseSpan>();
    DrawPhaseBands(dc, area, phaseSpans);

    const int32_t n = LevelCount();
    const int32_t W = m_nPositionWidth;
    if (m_bShowGrid && !printing && !m_bFitToNavigator && n >= 2) {
        // Zoomed far out, dots one column or one level apart would touch and fuse into grey bars:
        // keep every k-th column and only borders far enough below the last one kept. Both follow
        // from the zoom alone, so the dots stay put while scrolling.
        const HM_Point origin = dc.DPtoLP(HM_Point{0, 0});
        const HM_Point apart = dc.DPtoLP(HM_Point{kMinGridDotSpacing, kMinGridDotSpacing});
        const int64_t minDx = std::abs(int64_t(apart.x) - origin.x), minDy = std::abs(int64_t(apart.y) - origin.y);
        const int64_t step = int64_t(W) * std::max<int64_t>(1, (minDx + W - 1) / W);
        const int64_t xStart = step * (static_cast<uint32_t>(a.xMin) / static_cast<uint64_t>(step));
        std::vector<HM_Point> row;
        int64_t lastKept = std::numeric_limits<int64_t>::min() / 2;
        for (int32_t i = 1; i < n; ++i) {
            if (m_bandTops[i] >= -int64_t(a.yMin))
                break;
            if (m_bandTops[i] - lastKept < minDy)
                continue;
            lastKept = m_bandTops[i];
            const int32_t y = -m_bandTops[i];
            if (y > a.yMax)
                continue;  // above the area: clipped anyway
            row.clear();
            for (int64_t x = xStart; x <= a.xMax; x += step)
                row.push_back({static_cast<int32_t>(x), y});
            dc.SetPixels(row.data(), static_cast<int>(row.size()), m_colors[HMCLR_GRID]);
        }
    }

    dc.SelectFont(m_labelFont);
    dc.SetBkMode(HM_TRANSPARENT);
    dc.SetTextColor(m_colors[HMCLR_LABEL]);

    // The run of nodes on the visible levels.
    const NodeRun run = NodeRunOf(area);
    const int32_t first = run.first, last = run.last;
    const PtrList<HMCObject>::POSITION runStart = run.start, runEnd = run.end;
    const auto& index = m_pDoc->m_levelIndex;

    dc.SelectPen({HM_PS_SOLID, 1, m_colors[HMCLR_STRATUM]});
    dc.SelectBrush({false, m_colors[HMCLR_STRATUM_BK]});
    // Nodes of the visible levels that lie left or right of the area leave no mark either.
    const LevelRange visible{runStart, runEnd};
    for (const HMCObject* node : visible) {
        if (!HM_AsDummy(node))
            if (const HMCStratum* s = dynamic_cast<const HMCStratum*>(node))
                if (a.Touches(NodeRect(s), margin))
                    DrawStratum(dc, s, (IsSelected(s) || IsMarked(s)) && !m_bPrinting);
        if (m_pProgress)
            m_pProgress->Tick();
    }

    dc.SelectPen({HM_PS_SOLID, 1, m_colors[HMCLR_RELATION]});
    for (const HMCObject* node : visible) {
        if (HM_AsDummy(node) && a.Touches(NodeRect(node), margin))
            DrawDummy(dc, node);
        if (m_pProgress)
            m_pProgress->Tick();
    }

    auto drawSegment = [&](const HMCSubRelation* seg) {
        const HMCObject* from = seg->m_pFrom;
        const HMCObject* to = seg->m_pTo;
        if (!from || !to)
            return;
        if (runStart && ((from->m_nLevel < first && to->m_nLevel < first) ||
                         (from->m_nLevel > last && to->m_nLevel > last)))
            return;
        HM_Point pts[4];
        const int count = SegmentPointsInto(seg, from, to, pts);
        if (a.Touches(BoundsOf(pts, count), margin))
            dc.Polyline(pts, count);
    };
    if (m_bLongSegments) {
        for (const HMCSubRelation* seg : m_pDoc->m_segmentList) {
            drawSegment(seg);
            if (m_pProgress)
                m_pProgress->Tick();
        }
    } else {
        // Every segment joins neighbouring levels (or two nodes of one level): those that can
        // reach the area have their upper end on levels first-1 … last, each drawn from there.
        const int32_t lo = std::max(first - 1, 0);
        const int32_t hi = std::min(last, static_cast<int32_t>(index.size()) - 1);
        auto isUpperEnd = [](const HMCObject* node, const HMCSubRelation* seg) {
            const HMCObject* other = seg->m_pFrom == node ? seg->m_pTo : seg->m_pFrom;
            return other && (other->m_nLevel > node->m_nLevel ||
                             (other->m_nLevel == node->m_nLevel && seg->m_pFrom == node));
        };
        for (int32_t l = lo; l <= hi; ++l)
            for (const HMCObject* node : index[l]) {
                if (const HMCDummy* d = HM_AsDummy(node)) {
                    for (const HMCSubRelation* seg : d->m_segments)
                        if (isUpperEnd(d, seg))
                            drawSegment(seg);
                } else if (const HMCStratum* st = dynamic_cast<const HMCStratum*>(node)) {
                    for (const auto* rels : {&st->m_earlierRelations, &st->m_laterRelations})
                        for (const HMCRelation* rel : *rels)
                            for (const HMCSubRelation* seg : rel->m_segments)
                                // A segment shared by merged relations is drawn for the first.
                                if ((seg->m_pFrom == st || seg->m_pTo == st) && seg->m_relations.front() == rel &&
                                    isUpperEnd(st, seg))
                                    drawSegment(seg);
                }
                if (m_pProgress)
                    m_pProgress->Tick();
            }
    }

    // A direction box lies at the earlier end of its relation, within that stratum's band or
    // reaching at most into the next one: only strata of the visible levels and their neighbours
    // can have one in the area.
    if (m_bShowDirection) {
        const int32_t lo = std::max(first - 1, 0);
        const int32_t hi = std::min(last + 1, static_cast<int32_t>(index.size()) - 1);
        for (int32_t l = lo; l <= hi; ++l)
            for (const HMCObject* node : index[l]) {
                if (const HMCStratum* e = HM_AsDummy(node) ? nullptr : dynamic_cast<const HMCStratum*>(node))
                    for (const HMCRelation* rel : e->m_laterRelations)
                        if (!rel->m_segments.empty() && a.Touches(DirectionBoxRect(rel), margin))
                            DrawDirectionBox(dc, rel, false);
                if (m_pProgress)
                    m_pProgress->Tick();
            }
    }

    if (m_pSelectedRelation && !printing && !m_bFitToNavigator)
        DrawRelation(dc, m_pSelectedRelation, true);

    // On paper and in pictures the column stands left of the diagram; on screen it stays at the
    // window's left edge while the diagram scrolls under it.
    if (!phaseSpans.empty()) {
        const bool onScreen = !printing && !m_bFitToNavigator && m_nPhaseColumnLeft != INT32_MIN;
        DrawPhaseColumn(dc, onScreen ? m_nPhaseColumnLeft : printing ? DiagramExtent().left : 0, phaseSpans);
    }

    dc.RestoreDC(-1);
}

uint64_t CHarrisMatrixViewCore::PaintTicks() const
{
    // Strata and dummies are passes over the nodes; segments are drawn from their nodes unless
    // some skip a level; direction boxes are found from the nodes again.
    const uint64_t nodes = m_pDoc->m_nodeList.GetCount();
    return 2 * nodes + (m_bLongSegments ? m_pDoc->m_segmentList.GetCount() : nodes) + (m_bShowDirection ? nodes : 0);
}

CHarrisMatrixViewCore::NodeRun CHarrisMatrixViewCore::NodeRunOf(const HM_Rect& area) const
{
    NodeRun run;
    run.first = CellAt({area.left, area.bottom}).level;
    run.last = std::max(CellAt({area.right, area.top}).level, run.first);
    const auto& index = m_pDoc->m_levelIndex;
    for (int32_t l = run.first; l <= run.last && l < static_cast<int32_t>(index.size()); ++l) {
        if (!index[l].first)
            continue;
        if (!run.start)
            run.start = index[l].first;
        run.end = index[l].last;
    }
    return run;
}

void CHarrisMatrixViewCore::DrawLabel(CDrawingContext& dc, const std::string& text, int32_t left, int32_t right,
                                      int32_t yU, int32_t yL, int32_t baseOffset)
{
    if (m_bLabelsTooSmall)
        return;
    HM_Rect clip{left + 10, yU - 10, right - 10, yL + 10};
    dc.ExtTextOut((left + right) / 2, yL + baseOffset, HM_ETO_CLIPPED, &clip, text);
}

void CHarrisMatrixViewCore::DrawStratum(CDrawingContext& dc, const HMCStratum* stratum, bool selected)
{
    const bool surface = stratum->m_nKind == 1;
    int pen, brush, text;
    if (surface)
        pen = selected ? HMCLR_SURFACE_SEL : HMCLR_SURFACE, brush = selected ? HMCLR_SURFACE_BK_SEL : HMCLR_SURFACE_BK,
        text = selected ? HMCLR_SURFACE_LABEL_SEL : HMCLR_SURFACE_LABEL;
    else
        pen = selected ? HMCLR_STRATUM_SEL : HMCLR_STRATUM, brush = selected ? HMCLR_STRATUM_BK_SEL : HMCLR_STRATUM_BK,
        text = selected ? HMCLR_LABEL_SEL : HMCLR_LABEL;
    const HM_COLORREF groupColor = m_colors[selected ? HMCLR_GROUP_SEL : HMCLR_GROUP];

    HM_Pen oldPen = dc.SelectPen({HM_PS_SOLID, 1, m_colors[pen]});
    HM_Brush oldBrush = dc.SelectBrush({false, m_colors[brush]});
    HM_COLORREF oldText = dc.SetTextColor(m_colors[text]);

    const HM_Rect box = NodeRect(stratum);
    const int32_t yU = box.top, yL = box.bottom;
    const int32_t cw = HM_MulDiv(box.Width(), stratum->m_nRoundX, 100);
    const int32_t ch = HM_MulDiv(m_nRowHeight, stratum->m_nRoundY, 100);
    if (stratum->m_nKind == 0)
        dc.RoundRect(box, cw, ch);
    else if (surface)
        dc.Ellipse(box);

    dc.SetTextAlign(HM_TA_CENTER | HM_TA_BOTTOM);
    const int32_t F = m_nFontHeight;
    const std::string label = m_bLabelsTooSmall ? std::string() : stratum->GetJoinedLabel();
    const HMCConRelation* group = stratum->m_pConRelation;
    if (!group || !m_bShowRelationNumbers) {
        DrawLabel(dc, label, box.left, box.right, yU, yL, static_cast<int32_t>(0.2 * F));
    } else {
        const int32_t split = box.right - 2 * m_nPositionWidth;
        DrawLabel(dc, label, box.left, split, yU, yL, static_cast<int32_t>(0.2 * F));

        int32_t top = yU;
        int32_t bottom = yL + dc.DevicePixelHeight();
        const int32_t halfW = cw / 2;
        if (halfW > 2 * m_nPositionWidth) {
            // The separator falls inside the rounded corner: end it on the corner arc.
            const double aa = halfW, bb = ch / 2, dx = halfW - 2 * m_nPositionWidth;
            const int32_t inset = ch / 2 - static_cast<int32_t>(std::sqrt((1.0 - dx * dx / (aa * aa)) * bb * bb));
            top -= inset;
            bottom += inset;
        }
        dc.MoveTo(split, top);
        dc.LineTo(split, bottom);

        dc.SelectFont(m_smallFont);
        dc.SetTextColor(groupColor);
        DrawLabel(dc, group->m_strName, split, box.right, yU, yL, static_cast<int32_t>(0.4 * F));
        dc.SelectFont(m_labelFont);
    }

    dc.SetTextColor(oldText);
    dc.SelectPen(oldPen);
    dc.SelectBrush(oldBrush);
}

void CHarrisMatrixViewCore::DrawDummy(CDrawingContext& dc, const HMCObject* dummy)
{
    const int32_t x = ColumnX(dummy->m_nPosition);
    const int32_t yU = BoxUpper(dummy);
    dc.MoveTo(x, yU);
    dc.LineTo(x, yU - m_nRowHeight);
}

std::vector<HM_Point> CHarrisMatrixViewCore::SegmentPoints(const HMCSubRelation* segment, const HMCObject* a,
                                                           const HMCObject* b) const
{
    HM_Point pts[4];
    int n = SegmentPointsInto(segment, a, b, pts);
    return std::vector<HM_Point>(pts, pts + n);
}

int CHarrisMatrixViewCore::SegmentPointsInto(const HMCSubRelation* segment, const HMCObject* a, const HMCObject* b,
                                             HM_Point* out) const
{
    if (!a || !b) {
        a = segment->m_pFrom;
        b = segment->m_pTo;
    }
    if (a->m_nLevel == b->m_nLevel) {
        if (a->m_nPosition > b->m_nPosition)
            std::swap(a, b);
        const int32_t l = a->m_nLevel;
        const int32_t y = -BandTop(l) - static_cast<int32_t>(BandHeight(l) * 0.5);
        out[0] = {ColumnX(int64_t{a->m_nPosition} + a->GetWidth()), y};
        out[1] = {ColumnX(b->m_nPosition), y};
        return 2;
    }
    const HMCObject* upper = a->m_nLevel < b->m_nLevel ? a : b;
    const HMCObject* lower = upper == a ? b : a;
    const HM_Point start{AttachX(upper), BoxLower(upper)};
    const HM_Point end{AttachX(lower), BoxUpper(lower)};
    out[0] = start;
    if (!m_bOrthogonal) {
        out[1] = end;
        return 2;
    }
    const auto& tracks = m_pDoc->m_levelTracks;
    const int64_t n = (upper->m_nLevel >= 0 && static_cast<std::size_t>(upper->m_nLevel) < tracks.size())
                          ? tracks[upper->m_nLevel]
                          : 0;
    const int64_t k = segment->GetTrack();
    const int32_t yH = start.y + static_cast<int32_t>(k * (int64_t(end.y) - start.y) / (n + 1));
    out[1] = {start.x, yH};
    out[2] = {end.x, yH};
    out[3] = end;
    return 4;
}

void CHarrisMatrixViewCore::DrawSegment(CDrawingContext& dc, const HMCSubRelation* segment, const HMCObject* a,
                                        const HMCObject* b)
{
    dc.Polyline(SegmentPoints(segment, a, b));
}

void CHarrisMatrixViewCore::DrawRelation(CDrawingContext& dc, const HMCRelation* relation, bool selected)
{
    HM_Pen old = dc.SelectPen({HM_PS_SOLID, 1, m_colors[selected ? HMCLR_RELATION_SEL : HMCLR_RELATION]});
    for (const HMCDummy* d : relation->m_dummies)
        DrawDummy(dc, d);
    for (const HMCSubRelation* seg : relation->m_segments)
        DrawSegment(dc, seg);
    dc.SelectPen(old);
    if (m_bShowDirection && !relation->m_segments.empty())
        DrawDirectionBox(dc, relation, selected);
}

HM_Rect CHarrisMatrixViewCore::DirectionBoxRect(const HMCRelation* relation) const
{
    const HMCStratum* e = relation->m_pEarlier;
    const HMCStratum* l = relation->m_pLater;
    const int32_t W = m_nPositionWidth;
    if (e->m_nLevel == l->m_nLevel) {
        const int32_t y = static_cast<int32_t>(-(BandHeight(e->m_nLevel) * 0.5 + BandTop(e->m_nLevel)));
        const int32_t width = 2 * W / 3;
        int32_t left, right;
        if (l->m_nPosition < e->m_nPosition) {
            right = ColumnX(e->m_nPosition);
            left = right - width;
        } else {
            left = ColumnX(int64_t{e->m_nPosition} + e->GetWidth());
            right = left + width;
        }
        return {left, y + W / 4, right, y - W / 4};
    }
    const int32_t x0 = AttachX(e) - W / 3, x1 = AttachX(e) + W / 3;
    if (e->m_nLevel > l->m_nLevel) {
        const int32_t yU = BoxUpper(e);
        return {x0, yU + 2 * W / 4, x1, yU};
    }
    const int32_t yL = BoxLower(e);
    return {x0, yL + 1, x1, yL + 1 - 2 * W / 4};
}

void CHarrisMatrixViewCore::DrawDirectionBox(CDrawingContext& dc, const HMCRelation* relation, bool selected)
{
    if (!m_bShowDirection)
        return;
    dc.FillSolidRect(DirectionBoxRect(relation), m_colors[selected ? HMCLR_RELATION_SEL : HMCLR_RELATION]);
}
