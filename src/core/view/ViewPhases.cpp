// SPDX-License-Identifier: GPL-3.0-or-later
// The phases in the diagram: a light band behind each phase's levels and a column with each
// phase's name, period and dating at the left edge.
#include <algorithm>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"
#include "view/CHarrisMatrixViewCore.h"

// Finds the first and last level of each phase in one walk over the nodes, then keeps just the
// phases that reach a shown level. The result follows the order of m_phases, not of the levels,
// and spans may overlap when phases share levels.
std::vector<CHarrisMatrixViewCore::PhaseSpan> CHarrisMatrixViewCore::PhaseSpans() const
{
    std::vector<PhaseSpan> spans;
    const std::vector<HM_Phase>& phases = m_pDoc->m_phases;
    if (phases.empty())
        return spans;
    std::unordered_map<int32_t, std::size_t> byId;
    // emplace keeps an existing entry, so with a duplicate id the first phase in the list gets the
    // strata.
    for (std::size_t i = 0; i < phases.size(); ++i)
        byId.emplace(phases[i].m_nId, i);
    // The empty span starts inverted, so the first stratum sets both ends; a last of -1 still
    // marks a phase without strata below.
    std::vector<PhaseSpan> all(phases.size(), PhaseSpan{0, INT32_MAX, -1});
    for (const HMCObject* node : m_pDoc->m_nodeList) {
        auto* s = dynamic_cast<const HMCStratum*>(node);
        // Phase 0 means that the stratum belongs to no phase.
        if (!s || !s->m_nPhase)
            continue;
        auto it = byId.find(s->m_nPhase);
        if (it == byId.end())
            continue;
        PhaseSpan& span = all[it->second];
        span.first = std::min(span.first, s->m_nLevel);
        span.last = std::max(span.last, s->m_nLevel);
    }
    const int32_t levels = LevelCount();
    // Levels are clamped to the shown ones: with 5 levels, a span 3 to 7 becomes 3 to 4, and one
    // starting at 5 is dropped. The index i is stored because skipped phases shift positions in
    // the result.
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].last >= 0 && all[i].first < levels)
            spans.push_back({i, std::max(all[i].first, 0), std::min(all[i].last, levels - 1)});
    return spans;
}

// Walks all nodes again whenever phases are switched on; nothing is cached.
bool CHarrisMatrixViewCore::ShowsPhases() const { return m_bShowPhases && !PhaseSpans().empty(); }

int32_t CHarrisMatrixViewCore::PhaseColumnWidth() const
{
    // Measured in the label font's average character: the name in that font, period and dating
    // in the small one (0.7 of its height), with some room for wide letters and a margin.
    double widest = 0;
    for (const HM_Phase& p : m_pDoc->m_phases)
        widest = std::max({widest, 1.1 * p.m_strName.size(), 0.8 * p.m_strPeriod.size(), 0.8 * p.m_strDating.size()});
    // A 10-character name counts 11 and a 15-character period 12, giving 14 position widths; the
    // cap at 40 limits the column to 42, and longer texts are clipped when drawn.
    return static_cast<int32_t>((std::min(widest, 40.0) + 2) * m_nPositionWidth);
}

HM_COLORREF CHarrisMatrixViewCore::PhaseBandColor(const HM_Phase& phase, double strength) const
{
    const HM_COLORREF bk = m_colors[HMCLR_BACKGROUND];
    // Strength 0 gives the background and 1 the phase colour; 0 over 255 at 0.22 gives 199. Adding
    // 0.5 rounds, as the cast truncates.
    auto mix = [strength](int c, int b) { return static_cast<int>(b + (c - b) * strength + 0.5); };
    return HM_RGB(mix(HM_GetRValue(phase.m_crColor), HM_GetRValue(bk)),
                  mix(HM_GetGValue(phase.m_crColor), HM_GetGValue(bk)),
                  mix(HM_GetBValue(phase.m_crColor), HM_GetBValue(bk)));
}

void CHarrisMatrixViewCore::DrawPhaseBands(CDrawingContext& dc, const HM_Rect& area, const std::vector<PhaseSpan>& spans)
{
    for (const PhaseSpan& span : spans) {
        const int32_t top = -BandTop(span.first);
        const int32_t bottom = -(BandTop(span.last) + BandHeight(span.last));
        // Heights run negative downwards, while the normalized area has its smaller y in top. A
        // band from -50 to -300 in an area from -100 to -500 is thus cut to -100 to -300; one
        // wholly outside comes out inverted and is skipped.
        const HM_Rect band{area.left, std::min(top, area.bottom), area.right, std::max(bottom, area.top)};
        if (band.top > band.bottom)
            dc.FillSolidRect(band, PhaseBandColor(m_pDoc->m_phases[span.phase], 0.22));
    }
}

void CHarrisMatrixViewCore::DrawPhaseColumn(CDrawingContext& dc, int32_t left, const std::vector<PhaseSpan>& spans)
{
    const int32_t width = PhaseColumnWidth();
    const int32_t W = m_nPositionWidth, F = m_nFontHeight;
    dc.SetBkMode(HM_TRANSPARENT);
    dc.SetTextAlign(HM_TA_LEFT | HM_TA_TOP);
    dc.SetTextColor(m_colors[HMCLR_LABEL]);
    for (const PhaseSpan& span : spans) {
        const HM_Phase& phase = m_pDoc->m_phases[span.phase];
        const int32_t top = -BandTop(span.first);
        const int32_t bottom = -(BandTop(span.last) + BandHeight(span.last));
        const HM_Rect cell{left, top, left + width, bottom};
        dc.FillSolidRect(cell, PhaseBandColor(phase, 0.45));
        // A line in the phase's own colour marks where the band begins.
        dc.FillSolidRect({left, top, left + width, top - std::max(F / 12, 1)}, phase.m_crColor);
        const HM_Rect clip{left + W / 4, top, left + width - W / 4, bottom};
        // Cell and line are already painted, so a miniature still shows the phases by colour.
        if (m_bLabelsTooSmall)
            continue;
        // With F = 120 the name starts 20 below the top, the period 152 and the dating 248; an
        // empty period lets the dating move up.
        int32_t y = top - F / 6;
        dc.SelectFont(m_labelFont);
        dc.ExtTextOut(left + W / 2, y, HM_ETO_CLIPPED, &clip, phase.m_strName);
        y -= static_cast<int32_t>(1.1 * F);
        dc.SelectFont(m_smallFont);
        for (const std::string* text : {&phase.m_strPeriod, &phase.m_strDating})
            if (!text->empty()) {
                dc.ExtTextOut(left + W / 2, y, HM_ETO_CLIPPED, &clip, *text);
                y -= static_cast<int32_t>(0.8 * F);
            }
    }
    dc.SelectFont(m_labelFont);
}
