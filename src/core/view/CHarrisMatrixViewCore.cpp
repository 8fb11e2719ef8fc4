// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CHarrisMatrixViewCore.h"

#include <algorithm>
#include <cstdlib>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "view/NodeKind.h"

namespace {
// Rounds towards minus infinity, where the built-in division rounds towards zero: -3 / 2 gives -1
// with a remainder, the signs differ, and the result becomes -2. BoxUpper needs this when a band
// is lower than a row.
int32_t FloorDiv(int32_t a, int32_t b)
{
    int32_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}
}  // namespace

// Without a screen nothing can be measured yet. The level bands stay empty until InitialUpdate,
// and BandTop, BandHeight and CellAt count on at least one band.
CHarrisMatrixViewCore::CHarrisMatrixViewCore(CHarrisMatrixDoc* doc) : m_pDoc(doc)
{
    LoadColors(HM_GetApp());
    m_diagramFont = HM_GetApp().m_diagramFont;
}

void CHarrisMatrixViewCore::InitialUpdate(const HM_AppContext& settings, CDrawingContext& screen)
{
    LoadColors(settings);
    m_diagramFont = settings.m_diagramFont;
    // Derived from the diagram font set just above, and needed by RecalcMetrics below, so these
    // steps keep their order.
    m_nFontHeight = DefaultFontHeight();
    m_bShowGrid = settings.m_bGridDefault != 0;
    m_bShowDirection = settings.m_bDirectionDefault != 0;
    m_bOrthogonal = false;
    RecalcMetrics(screen);
    RescanSegments();
}

void CHarrisMatrixViewCore::LoadColors(const HM_AppContext& settings)
{
    std::copy(std::begin(settings.m_diagramColors), std::end(settings.m_diagramColors), m_colors);
}

void CHarrisMatrixViewCore::MakeFonts()
{
    m_labelFont = m_diagramFont;
    // A negative lfHeight asks for the height of the characters rather than of the whole cell, as
    // in a Windows LOGFONT.
    m_labelFont.lfHeight = -m_nFontHeight;
    m_smallFont = m_diagramFont;
    // The fraction is cut off: at a height of 139 the small font gets -97.
    m_smallFont.lfHeight = static_cast<int32_t>(-m_nFontHeight * 0.7);
}

void CHarrisMatrixViewCore::RecalcMetrics(CDrawingContext& screen)
{
    MakeFonts();
    // The mapping mode and font are changed only for measuring; RestoreDC gives the caller its
    // context back as it was.
    screen.SaveDC();
    screen.SetMapMode(HM_MM_HIENGLISH);
    screen.SelectFont(m_labelFont);
    HM_TextMetrics tm = screen.GetTextMetrics();
    screen.RestoreDC(-1);
    // A font too small to measure would leave zero-sized columns and rows, which the cell and hit
    // computations divide by.
    m_nPositionWidth = std::max(tm.tmAveCharWidth, 1);
    // Leaves room above and below the text: a text height of 139 makes a row of 194.
    m_nRowHeight = std::max(static_cast<int32_t>(tm.tmHeight * 1.4), 1);
    RebuildLevelBands(m_pDoc->m_nLevels);
}

void CHarrisMatrixViewCore::RebuildLevelBands(int32_t levels, int32_t positions)
{
    // At least one band exists even for a document without levels, because other methods read the
    // last band unconditionally.
    std::size_t n = static_cast<std::size_t>(std::max(levels, 1));
    m_bandHeights.resize(n);
    m_bandTops.resize(n);
    // Summed in 64 bits; tops and heights past the limit are held there (the drawing is then
    // refused), so that the bands stay ordered and every sum of two stays within 32 bits.
    int64_t top = 0;
    // With a row height of 200, levels of 2 and 3 rows get the tops 0 and 400 and the heights 400
    // and 600, and the sum ends at 1000. Levels the document has no height for take the minimum
    // height.
    for (std::size_t i = 0; i < n; ++i) {
        int32_t rows = i < m_pDoc->m_levelHeights.size() ? m_pDoc->m_levelHeights[i]
                                                          : m_pDoc->m_properties.m_nMinLevelHeight;
        const int64_t height = std::clamp<int64_t>(int64_t{rows} * m_nRowHeight, 0, kMaxExtent + 1);
        m_bandTops[i] = static_cast<int32_t>(std::min(top, kMaxExtent));
        m_bandHeights[i] = static_cast<int32_t>(std::min(height, kMaxExtent));
        // One past the limit is enough to show that the bands are too high. The sum stops there
        // and cannot overflow, however many levels follow.
        top = std::min(top + height, kMaxExtent + 1);
    }
    if (positions < 0)
        positions = m_pDoc->m_nPositions;
    // Kept before it is cut to the limit, since MeasureDrawing could not tell from m_totalSize
    // that the height was exceeded.
    m_nFullHeight = top;
    m_nGridColumns = positions;
    m_totalSize = {ColumnX(positions), static_cast<int32_t>(std::min(top, kMaxExtent))};
    MeasureDrawing();
}

void CHarrisMatrixViewCore::MeasureDrawing()
{
    // Boxes reach from their place to their right end; a place left of 0 counts by its distance.
    int64_t columns = std::max<int64_t>(m_nGridColumns, 0);
    for (const HMCObject* node : m_pDoc->m_nodeList)
        columns = std::max({columns, int64_t{node->m_nPosition} + node->GetWidth(), -int64_t{node->m_nPosition}});
    m_bFits = m_nFullHeight <= kMaxExtent && columns * m_nPositionWidth <= kMaxExtent;
}

int32_t CHarrisMatrixViewCore::ColumnX(int64_t column) const
{
    return static_cast<int32_t>(std::clamp(column * m_nPositionWidth, -kMaxExtent, kMaxExtent));
}

bool CHarrisMatrixViewCore::ZoomIn(CDrawingContext& screen)
{
    if (!CanZoomIn())
        return false;
    // Only the change from fitting to not fitting is refused; a drawing that was already too large
    // may still be enlarged.
    const bool fitted = m_bFits;
    m_nFontHeight += kZoomStep;
    RecalcMetrics(screen);
    // A step that would make a drawing that fitted too large to show is not taken.
    if (fitted && !m_bFits) {
        // The metrics and bands were already rebuilt for the larger font, so putting back the
        // height alone would leave them wrong.
        m_nFontHeight -= kZoomStep;
        RecalcMetrics(screen);
        return false;
    }
    return true;
}

bool CHarrisMatrixViewCore::ZoomOut(CDrawingContext& screen)
{
    if (!CanZoomOut())
        return false;
    m_nFontHeight -= kZoomStep;
    RecalcMetrics(screen);
    return true;
}

int32_t CHarrisMatrixViewCore::DefaultFontHeight() const
{
    // Converts points, 72 to the inch, into thousandths of an inch: a font height of 10 gives
    // about 139. The sign of lfHeight is dropped because it only selects how the height is meant.
    return std::max(HM_MulDiv(std::abs(m_diagramFont.lfHeight), 1000, 72), 1);
}

bool CHarrisMatrixViewCore::ZoomToDefault(CDrawingContext& screen)
{
    if (IsDefaultZoom())
        return false;
    const int32_t before = m_nFontHeight;
    const bool fitted = m_bFits;
    m_nFontHeight = DefaultFontHeight();
    RecalcMetrics(screen);
    // The default may be larger than the current zoom, so the same limit applies as in ZoomIn.
    if (fitted && !m_bFits) {
        m_nFontHeight = before;
        RecalcMetrics(screen);
        return false;
    }
    return true;
}

HM_Point CHarrisMatrixViewCore::ZoomedPoint(HM_Point p, HM_Size before) const
{
    auto scale = [](int32_t v, int32_t now, int32_t was) {
        // Multiplies before dividing, in 64 bits, to keep the share within a cell: 1000 at a unit
        // of 50 becomes 1200 at 60. A former unit of zero or less leaves the value as it is.
        const int64_t scaled = was > 0 ? int64_t{v} * now / was : v;
        return static_cast<int32_t>(std::clamp<int64_t>(scaled, -kMaxExtent, kMaxExtent));
    };
    return {scale(p.x, m_nPositionWidth, before.cx), scale(p.y, m_nRowHeight, before.cy)};
}

// Levels above the first start at 0. Past the end, with 3 bands and the last at 400 with height
// 200, level 3 gets 400 + 200 * 2 = 800, one band height below the end of the last band.
int32_t CHarrisMatrixViewCore::BandTop(int32_t level) const
{
    int32_t n = LevelCount();
    if (level < 0)
        return 0;
    if (level < n)
        return m_bandTops[level];
    // A node beyond the bands (the grid grew and the bands follow with the next hint) is drawn
    // below the last band instead of reading past the arrays.
    return static_cast<int32_t>(
        std::min(m_bandTops[n - 1] + int64_t{m_bandHeights[n - 1]} * (int64_t{level} - n + 2), kMaxExtent));
}

int32_t CHarrisMatrixViewCore::BandHeight(int32_t level) const
{
    int32_t n = LevelCount();
    return (level >= 0 && level < n) ? m_bandHeights[level] : m_bandHeights[n - 1];
}

HM_Cell CHarrisMatrixViewCore::CellAt(HM_Point p) const
{
    HM_Cell cell;
    // Expects x to be zero or more: the division is unsigned, and a negative x would wrap round to
    // an unrelated column.
    cell.position = static_cast<int32_t>(static_cast<uint32_t>(p.x) / static_cast<uint32_t>(m_nPositionWidth));
    // Logical y grows upward and band tops grow downward. Widening comes before the negation
    // because the smallest 32-bit value has no positive counterpart.
    int64_t depth = -static_cast<int64_t>(p.y);
    int32_t n = LevelCount();
    // Bands are contiguous: the first band whose lower end is at or below the depth contains it,
    // unless the point lies above the diagram.
    int32_t lo = 0, hi = n;
    // A depth on a border belongs to the upper band: with bands 0 to 400 and 400 to 1000, depth
    // 400 gives level 0 and 401 gives level 1.
    while (lo < hi) {
        int32_t mid = (lo + hi) / 2;
        if (int64_t(m_bandTops[mid]) + m_bandHeights[mid] >= depth)
            hi = mid;
        else
            lo = mid + 1;
    }
    // Points below the last band count as the last level and points above the diagram as level 0,
    // so the level is always a valid band.
    if (lo == n)
        cell.level = n - 1;
    else if (m_bandTops[lo] <= depth)
        cell.level = lo;
    else
        cell.level = 0;
    return cell;
}

int32_t CHarrisMatrixViewCore::BoxUpper(const HMCObject* node) const
{
    int32_t l = node->m_nLevel;
    // Centres a box of one row in the band and negates the depth, as y grows upward. A band at 400
    // with height 600 and a row of 200 gives -(400 + 200) = -600.
    return -(BandTop(l) + FloorDiv(BandHeight(l) - m_nRowHeight, 2));
}

HM_Rect CHarrisMatrixViewCore::NodeRect(const HMCObject* node) const
{
    int32_t yU = BoxUpper(node);
    return {ColumnX(node->m_nPosition), yU, ColumnX(int64_t{node->m_nPosition} + node->GetWidth()), yU - m_nRowHeight};
}

int32_t CHarrisMatrixViewCore::AttachX(const HMCObject* node) const
{
    // Half the width is rounded down to a whole column: a node at 10 with width 7 attaches at
    // column 13.
    return ColumnX(int64_t{node->m_nPosition} + static_cast<uint32_t>(node->GetWidth()) / 2u);
}

HM_Rect CHarrisMatrixViewCore::DiagramExtent() const
{
    if (m_pDoc->m_nodeList.IsEmpty())
        return HM_Rect();
    int32_t minLevel = INT32_MAX, maxLevel = INT32_MIN, minPos = INT32_MAX;
    int64_t maxRight = INT64_MIN;
    for (const HMCObject* node : m_pDoc->m_nodeList) {
        minLevel = std::min(minLevel, node->m_nLevel);
        maxLevel = std::max(maxLevel, node->m_nLevel);
        minPos = std::min(minPos, node->m_nPosition);
        maxRight = std::max(maxRight, int64_t{node->m_nPosition} + node->GetWidth());
    }
    // Nodes beyond the grid do not stretch the extent; it is held to the existing bands and
    // columns.
    minLevel = std::max(minLevel, 0);
    minPos = std::max(minPos, 0);
    maxLevel = std::min(maxLevel, LevelCount() - 1);
    maxRight = std::min(maxRight, int64_t{m_pDoc->m_nPositions} - 1);
    // The column of phase names lies left of the diagram in a picture or on paper.
    const int32_t column = ShowsPhases() ? PhaseColumnWidth() : 0;
    return {ColumnX(minPos) - column, -BandTop(minLevel), ColumnX(maxRight),
            -(BandTop(maxLevel) + BandHeight(maxLevel))};
}

bool CHarrisMatrixViewCore::IsInDocument(const CObject* object) const
{
    if (!object)
        return false;
    // Only addresses are compared and the object is not read, so a pointer to something already
    // deleted may be passed. The cost grows with the three lists.
    for (const HMCObject* node : m_pDoc->m_nodeList)
        if (node == object)
            return true;
    for (const HMCRelation* rel : m_pDoc->m_relationList)
        if (rel == object)
            return true;
    for (const HMCSubRelation* seg : m_pDoc->m_segmentList)
        if (seg == object)
            return true;
    return false;
}

void CHarrisMatrixViewCore::RescanSegments()
{
    m_bLongSegments = false;
    // A segment with a missing end or without relations sets the flag too, and the first such
    // segment ends the search.
    for (const HMCSubRelation* seg : m_pDoc->m_segmentList)
        if (!seg->m_pFrom || !seg->m_pTo || std::abs(seg->m_pFrom->m_nLevel - seg->m_pTo->m_nLevel) > 1 ||
            seg->m_relations.empty()) {
            m_bLongSegments = true;
            return;
        }
}

void CHarrisMatrixViewCore::ValidateSelection()
{
    // An edit in another view may remove the selected object without telling this view to drop it;
    // the pointer is compared, never followed, until it is known to be in the document.
    if (m_pSelectedStratum && !IsInDocument(m_pSelectedStratum))
        m_pSelectedStratum = nullptr;
    if (m_pSelectedRelation && !IsInDocument(m_pSelectedRelation))
        m_pSelectedRelation = nullptr;
    if (!m_selectedStrata.empty()) {
        std::unordered_set<HMCStratum*> kept;
        // Starts from the nodes of the document and looks them up in the set, so that stale
        // pointers in the set are not followed.
        for (HMCObject* node : m_pDoc->m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(node); s && m_selectedStrata.count(s))
                kept.insert(s);
        m_selectedStrata.swap(kept);
        if (m_pSelectedStratum && !m_selectedStrata.count(m_pSelectedStratum))
            m_pSelectedStratum = nullptr;
        // A set of one is not a valid state: if two of three selected strata vanish, the last
        // becomes the single selection and the set is emptied.
        if (m_selectedStrata.size() <= 1) {
            m_pSelectedStratum = m_selectedStrata.empty() ? m_pSelectedStratum : *m_selectedStrata.begin();
            m_selectedStrata.clear();
        }
    }
    if (!m_markedStrata.empty()) {
        std::vector<const HMCStratum*> kept;
        for (const HMCObject* node : m_pDoc->m_nodeList)
            if (auto* s = HM_AsDummy(node) ? nullptr : dynamic_cast<const HMCStratum*>(node); s && IsMarked(s))
                kept.push_back(s);
        // The node list is not in address order, but IsMarked searches by address. The old vector
        // must stay in place until the loop is done, because the loop still asks it.
        std::sort(kept.begin(), kept.end());
        m_markedStrata = std::move(kept);
    }
}

void CHarrisMatrixViewCore::MarkStrata(std::vector<const HMCStratum*> strata)
{
    m_pSelectedRelation = nullptr;
    // Taken before sorting, which orders by address and would lose which stratum the caller named
    // first.
    m_pSelectedStratum = strata.empty() ? nullptr : const_cast<HMCStratum*>(strata.front());
    std::sort(strata.begin(), strata.end());
    strata.erase(std::unique(strata.begin(), strata.end()), strata.end());
    m_markedStrata = std::move(strata);
}

bool CHarrisMatrixViewCore::IsMarked(const HMCStratum* stratum) const
{
    return std::binary_search(m_markedStrata.begin(), m_markedStrata.end(), stratum);
}

unsigned CHarrisMatrixViewCore::OnUpdate(CObject* hintObject, CDrawingContext& screen)
{
    HM_Hint* hint = dynamic_cast<HM_Hint*>(hintObject);
    // No hint, or an object of another type, gives no clue to what changed, so everything is
    // checked and repainted.
    if (!hint) {
        ValidateSelection();
        RescanSegments();
        // Edits keep their nodes inside the grid (a grid that grows rebuilds the bands and
        // measures again); a change that says nothing of what it did may have moved any node.
        MeasureDrawing();
        return VIEW_NAVIGATOR | VIEW_REPAINT;
    }
    unsigned result = 0;
    int32_t flags = hint->m_nHintFlags;
    if (flags & HINT_GRID_RESIZED) {
        RebuildLevelBands(hint->m_nNewLevels, hint->m_nNewPositions);
        result |= VIEW_SCROLL_SIZES;
    }
    if (flags & HINT_SELECT_STRATUM) {
        // The document names the selection: it replaces a selection of many.
        m_selectedStrata.clear();
        // A first object that is not a stratum clears the selection, just as a null one does.
        m_pSelectedStratum = hint->m_hintObjects.empty() ? nullptr : dynamic_cast<HMCStratum*>(hint->m_hintObjects.front());
    }
    if (flags & HINT_SELECT_RELATION)
        m_pSelectedRelation = hint->m_hintRelations.empty() ? nullptr : hint->m_hintRelations.front();
    if (flags & HINT_COLORS_CHANGED)
        LoadColors(HM_GetApp());
    if (flags & HINT_FONT_CHANGED) {
        // The zoom height is left alone, so the new font appears at the current zoom.
        m_diagramFont = HM_GetApp().m_diagramFont;
        RecalcMetrics(screen);
        result |= VIEW_METRICS | VIEW_SCROLL_SIZES | VIEW_NAVIGATOR | VIEW_REPAINT;
    }
    if (flags & HINT_REDRAW)
        result |= VIEW_NAVIGATOR | VIEW_REPAINT;
    // Runs after the hint's selection was taken over, so an object named there is dropped too if
    // it is not in the document.
    ValidateSelection();
    RescanSegments();
    return result;
}

std::string CHarrisMatrixViewCore::ToolTipText(const CObject* object) const
{
    std::string text;
    if (const HMCStratum* s = dynamic_cast<const HMCStratum*>(object)) {
        text = HM_Format("%s, Level: %d Pos: %d", s->GetJoinedLabel().c_str(), s->m_nLevel, s->m_nPosition);
    } else if (const HMCDummy* d = dynamic_cast<const HMCDummy*>(object)) {
        auto [later, earlier] = m_pDoc->DescribeDummy(d);
        // Two cut labels of 18 bytes and the 15 between them make 51, so the limit further down
        // only matters for the text of a stratum.
        auto cut = [](const std::string& s) { return s.size() > 15 ? s.substr(0, 15) + "..." : s; };
        text = cut(later) + " is later than " + cut(earlier);
    }
    // A text of 80 bytes is shortened to 78 including the dots, while one of 79 stays whole.
    if (text.size() >= 80)
        text = text.substr(0, 75) + "...";
    return text;
}

HM_Cell CHarrisMatrixViewCore::StratumDropCell(const HM_Rect& band) const
{
    int32_t upper = std::max(band.top, band.bottom);
    // The band's corners may come in either order. Holding x to one column width keeps the drop
    // out of column 0.
    return CellAt({std::max(std::min(band.left, band.right), m_nPositionWidth), upper - m_nRowHeight / 2});
}

HM_Cell CHarrisMatrixViewCore::DummyDropCell(const HM_Rect& band) const
{
    int32_t lower = std::min(band.top, band.bottom);
    // Measures from the lower edge where StratumDropCell uses the upper one.
    return CellAt({std::max(std::min(band.left, band.right), m_nPositionWidth), lower + m_nRowHeight / 2});
}

HM_Rect CHarrisMatrixViewCore::DummyBand(const HMCDummy* dummy) const
{
    int32_t x = ColumnX(dummy->m_nPosition);
    int32_t yU = BoxUpper(dummy);
    return {x, yU, x, yU - m_nRowHeight};
}

void CHarrisMatrixViewCore::DummyEnds(const HMCDummy* dummy, std::vector<HM_Point>& upper,
                                      std::vector<HM_Point>& lower) const
{
    upper.clear();
    lower.clear();
    for (const HMCSubRelation* seg : dummy->m_segments) {
        const HMCObject* far = seg->m_pFrom == dummy ? seg->m_pTo : seg->m_pFrom;
        if (!far)
            continue;
        // Larger levels lie lower, so a line to one ends at the upper edge of its box. Other ends,
        // including one on the same level, are met one unit above their lower edge.
        if (far->m_nLevel > dummy->m_nLevel)
            lower.push_back({AttachX(far), BoxUpper(far)});
        else
            upper.push_back({AttachX(far), BoxLower(far) + 1});
    }
}

bool CHarrisMatrixViewCore::DummyBandInLevel(const HM_Rect& start, const HM_Rect& band) const
{
    // Only the level matters, so x is 0. Both ends of the band must stay in the level, not just
    // one.
    int32_t level = CellAt({0, start.top}).level;
    return CellAt({0, band.top}).level == level && CellAt({0, band.bottom}).level == level;
}

std::vector<std::vector<HM_Point>> CHarrisMatrixViewCore::DummyRubberLines(const HM_Rect& band,
                                                                           const std::vector<HM_Point>& upper,
                                                                           const std::vector<HM_Point>& lower) const
{
    std::vector<std::vector<HM_Point>> lines;
    for (const HM_Point& p : upper)
        lines.push_back({p, {band.left, band.top}});
    for (const HM_Point& p : lower)
        lines.push_back({p, {band.left, band.bottom}});
    // The stroke of the dummy itself is added last, so there is a line to draw even without far
    // ends.
    lines.push_back({{band.left, band.top}, {band.left, band.bottom}});
    return lines;
}
