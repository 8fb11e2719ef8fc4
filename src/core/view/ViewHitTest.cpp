// SPDX-License-Identifier: GPL-3.0-or-later
// Hit testing and the selection of the diagram view.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "view/CHarrisMatrixViewCore.h"
#include "view/NodeKind.h"

// Finds the object drawn at a point and keeps the selection. HitTest tries the nodes of the
// point's level first and then, if asked, nearby segments through SegmentHit; SelectObjectNow
// accepts the kinds of object it returns. The selecting methods share state: m_pSelectedStratum
// alone stands for a single stratum, while SelectStrata fills m_selectedStrata only for two or
// more, with m_pSelectedStratum as one of them.
CObject* CHarrisMatrixViewCore::HitTest(HM_Point p, bool withSegments) const
{
    const HM_Cell cell = CellAt(p);
    const int32_t l = cell.level;
    const int64_t depth = std::abs(int64_t(p.y)) - BandTop(l);
    const int32_t H = BandHeight(l);
    // Half the difference between band and row height, rounded down even when negative: a band of
    // 20 and a row of 23 give -2, where plain division would give -1.
    const int32_t m = (H - m_nRowHeight) >= 0 ? (H - m_nRowHeight) / 2 : -((m_nRowHeight - H + 1) / 2);
    const auto& index = m_pDoc->m_levelIndex;

    if (depth >= m && depth <= H - m && l >= 0 && static_cast<std::size_t>(l) < index.size()) {
        const uint32_t W = static_cast<uint32_t>(m_nPositionWidth);
        const int64_t q = static_cast<uint32_t>(p.x) / W;
        const uint32_t r = static_cast<uint32_t>(p.x) % W;
        for (HMCObject* node : index[l]) {
            // Stopping here needs each level's nodes in ascending order of position. The extra 1
            // keeps the next position's node in play, since a node without width also reaches into
            // the position before its own.
            if (node->m_nPosition > q + 1)
                break;
            const int64_t s = node->m_nPosition;
            const int32_t w = node->GetWidth();
            // A node with width owns the positions s to s + w - 1. One without is hit around the
            // start of its position: with W = 40 and s = 5, from x = 184 to 212.
            if (w > 0) {
                if (s <= q && q <= s + w - 1)
                    return node;
            } else if ((s == q && r <= 0.3 * W) || (s == q + 1 && r >= 0.6 * W)) {
                return node;
            }
        }
    }
    if (!withSegments)
        return nullptr;

    // A segment with both ends within one level of l touches a node of levels l-1 … l+1; those
    // nodes give the candidates, so the test does not walk every segment of the diagram.
    std::vector<HMCSubRelation*> candidates;
    // A segment can be reached from both of its end nodes, so duplicates are dropped here.
    auto addSegment = [&candidates](HMCSubRelation* seg) {
        if (std::find(candidates.begin(), candidates.end(), seg) == candidates.end())
            candidates.push_back(seg);
    };
    for (int32_t level = l - 1; level <= l + 1; ++level) {
        if (level < 0 || static_cast<std::size_t>(level) >= index.size())
            continue;
        for (HMCObject* node : index[level]) {
            if (auto* dummy = dynamic_cast<HMCDummy*>(node)) {
                for (HMCSubRelation* seg : dummy->m_segments)
                    addSegment(seg);
            } else if (auto* s = dynamic_cast<HMCStratum*>(node)) {
                // A relation may run through many levels; only its segments that end at this
                // stratum are near enough to matter.
                for (const HMCRelation* rel : s->m_earlierRelations)
                    for (HMCSubRelation* seg : rel->m_segments)
                        if (seg->m_pFrom == s || seg->m_pTo == s)
                            addSegment(seg);
                for (const HMCRelation* rel : s->m_laterRelations)
                    for (HMCSubRelation* seg : rel->m_segments)
                        if (seg->m_pFrom == s || seg->m_pTo == s)
                            addSegment(seg);
            }
        }
    }
    std::vector<HMCSubRelation*> hits;
    for (HMCSubRelation* seg : candidates)
        if (SegmentHit(seg, p, l))
            hits.push_back(seg);
    if (hits.size() <= 1)
        return hits.empty() ? nullptr : hits.front();
    // Several segments pass here: the first in the document's list wins.
    for (HMCSubRelation* seg : m_pDoc->m_segmentList)
        if (std::find(hits.begin(), hits.end(), seg) != hits.end())
            return seg;
    // Reached when none of the hits is in the document's list.
    return hits.front();
}

bool CHarrisMatrixViewCore::SegmentHit(const HMCSubRelation* seg, HM_Point p, int32_t l) const
{
    const int64_t x = p.x, y = p.y, tol = kHitTolerance;
    const HMCObject* u = seg->m_pFrom;
    const HMCObject* d = seg->m_pTo;
    // Also guarantees that both levels are near l, which is what lets HitTest collect candidates
    // from three levels only.
    if (!u || !d || std::abs(u->m_nLevel - l) > 1 || std::abs(d->m_nLevel - l) > 1)
        return false;
    // From here u is the upper end and d the lower one, whichever way the segment was stored.
    if (d->m_nLevel < u->m_nLevel)
        std::swap(u, d);
    const int64_t xu = AttachX(u), yu = BoxLower(u) + 1;
    const int64_t xd = AttachX(d), yd = BoxUpper(d);
    if (m_bOrthogonal && u->m_nLevel != d->m_nLevel) {
        const auto& tracks = m_pDoc->m_levelTracks;
        const int64_t n = static_cast<std::size_t>(u->m_nLevel) < tracks.size() ? tracks[u->m_nLevel] : 0;
        const int64_t k = seg->GetTrack();
        // The horizontal piece lies at track k of n, spaced evenly between the ends: yu = -100, yd
        // = -140, n = 3 and k = 1 give -110. A level without an entry in the track list counts as
        // n = 0.
        const int64_t yh = yu + k * (yd - yu) / (n + 1);
        const bool upperPiece = xu - tol <= x && x <= xu + tol && yh <= y && y <= yu;
        const bool across =
            std::min(xu, xd) - tol <= x && x <= std::max(xu, xd) + tol && yh - tol <= y && y <= yh + tol;
        const bool lowerPiece = xd - tol <= x && x <= xd + tol && yd <= y && y <= yh;
        return upperPiece || across || lowerPiece;
    }
    // A vertical line is tested by x alone, as the slope below would divide by zero.
    if (xu == xd)
        return xu - tol <= x && x < xu + tol;
    const double s = double(yu - yd) / double(xu - xd);
    // Height of the line at the point's x: from (0, -100) to (50, -200) the slope is -2, so x = 20
    // gives -140. The tolerance is then measured vertically.
    const int64_t yl = static_cast<int64_t>(yu - s * xu + s * x);
    return yl - tol <= y && y < yl + tol;
}

bool CHarrisMatrixViewCore::IsSelected(const HMCStratum* stratum) const
{
    return stratum && (stratum == m_pSelectedStratum || m_selectedStrata.count(const_cast<HMCStratum*>(stratum)));
}

std::size_t CHarrisMatrixViewCore::SelectedCount() const
{
    // An empty set means at most one stratum is selected, so the single pointer decides.
    return m_selectedStrata.empty() ? (m_pSelectedStratum ? 1 : 0) : m_selectedStrata.size();
}

std::vector<HMCStratum*> CHarrisMatrixViewCore::SelectedStrata() const
{
    if (m_selectedStrata.empty())
        return m_pSelectedStratum ? std::vector<HMCStratum*>{m_pSelectedStratum} : std::vector<HMCStratum*>{};
    std::vector<HMCStratum*> out;
    out.reserve(m_selectedStrata.size());
    // Walking the node list gives the result the document's order, which the unordered set can't
    // provide.
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node); s && m_selectedStrata.count(s))
            out.push_back(s);
    return out;
}

void CHarrisMatrixViewCore::SelectStrata(const std::vector<HMCStratum*>& strata, bool add)
{
    std::unordered_set<HMCStratum*> chosen;
    if (add) {
        // The set is empty while a single stratum is selected, so that stratum has to be added
        // from its pointer or it would be lost.
        chosen = m_selectedStrata;
        if (m_pSelectedStratum)
            chosen.insert(m_pSelectedStratum);
    }
    chosen.insert(strata.begin(), strata.end());
    m_pSelectedRelation = nullptr;
    m_selectedStrata.clear();
    // One stratum or none is kept in the pointer alone, with the set left empty; SelectedCount and
    // SelectedStrata rely on this.
    if (chosen.size() <= 1) {
        m_pSelectedStratum = chosen.empty() ? nullptr : *chosen.begin();
        return;
    }
    // The current main stratum stays if it is still chosen; otherwise the first one passed in
    // takes over.
    if (!m_pSelectedStratum || !chosen.count(m_pSelectedStratum))
        m_pSelectedStratum = strata.empty() ? *chosen.begin() : strata.front();
    m_selectedStrata = std::move(chosen);
}

void CHarrisMatrixViewCore::ToggleSelected(HMCStratum* stratum)
{
    std::vector<HMCStratum*> now = SelectedStrata();
    auto it = std::find(now.begin(), now.end(), stratum);
    if (it == now.end()) {
        SelectStrata({stratum}, true);
        // SelectStrata keeps an earlier main stratum, so the newly added one is made the main one
        // afterwards.
        m_pSelectedStratum = stratum;
        return;
    }
    now.erase(it);
    if (m_pSelectedStratum == stratum)
        m_pSelectedStratum = nullptr;
    // Goes through SelectStrata so that a shrinking selection collapses properly: removing B from
    // A and B leaves A in the pointer and an empty set.
    SelectStrata(now, false);
}

std::vector<HMCStratum*> CHarrisMatrixViewCore::StrataTouching(HM_Rect band) const
{
    band.NormalizeRect();
    std::vector<HMCStratum*> out;
    // Only the levels the band reaches: the depth of a level band grows with its index.
    const HM_Cell upper = CellAt({band.left, band.bottom}), lower = CellAt({band.left, band.top});
    const auto& index = m_pDoc->m_levelIndex;
    // Points above the first level or below the last are cut to the levels that exist.
    for (int32_t level = std::max(upper.level, 0); level <= lower.level && level < static_cast<int32_t>(index.size());
         ++level)
        for (HMCObject* node : index[static_cast<std::size_t>(level)]) {
            if (HM_AsDummy(node))
                continue;
            auto* s = dynamic_cast<HMCStratum*>(node);
            if (!s)
                continue;
            HM_Rect box = NodeRect(s);
            box.NormalizeRect();
            // Comparisons include equality, so a box that just meets the band's edge counts as
            // touched.
            if (box.left <= band.right && band.left <= box.right && box.top <= band.bottom && band.top <= box.bottom)
                out.push_back(s);
        }
    return out;
}

// Ends the old selection before starting the new one, redrawing both on the way if there is a dc;
// without one only the state changes. A null object simply clears the selection.
void CHarrisMatrixViewCore::SelectObjectNow(CObject* object, CDrawingContext* dc)
{
    // A single click selects one object: a selection of many ends.
    m_selectedStrata.clear();
    if (dc) {
        dc->SaveDC();
        dc->SelectFont(m_labelFont);
        dc->SetBkMode(HM_TRANSPARENT);
    }
    // Marked strata are drawn plain before the new selection is drawn, so that a stratum in both
    // ends up highlighted.
    if (dc)
        for (const HMCStratum* marked : m_markedStrata)
            DrawStratum(*dc, marked, false);
    m_markedStrata.clear();
    if (m_pSelectedStratum) {
        if (dc)
            DrawStratum(*dc, m_pSelectedStratum, false);
        m_pSelectedStratum = nullptr;
    } else if (m_pSelectedRelation) {
        if (dc)
            DrawRelation(*dc, m_pSelectedRelation, false);
        m_pSelectedRelation = nullptr;
    }

    HMCRelation* relation = nullptr;
    if (HMCStratum* s = dynamic_cast<HMCStratum*>(object)) {
        if (dc)
            DrawStratum(*dc, s, true);
        m_pSelectedStratum = s;
    } else if (HMCDummy* d = dynamic_cast<HMCDummy*>(object)) {
        // A dummy stands for its relation only if its first segment belongs to exactly one; with a
        // shared segment the choice would be ambiguous, so nothing is selected.
        if (!d->m_segments.empty() && d->m_segments.front()->m_relations.size() == 1)
            relation = d->m_segments.front()->m_relations.front();
    } else if (HMCSubRelation* seg = dynamic_cast<HMCSubRelation*>(object)) {
        if (seg->m_relations.size() == 1)
            relation = seg->m_relations.front();
    }
    if (relation) {
        if (dc)
            DrawRelation(*dc, relation, true);
        m_pSelectedRelation = relation;
    }
    // Undoes the font and background mode set above, matching the SaveDC made under the same
    // condition.
    if (dc)
        dc->RestoreDC(-1);
}
