// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything of the diagram view that needs no window: the zoom font and the metrics derived from
// it, level bands, node boxes, the cell under a point, painting through a drawing context, hit
// testing, selection, the reaction to change hints, tooltip texts and the geometry of dragging.
// The desktop widget owns one and turns its events into these calls.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/DrawingContext.h"
#include "platform/LogFont.h"
#include "platform/PtrList.h"
#include "document/HM_AppContext.h"
#include "model/HM_Phase.h"

class CHarrisMatrixDoc;
class CObject;
class HMCObject;
class HMCDummy;
class HMCStratum;
class HMCRelation;
class HMCSubRelation;
class HM_PaintProgress;

struct HM_Cell {
    int32_t level = 0;
    int32_t position = 0;
    bool operator==(const HM_Cell&) const = default;
};

// What the window has to do after a change hint.
enum : unsigned {
    VIEW_REPAINT = 1,         // invalidate the whole view
    VIEW_NAVIGATOR = 2,       // update the navigator
    VIEW_SCROLL_SIZES = 4,    // the total size changed
    VIEW_METRICS = 8,         // fonts and metrics were rebuilt (show the cell under the mouse again)
};

// Interaction modes of the view.
enum : int {
    MODE_SELECT = 0,
    MODE_ADD_STRATUM = 1,
    MODE_ADD_SURFACE = 2,
    MODE_FIRST_STRATUM = 3,
    MODE_SECOND_STRATUM = 4,
};

class CHarrisMatrixViewCore {
public:
    static constexpr int32_t kMaxFontHeight = 500;
    static constexpr int32_t kMinFontHeight = 15;
    static constexpr int32_t kZoomStep = 15;
    static constexpr int32_t kHitTolerance = 30;

    explicit CHarrisMatrixViewCore(CHarrisMatrixDoc* doc);

    // Colours, zoom height, fonts and switches from the application, then the metrics
    // measured on `screen` and the level bands.
    void InitialUpdate(const HM_AppContext& settings, CDrawingContext& screen);
    void LoadColors(const HM_AppContext& settings);
    // Label and small fonts from the diagram font at the current zoom height.
    void MakeFonts();
    // Fonts anew, W and R measured on `screen`, level bands rebuilt.
    void RecalcMetrics(CDrawingContext& screen);
    // Level bands for `levels` levels; the total width from `positions` (-1: the document's).
    void RebuildLevelBands(int32_t levels, int32_t positions = -1);

    bool CanZoomIn() const { return m_nFontHeight < kMaxFontHeight; }
    bool CanZoomOut() const { return m_nFontHeight > kMinFontHeight; }
    // Each returns false and changes nothing outside its enabling condition.
    bool ZoomIn(CDrawingContext& screen);
    bool ZoomOut(CDrawingContext& screen);
    // The zoom a window opens at: the diagram font's own height.
    int32_t DefaultFontHeight() const;
    bool IsDefaultZoom() const { return m_nFontHeight == DefaultFontHeight(); }
    bool ZoomToDefault(CDrawingContext& screen);
    // The width of a position and the height of a row, which every place scales with.
    HM_Size GridUnit() const { return {m_nPositionWidth, m_nRowHeight}; }
    // Where the place of the diagram that was at `p` when the grid unit was `before` is now: it
    // keeps its column and row and its share of them.
    HM_Point ZoomedPoint(HM_Point p, HM_Size before) const;

    // ---- geometry (logical units: thousandths of an inch, y upward) ----
    // The largest width or height of a drawing. Every device takes 32-bit coordinates, and the
    // painting adds margins and differences to them. The geometry is computed in 64 bits and held
    // to this size, so that a drawing too large to show still measures without overflow.
    static constexpr int64_t kMaxExtent = (int64_t{1} << 30) - 1;
    // Whether the drawing at this zoom, its grid and every node, stays within kMaxExtent (as of
    // the last band rebuild or change without a hint). A drawing that does not is neither painted
    // nor printed, and the exports that draw it refuse it.
    bool DrawingFits() const { return m_bFits; }
    // Measures the grid and the nodes again (after nodes moved without a hint).
    void MeasureDrawing();
    // The x of a grid column, held to the drawing's limits.
    int32_t ColumnX(int64_t column) const;
    HM_Cell CellAt(HM_Point p) const;
    // left/right, top = upper edge yU, bottom = lower edge yL (yL < yU).
    HM_Rect NodeRect(const HMCObject* node) const;
    int32_t AttachX(const HMCObject* node) const;
    int32_t BoxUpper(const HMCObject* node) const;
    int32_t BoxLower(const HMCObject* node) const { return BoxUpper(node) - m_nRowHeight; }
    HM_Rect DiagramExtent() const;
    // The top (as a positive distance below the origin) and the height of a level's band; a
    // level beyond the bands gets the last band's.
    int32_t BandTop(int32_t level) const;
    int32_t BandHeight(int32_t level) const;
    HM_Size TotalSize() const { return m_totalSize; }
    int32_t LevelCount() const { return static_cast<int32_t>(m_bandTops.size()); }

    // ---- painting ----
    // Paints the clip box of `dc` (the diagram extent while printing an export).
    void OnDraw(CDrawingContext& dc);
    void DrawStratum(CDrawingContext& dc, const HMCStratum* stratum, bool selected);
    void DrawDummy(CDrawingContext& dc, const HMCObject* dummy);
    void DrawSegment(CDrawingContext& dc, const HMCSubRelation* segment, const HMCObject* a = nullptr,
                     const HMCObject* b = nullptr);
    void DrawRelation(CDrawingContext& dc, const HMCRelation* relation, bool selected);
    void DrawDirectionBox(CDrawingContext& dc, const HMCRelation* relation, bool selected);
    // The points of a segment as drawn: 2 (straight) or 4 (orthogonal).
    std::vector<HM_Point> SegmentPoints(const HMCSubRelation* segment, const HMCObject* a, const HMCObject* b) const;
    // The filled direction box at the earlier end of a relation (logical, upper edge in `top`).
    HM_Rect DirectionBoxRect(const HMCRelation* relation) const;

    // The nodes of the levels that an area (normalised) covers: the levels `first` … `last` and
    // the run of the node list from `start` to `end` (both null when those levels are empty).
    struct NodeRun {
        int32_t first = 0;
        int32_t last = 0;
        PtrList<HMCObject>::POSITION start = nullptr;
        PtrList<HMCObject>::POSITION end = nullptr;
    };
    NodeRun NodeRunOf(const HM_Rect& area) const;

    // ---- phases ----
    // The levels each phase's strata span, for the phases that hold a stratum, latest first.
    struct PhaseSpan {
        std::size_t phase;  // index in the document's phases
        int32_t first;
        int32_t last;
    };
    std::vector<PhaseSpan> PhaseSpans() const;
    // Phases are drawn: switched on and some phase holds a stratum.
    bool ShowsPhases() const;
    // Width of the column of phase names (logical units), from the longest of their texts.
    int32_t PhaseColumnWidth() const;
    // The band behind each phase's levels, across `area`.
    void DrawPhaseBands(CDrawingContext& dc, const HM_Rect& area, const std::vector<PhaseSpan>& spans);
    // The column of names, periods and datings with its left edge at `left`.
    void DrawPhaseColumn(CDrawingContext& dc, int32_t left, const std::vector<PhaseSpan>& spans);
    // The light colour of a phase's band, and the stronger one of its place in the column.
    HM_COLORREF PhaseBandColor(const HM_Phase& phase, double strength) const;

    // ---- export ----
    // How many times painting the whole diagram ticks the progress.
    uint64_t PaintTicks() const;
    // Ticked by the painting and the DXF drawing (io/DxfExport.h) while set: an export shows its
    // progress.
    HM_PaintProgress* m_pProgress = nullptr;

    // ---- hit testing and selection ----
    CObject* HitTest(HM_Point p, bool withSegments) const;
    // Changes the selection; when `dc` is given, redraws the old and the new selection on it.
    void SelectObjectNow(CObject* object, CDrawingContext* dc);
    // Drops selection pointers that no longer lead into the document.
    void ValidateSelection();
    // Shows these strata as selected too (those a line of the record check names); the first
    // becomes the selected stratum. Selecting anything else drops the marks.
    void MarkStrata(std::vector<const HMCStratum*> strata);
    bool IsMarked(const HMCStratum* stratum) const;
    const std::vector<const HMCStratum*>& MarkedStrata() const { return m_markedStrata; }

    // ---- many selected at once ----
    // A selection of several strata lives in m_selectedStrata (the primary m_pSelectedStratum
    // among them); a single selection leaves the set empty.
    bool IsSelected(const HMCStratum* stratum) const;
    // The selected strata in the order of the node list (one, or none).
    std::vector<HMCStratum*> SelectedStrata() const;
    std::size_t SelectedCount() const;
    // Makes `strata` the selection (`add`: together with the strata selected now).
    void SelectStrata(const std::vector<HMCStratum*>& strata, bool add);
    // Adds a stratum to the selection or takes it out (Shift/Ctrl and a click).
    void ToggleSelected(HMCStratum* stratum);
    // Every stratum, surface and equal set whose box meets `band` (logical units).
    std::vector<HMCStratum*> StrataTouching(HM_Rect band) const;
    bool IsInDocument(const CObject* object) const;

    // ---- find ----
    // The first stratum, surface or equal set of the node list whose label (an equal set's joined
    // label) equals `label`, ignoring case; null when none does. With `part` a label that holds
    // `label` matches, and the search begins after `after` (when given) and wraps round, so that
    // Find Next goes from one match to the next.
    HMCStratum* FindStratumNode(const std::string& label, bool part = false, const HMCStratum* after = nullptr) const;
    // The first relation of the relation list between two strata with these labels, ignoring
    // case; with `part`, labels that hold them, from after `after` on.
    HMCRelation* FindRelationObject(const std::string& later, const std::string& earlier, bool part = false,
                                    const HMCRelation* after = nullptr) const;
    // The target rectangle of a found relation: both boxes, no larger than `clientSize`.
    HM_Rect RelationFindRect(const HMCRelation* relation, HM_Size clientSize) const;
    // The same for any strata: all their boxes, cut to `clientSize` from the upper left.
    HM_Rect StrataFindRect(const std::vector<const HMCStratum*>& strata, HM_Size clientSize) const;
    // The scroll position (logical, x >= 0, y <= 0) that puts `target` in the middle of a client
    // area of `clientSize`, kept inside the diagram.
    HM_Point MiddleScrollPosition(HM_Rect target, HM_Size clientSize) const;

    // ---- change hints ----
    // Reacts to a document hint (null or a foreign object: repaint) and returns VIEW_* flags.
    unsigned OnUpdate(CObject* hint, CDrawingContext& screen);

    // ---- mouse support ----
    std::string ToolTipText(const CObject* object) const;
    // The drop cell of a stratum band: x no less than W, y in the middle of the band.
    HM_Cell StratumDropCell(const HM_Rect& band) const;
    // The drop cell of a dummy stroke band.
    HM_Cell DummyDropCell(const HM_Rect& band) const;
    // The rubber band of a dummy: its stroke (zero width, one row high).
    HM_Rect DummyBand(const HMCDummy* dummy) const;
    // The far ends of the segments at a dummy, above and below it.
    void DummyEnds(const HMCDummy* dummy, std::vector<HM_Point>& upper, std::vector<HM_Point>& lower) const;
    // Whether a dummy band (moved from `start`) stays in the dummy's level.
    bool DummyBandInLevel(const HM_Rect& start, const HM_Rect& band) const;
    // The rubber lines of a dragged dummy whose band is `band`.
    std::vector<std::vector<HM_Point>> DummyRubberLines(const HM_Rect& band, const std::vector<HM_Point>& upper,
                                                        const std::vector<HM_Point>& lower) const;

    // ---- data ----
    CHarrisMatrixDoc* m_pDoc;
    std::unordered_set<HMCStratum*> m_selectedStrata;
    int32_t m_nFontHeight = 139;
    int32_t m_nPositionWidth = 1;  // W
    int32_t m_nRowHeight = 1;      // R
    HM_LogFont m_diagramFont;
    HM_LogFont m_labelFont;
    HM_LogFont m_smallFont;
    std::vector<int32_t> m_bandHeights;
    std::vector<int32_t> m_bandTops;
    HM_COLORREF m_colors[HMCLR_COUNT] = {};
    bool m_bShowGrid = true;
    bool m_bShowDirection = true;
    bool m_bShowRelationNumbers = true;
    bool m_bOrthogonal = false;
    // View > Phases: the phase bands and the column of their names.
    bool m_bShowPhases = true;
    // Left edge of the visible area (logical), where the window keeps the column of phase names
    // while it scrolls; INT32_MIN puts the column at the diagram's left edge.
    int32_t m_nPhaseColumnLeft = INT32_MIN;
    HMCStratum* m_pSelectedStratum = nullptr;
    HMCRelation* m_pSelectedRelation = nullptr;
    // Sorted, so that painting asks cheaply.
    std::vector<const HMCStratum*> m_markedStrata;
    bool m_bPrinting = false;
    bool m_bFitToNavigator = false;

    // Looks for segments that skip a level (routes are normally filled with a dummy on every
    // level between their strata); painting then walks all segments. Run after every change.
    void RescanSegments();
    bool m_bLongSegments = true;

private:
    // The points of a segment into `out`; returns their number (2 or 4).
    int SegmentPointsInto(const HMCSubRelation* segment, const HMCObject* a, const HMCObject* b, HM_Point* out) const;
    bool SegmentHit(const HMCSubRelation* segment, HM_Point p, int32_t level) const;
    void DrawLabel(CDrawingContext& dc, const std::string& text, int32_t left, int32_t right, int32_t yU,
                   int32_t yL, int32_t baseOffset);
    HM_Size m_totalSize;
    // The height of all bands and the width of the grid, before they are held to kMaxExtent.
    int64_t m_nFullHeight = 0;
    int64_t m_nGridColumns = 0;
    bool m_bFits = true;
    // Labels of the miniature below this height (device pixels) are left out.
    static constexpr int32_t kMinLabelPixels = 4;
    bool m_bLabelsTooSmall = false;
};
