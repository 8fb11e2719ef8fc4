// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/CHarrisMatrixView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

#include "app/CommandIds.h"
#include "render/QtText.h"
#include "dialogs/DialogSupport.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "view/ViewCursors.h"

namespace {
// Turns mouse input into selections and document edits, and paints the diagram through m_core,
// which also answers hit tests and geometry questions. A drag runs over three events: the press
// sets m_drag, the start and current rectangles and the object held, moves change the current
// rectangle, and the release clears this state before acting on it. Edits go to the document;
// hints from other senders arrive in OnUpdate, which drops pointers to objects that have left the
// document. Screen positions pass through a context prepared for the current scroll position.
constexpr unsigned IDS_DRAWING_TOO_LARGE = 147;
}  // namespace

CHarrisMatrixView::CHarrisMatrixView(QWidget* parent, CHarrisMatrixDoc* doc)
    : CAdvancedView(parent), m_core(doc)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    // Qt no longer erases the background, so painting has to cover the whole update area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    if (doc)
        doc->AddView(this);
    // This context has no painter and serves for measuring only. It must exist before
    // InitialUpdate, which takes it, and OnUpdate uses it again later.
    m_measure = std::make_unique<CQtDrawingContext>(nullptr, QSize(1, 1), m_nDpi, m_nDpi);

    // Initial update: cursors, colours, zoom height, fonts, switches, metrics, bands.
    SetViewCursor(IDC_VIEW_ARROW);
    m_core.InitialUpdate(HM_GetApp(), *m_measure);
    m_nMode = MODE_SELECT;
    ShowLevelPosition({0, 0});
    m_toolTipTimer.setSingleShot(true);
    m_toolTipTimer.setInterval(200);
    connect(&m_toolTipTimer, &QTimer::timeout, this, [this] { ShowToolTip(); });
    UpdateScrollSizes();
}

CHarrisMatrixView::~CHarrisMatrixView()
{
    // Once out of the document's list, the view gets no updates after it is destroyed.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CHarrisMatrixDoc* CHarrisMatrixView::GetDocument() const { return m_core.m_pDoc; }

// ---------------------------------------------------------------------------------------------
// Coordinates, scrolling, painting

HM_Point CHarrisMatrixView::ClientToLogical(QPoint p) const
{
    // A context without a painter is enough for the arithmetic. The result holds for the present
    // scroll position only, so it must not be kept across a scroll.
    CQtDrawingContext dc(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
    PrepareDC(dc);
    return dc.DPtoLP(HM_Point{p.x(), p.y()});
}

QPoint CHarrisMatrixView::LogicalToClient(HM_Point p) const
{
    CQtDrawingContext dc(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
    PrepareDC(dc);
    HM_Point d = dc.LPtoDP(p);
    return {d.x, d.y};
}

void CHarrisMatrixView::UpdateScrollSizes()
{
    HM_Size total = m_core.TotalSize();
    CQtDrawingContext dc(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
    dc.SetMapMode(HM_MM_HIENGLISH);
    // Logical y points upward, so the bottom edge is at -cy and comes out as positive pixels: 5000
    // by 3000 units at 96 dpi give 480 by 288.
    HM_Point d = dc.LPtoDP(HM_Point{total.cx, -total.cy});
    const QSize vp = viewport()->size();
    // The margin is set before the ranges because the horizontal one includes it: a drawing of 480
    // pixels with a margin of 96 in a window of 400 scrolls from 0 to 176.
    m_nLeftMargin = m_core.ShowsPhases() ? HM_MulDiv(m_core.PhaseColumnWidth(), m_nDpi, 1000) : 0;
    horizontalScrollBar()->setRange(0, std::max(0, d.x + m_nLeftMargin - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, d.y - vp.height()));
    // A page is a tenth of the total size, a line a tenth of a page.
    const int pageX = std::max(d.x / 10, 1), pageY = std::max(d.y / 10, 1);
    horizontalScrollBar()->setPageStep(pageX);
    verticalScrollBar()->setPageStep(pageY);
    // A width of 480 pixels gives a page of 48 and a line of 4; the lower limit of 1 keeps the
    // arrows working on a tiny drawing.
    horizontalScrollBar()->setSingleStep(std::max(pageX / 10, 1));
    verticalScrollBar()->setSingleStep(std::max(pageY / 10, 1));
}

void CHarrisMatrixView::RebuildLevelBands(int32_t levels, int32_t positions)
{
    m_core.RebuildLevelBands(levels, positions);
    // Other bands can mean another total size, so the scroll ranges follow at once.
    UpdateScrollSizes();
}

void CHarrisMatrixView::resizeEvent(QResizeEvent* event)
{
    // This calls the scroll area's handler directly, passing over that of CAdvancedView, so that
    // the navigator's rectangle is placed once and only after the new scroll ranges are in force.
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
    UpdateNavigatorRect();
}

void CHarrisMatrixView::scrollContentsBy(int dx, int dy) { CAdvancedView::scrollContentsBy(dx, dy); }

void CHarrisMatrixView::paintEvent(QPaintEvent* event)
{
    // Phases given or taken away change the room left of the diagram: the mapping follows first.
    const int margin = m_core.ShowsPhases() ? HM_MulDiv(m_core.PhaseColumnWidth(), m_nDpi, 1000) : 0;
    // UpdateScrollSizes stores the new margin, so the repaint asked for here passes this test and
    // draws. The fit mapping does not use the margin and needs no such round.
    if (margin != m_nLeftMargin && !m_bFitToNavigator) {
        UpdateScrollSizes();
        viewport()->update();
        return;
    }
    const QRect area = event->rect();
    // One image of the update area, copied in one piece, so that nothing flickers. It has the
    // screen's own pixels: on a high-DPI screen the diagram is drawn at full resolution rather
    // than drawn small and scaled up.
    const qreal ratio = viewport()->devicePixelRatioF();
    // An update area 100 wide at a ratio of 1.5 gets 150 image pixels. With the ratio set on the
    // image, the painter goes on working in the view's own coordinates.
    QImage image(area.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter target(viewport());
    if (!m_core.DrawingFits()) {
        // Nothing of a drawing beyond what a device holds is drawn: the view says why instead.
        target.fillRect(area, QColor(Qt::white));
        target.drawText(viewport()->rect().adjusted(20, 20, -20, -20), Qt::AlignCenter | Qt::TextWordWrap,
                        QtFromCp1252(HM_LoadString(IDS_DRAWING_TOO_LARGE)));
        return;
    }
    // When the image could not be allocated, the diagram is drawn straight onto the viewport,
    // clipped to the update area.
    if (image.isNull()) {
        CQtDrawingContext dc(&target, viewport()->size(), m_nDpi, m_nDpi);
        PrepareDC(dc);
        m_core.m_nPhaseColumnLeft = dc.DPtoLP(HM_Point{0, 0}).x;
        // The right and bottom edges of a QRect are inclusive; adding 1 turns them into the outer
        // edges, so the last pixel column and row are not cut off.
        dc.IntersectClipRect(dc.DPtoLP(HM_Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1}));
        m_core.OnDraw(dc);
        return;
    }
    {
        // The painter has a block of its own so that it has finished with the image before the
        // image is copied to the viewport.
        QPainter painter(&image);
        CQtDrawingContext dc(&painter, area.size(), m_nDpi, m_nDpi);
        PrepareDC(dc);
        // The column of phase names stays at the window's left edge.
        m_core.m_nPhaseColumnLeft = dc.DPtoLP(HM_Point{0, 0}).x;
        // Moves the corner of the update area to the image's corner. The phase column's edge is
        // taken before this, while pixel 0 still means the window's left edge.
        dc.OffsetViewportOrg(-area.left(), -area.top());
        m_core.OnDraw(dc);
        if (m_drag != Drag::None)
            DrawRubberBand(dc);
    }
    target.drawImage(area.topLeft(), image);
}

// Draws the whole viewport, rubber band included, outside a paint event. Unlike paintEvent it uses
// one image pixel per view pixel whatever the screen's ratio, and it relies on the margin as
// UpdateScrollSizes last left it.
QImage CHarrisMatrixView::RenderViewport()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    CQtDrawingContext dc(&painter, image.size(), m_nDpi, m_nDpi);
    PrepareDC(dc);
    m_core.m_nPhaseColumnLeft = dc.DPtoLP(HM_Point{0, 0}).x;
    m_core.OnDraw(dc);
    if (m_drag != Drag::None)
        DrawRubberBand(dc);
    return image;
}

void CHarrisMatrixView::DrawRubberBand(CDrawingContext& dc)
{
    if (m_rcDrag == m_rcDragStart)
        return;  // back at the start: nothing over the object itself
    dc.SaveDC();
    // A white pen in XOR mode inverts what lies under it, so the outline shows on light and on
    // dark parts.
    dc.SetROP2(HM_R2_XORPEN);
    dc.SelectPen({HM_PS_DOT, 1, HM_RGB(255, 255, 255)});
    dc.SelectBrush({true, 0});
    dc.SetBkMode(HM_TRANSPARENT);
    if (m_drag == Drag::Band) {
        dc.Rectangle(m_rcDrag);
    } else if (m_drag == Drag::Relation) {
        dc.Polyline(std::vector<HM_Point>{{m_rcDrag.left, m_rcDrag.top}, {m_rcDrag.right, m_rcDrag.bottom}});
    } else if (m_drag == Drag::Stratum && m_pDraggedStratum) {
        // The corner size is a percentage of the box: a width of 800 with m_nRoundX at 25 gives
        // 200. The height is negative with y upward, hence the absolute value.
        int32_t cw = HM_MulDiv(m_rcDrag.Width(), m_pDraggedStratum->m_nRoundX, 100);
        int32_t ch = HM_MulDiv(std::abs(m_rcDrag.Height()), m_pDraggedStratum->m_nRoundY, 100);
        dc.RoundRect(m_rcDrag, cw, ch);
        // The other boxes of a selection follow the dragged one (the first few hundred shown).
        if (m_core.SelectedCount() > 1 && m_core.IsSelected(m_pDraggedStratum)) {
            // The distance the dragged box has moved from its start is applied to the others, so
            // the group keeps its shape.
            const int32_t dx = m_rcDrag.left - m_rcDragStart.left, dy = m_rcDrag.top - m_rcDragStart.top;
            int shown = 0;
            for (HMCStratum* other : m_core.m_selectedStrata) {
                if (other == m_pDraggedStratum)
                    continue;
                if (++shown > 300)
                    break;
                HM_Rect box = m_core.NodeRect(other);
                box.OffsetRect(dx, dy);
                dc.Rectangle(box);
            }
        }
    } else if (m_drag == Drag::Dummy) {
        // The ends were collected by DummyEnds at the press and stay until the release clears
        // them; just the band changes in between.
        for (const auto& line : m_core.DummyRubberLines(m_rcDrag, m_upperEnds, m_lowerEnds))
            dc.Polyline(line);
    }
    dc.RestoreDC(-1);
}

void CHarrisMatrixView::UpdateRect(const HM_Rect& logical)
{
    CQtDrawingContext dc(nullptr, QSize(1, 1), m_nDpi, m_nDpi);
    PrepareDC(dc);
    HM_Rect d = dc.LPtoDP(logical);
    // With y upward in one system and downward in the other, the edges can come out swapped, and
    // an update rectangle of negative height would be empty.
    d.NormalizeRect();
    viewport()->update(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top).adjusted(-3, -3, 3, 3));
}

// The bounding box in logical units: a stratum's own box, or for a relation its direction box
// widened to take in the segment points and the dummies. A null object, or a relation without
// segments, gives a default rectangle.
HM_Rect CHarrisMatrixView::ObjectExtent(const CObject* object) const
{
    if (const HMCStratum* s = dynamic_cast<const HMCStratum*>(object))
        return m_core.NodeRect(s);
    const HMCRelation* rel = dynamic_cast<const HMCRelation*>(object);
    if (!rel || rel->m_segments.empty())
        return HM_Rect();
    HM_Rect r = m_core.DirectionBoxRect(rel);
    r.NormalizeRect();
    for (const HMCSubRelation* seg : rel->m_segments)
        for (const HM_Point& p : m_core.SegmentPoints(seg, nullptr, nullptr)) {
            r.left = std::min(r.left, p.x);
            r.right = std::max(r.right, p.x);
            r.top = std::min(r.top, p.y);
            r.bottom = std::max(r.bottom, p.y);
        }
    for (const HMCDummy* d : rel->m_dummies) {
        HM_Rect box = m_core.NodeRect(d);
        // After NormalizeRect the top of r is its smaller y, while a node's box has its larger y
        // on top, so the edges are compared crosswise. A box with top -200 and bottom -300 pulls
        // r.top to -300 or less and r.bottom to -200 or more.
        r.top = std::min(r.top, box.bottom);
        r.bottom = std::max(r.bottom, box.top);
    }
    return r;
}

void CHarrisMatrixView::SelectObjectNow(CObject* object)
{
    // Only the old and the new selection are repainted.
    CObject* old = m_core.m_pSelectedStratum ? static_cast<CObject*>(m_core.m_pSelectedStratum)
                                             : static_cast<CObject*>(m_core.m_pSelectedRelation);
    // The old object was looked up before the core's call below, which replaces the selection
    // pointers it was read from.
    if (old)
        UpdateRect(ObjectExtent(old));
    m_core.SelectObjectNow(object, nullptr);
    CObject* now = m_core.m_pSelectedStratum ? static_cast<CObject*>(m_core.m_pSelectedStratum)
                                             : static_cast<CObject*>(m_core.m_pSelectedRelation);
    if (now)
        UpdateRect(ObjectExtent(now));
}

void CHarrisMatrixView::ShowSelectionCount() const
{
    const std::size_t count = m_core.SelectedCount();
    // Only a selection of more than one is announced. For one or none an empty text is sent, so
    // that an old count does not linger.
    HM_GetUserServices().ShowStatusText(count > 1 ? HM_FormatMessage(157, {std::to_string(count)}) : std::string());
}

void CHarrisMatrixView::AfterSelectionChange()
{
    // The boxes affected can lie anywhere in the diagram, so everything is repainted, where
    // SelectObjectNow gets by with two rectangles.
    ShowSelectionCount();
    InvalidateAll();
}

// ---------------------------------------------------------------------------------------------
// Document hints

void CHarrisMatrixView::OnUpdate(CViewBase* sender, long, CObject* hint)
{
    // A view that sends a hint through SendHintToOthers brings itself up to date in the method
    // that sent it.
    if (sender == this)
        return;
    // Taken before the core handles the hint, to notice below that the count has changed.
    const std::size_t selected = m_core.SelectedCount();
    unsigned what = m_core.OnUpdate(hint, *m_measure);
    // An edit elsewhere (Undo) may end a selection of many: the status bar follows.
    if (!m_core.m_selectedStrata.empty())
        m_core.ValidateSelection();
    // The status text is touched only if a count was or will be shown: going from 3 to 1 clears
    // it, going from 1 to 0 leaves it alone.
    if (selected != m_core.SelectedCount() && (selected > 1 || m_core.SelectedCount() > 1))
        ShowSelectionCount();
    // Pointers of the interaction may have left the document with the edit.
    if (m_pFirstStratum && !m_core.IsInDocument(m_pFirstStratum))
        m_pFirstStratum = nullptr;
    if (m_pContextStratum && !m_core.IsInDocument(m_pContextStratum))
        m_pContextStratum = nullptr;
    // A tooltip about a box that is gone would go on naming it.
    if (m_pToolTipObject && !m_core.IsInDocument(m_pToolTipObject))
        HideToolTip();
    // The scroll ranges come first, because the navigator's rectangle and the cell under the
    // pointer are both worked out from the scroll position and the margin.
    if (what & VIEW_SCROLL_SIZES)
        UpdateScrollSizes();
    if (what & VIEW_NAVIGATOR)
        UpdateNavigator();
    // With new metrics a pointer at rest can be over another cell, and no mouse move would report
    // it.
    if (what & VIEW_METRICS && viewport()->underMouse())
        ShowLevelPosition(m_core.CellAt(ClientToLogical(viewport()->mapFromGlobal(QCursor::pos()))));
    if (what & VIEW_REPAINT)
        InvalidateAll();
}

void CHarrisMatrixView::SendHintToOthers(HM_Hint& hint)
{
    if (GetDocument())
        GetDocument()->UpdateAllViews(this, 0, &hint);
}

void CHarrisMatrixView::FitGridToContent(HM_Hint& hint)
{
    CHarrisMatrixDoc* doc = GetDocument();
    FitGridToDiagram(doc, hint);
    // The bands are rebuilt only if the document's grid no longer matches the core's: another
    // number of levels, or an x for the position count that differs from the total width.
    if (doc->m_nLevels != m_core.LevelCount() || m_core.ColumnX(doc->m_nPositions) != m_core.TotalSize().cx)
        RebuildLevelBands(doc->m_nLevels, doc->m_nPositions);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CHarrisMatrixView::SetMode(int mode)
{
    m_nMode = mode;
    // Indexed by the mode, so the order has to match the mode values; a value outside 0 to 4 gets
    // the arrow.
    static const int cursors[] = {IDC_VIEW_ARROW, IDC_ADD_STRATUM, IDC_ADD_SURFACE, IDC_RELATION_FIRST,
                                  IDC_RELATION_SECOND};
    SetViewCursor(mode >= 0 && mode <= 4 ? cursors[mode] : IDC_VIEW_ARROW);
}

void CHarrisMatrixView::SetViewCursor(int id)
{
    m_nCursorId = id;
    viewport()->setCursor(HM_ViewCursor(id));
}

void CHarrisMatrixView::ShowLevelPosition(HM_Cell cell) const
{
    // Signals are not const, so the cast is what lets this const method emit one.
    emit const_cast<CHarrisMatrixView*>(this)->levelPositionChanged(static_cast<unsigned long>(cell.level),
                                                                   static_cast<unsigned long>(cell.position));
}

void CHarrisMatrixView::mousePressEvent(QMouseEvent* event)
{
    // In any mode the middle button, or Alt and the left one, draws a relation from one box to
    // another: the box it starts on is later than the one it ends on.
    const bool relating = event->button() == Qt::MiddleButton ||
                          (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier));
    // A press that hits no stratum falls through: Alt and the left button then act as a plain
    // click of the current mode, and the middle button goes to the base class.
    if (relating && m_drag == Drag::None) {
        const HM_Point at = ClientToLogical(event->position().toPoint());
        if (auto* s = dynamic_cast<HMCStratum*>(m_core.HitTest(at, false))) {
            m_pDraggedStratum = s;
            // The left and top stay where the press was, and the right and bottom follow the
            // pointer. The rectangle only holds the two ends of a line, so it may be turned either
            // way.
            m_rcDragStart = m_rcDrag = HM_Rect{at.x, at.y, at.x, at.y};
            m_drag = Drag::Relation;
            // Either of two buttons can start this drag, so the release has to know which one to
            // wait for.
            m_dragButton = event->button();
            event->accept();
            return;
        }
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const HM_Point pt = ClientToLogical(event->position().toPoint());
    switch (m_nMode) {
    case MODE_SELECT: {
        CObject* hit = m_core.HitTest(pt, true);
        const bool adding = event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
        auto* hitStratum = dynamic_cast<HMCStratum*>(hit);
        if (adding && hitStratum) {
            // Shift or Ctrl and a click add a stratum to the selection or take it out.
            m_core.ToggleSelected(hitStratum);
            AfterSelectionChange();
            break;
        }
        // With Shift or Ctrl held, a press on anything other than a stratum counts as a press on
        // empty space and starts a band.
        if (!hit || (adding && !hitStratum)) {
            // From empty space a rubber band selects every box it touches.
            m_rcDragStart = m_rcDrag = HM_Rect{pt.x, pt.y, pt.x, pt.y};
            m_bBandAdds = adding;
            m_drag = Drag::Band;
            break;
        }
        // A box of a selection of many drags them all; any other click selects one object.
        if (!(hitStratum && m_core.SelectedCount() > 1 && m_core.IsSelected(hitStratum))) {
            // Read before SelectObjectNow reduces the selection. That method repaints two extents
            // at most, so the end of a selection of many needs the full repaint and the new status
            // text as well.
            const bool many = m_core.SelectedCount() > 1;
            SelectObjectNow(hit);
            if (many)
                AfterSelectionChange();
        }
        if (auto* s = dynamic_cast<HMCStratum*>(hit)) {
            // Both rectangles start out equal, and DrawRubberBand and the release take equal
            // rectangles to mean that nothing was dragged.
            m_rcDragStart = m_rcDrag = m_core.NodeRect(s);
            m_pDraggedStratum = s;
            m_ptLast = pt;
            m_drag = Drag::Stratum;
            SetViewCursor(IDC_MOVE_STRATUM);
        } else if (auto* d = dynamic_cast<HMCDummy*>(hit)) {
            m_rcDragStart = m_rcDrag = m_core.DummyBand(d);
            m_pDraggedDummy = d;
            // The ends are gathered once at the press, so that drawing the rubber lines during the
            // drag need not look them up again.
            m_core.DummyEnds(d, m_upperEnds, m_lowerEnds);
            m_ptLast = pt;
            m_drag = Drag::Dummy;
            SetViewCursor(IDC_MOVE_DUMMY);
        }
        break;
    }
    case MODE_ADD_STRATUM:
    case MODE_ADD_SURFACE:
        InsertStratum(pt);
        break;
    case MODE_FIRST_STRATUM:
    case MODE_SECOND_STRATUM:
        PickStratum(pt);
        break;
    default:
        break;
    }
}

void CHarrisMatrixView::InsertStratum(HM_Point point)
{
    CHarrisMatrixDoc* doc = GetDocument();
    const HM_Cell cell = m_core.CellAt(point);
    CreateStratumRequest request;
    request.nLevel = cell.level;
    request.nPosition = cell.position;
    request.nFlags = m_nMode == MODE_ADD_SURFACE ? CSR_SURFACE : 0;
    request.bNotify = true;
    // Each Yes moves the insertion right after a chain; a proposal that does not move on ends it.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        if (doc->CreateStratum(request))
            return;
        HM_Error* error = doc->FetchError().first;
        if (!error)
            return;
        // Only the chained-strata error leads to a question and another attempt; any other is
        // reported and ends the insertion.
        if (error->m_nHelpId != HM_MSG_CHAINED_STRATA) {
            doc->ReportError(true);
            return;
        }
        const std::string question = error->m_strText + "\n" + "Insert a new stratum after chained strata?";
        // Taken out of the error, as its text was above, before SetError(nullptr) clears it from
        // the document.
        const int32_t proposed = error->m_nErrPosition;
        const int answer = HM_GetUserServices().MessageBox(question, MB_YESNO | MB_ICONWARNING, HM_MSG_CHAINED_STRATA);
        doc->SetError(nullptr);
        // The proposal has to lie further right than the last request. From position 3 a proposal
        // of 5 is tried at 5; if 5 is then proposed again, the loop ends instead of asking the
        // same question forever.
        if (answer != IDYES || proposed <= request.nPosition)
            return;
        request.nPosition = proposed;
    }
}

void CHarrisMatrixView::PickStratum(HM_Point point)
{
    auto* stratum = dynamic_cast<HMCStratum*>(m_core.HitTest(point, false));
    // A click that hits no stratum changes nothing, and the mode goes on waiting.
    if (!stratum)
        return;
    if (m_nMode == MODE_FIRST_STRATUM) {
        m_pFirstStratum = stratum;
        SetMode(MODE_SECOND_STRATUM);
        return;
    }
    m_pSecondStratum = stratum;
    if (stratum == m_pFirstStratum || !m_pFirstStratum) {
        const int answer = HM_GetUserServices().MessageBox(
            "Reflexive relations are not allowed.\nDo you want to select a new second stratum in relation?",
            MB_YESNO | MB_ICONWARNING, 40001);
        // Yes keeps the first stratum and waits for another second one. If OnUpdate has dropped
        // the first because it left the document, there is nothing left to relate to and the mode
        // ends whatever the answer.
        if (answer != IDYES || !m_pFirstStratum)
            SetMode(MODE_SELECT);
        return;
    }
    CHarrisMatrixDoc* doc = GetDocument();
    CObject* created = doc->CreateRelation(m_nRelationKind, m_pFirstStratum, m_pSecondStratum);
    if (!created) {
        if (doc->m_pError)
            doc->ReportError(true);
        return;  // stays in the second-stratum mode
    }
    HM_Hint hint;
    // For this kind the object created is taken as a stratum: it becomes the selection here and is
    // named in the hint for the other views.
    if (m_nRelationKind == REL_EQUAL) {
        auto* set = dynamic_cast<HMCStratum*>(created);
        m_core.m_pSelectedStratum = set;
        m_core.m_pSelectedRelation = nullptr;
        hint.m_nHintFlags |= HINT_SELECT_STRATUM;
        hint.m_hintObjects.push_back(set);
    }
    // The fit receives the same hint that is sent below, so it has to run before the hint goes
    // out.
    FitGridToContent(hint);
    // Relations in a row: the stratum just reached starts the next one, until Esc or another
    // tool ends the mode (a chain of strata takes one click per box).
    m_pFirstStratum = m_nRelationKind == REL_EQUAL ? dynamic_cast<HMCStratum*>(created) : m_pSecondStratum;
    m_pSecondStratum = nullptr;
    // In a chain over A, B and C the second click relates A to B and the third B to C. If an equal
    // relation yields no stratum there is no start for the next one, and the mode falls back to
    // selecting.
    SetMode(m_pFirstStratum ? MODE_SECOND_STRATUM : MODE_SELECT);
    hint.m_nHintFlags |= HINT_REDRAW;
    SendHintToOthers(hint);
    // OnUpdate ignores hints this view sent itself, so its own selection and picture are seen to
    // here.
    m_core.ValidateSelection();
    InvalidateAll();
}

// Serves relations drawn by dragging. These are REL_LATER whatever kind is set in m_nRelationKind,
// and the current mode stays as it was.
void CHarrisMatrixView::CreateDrawnRelation(HMCStratum* later, HMCStratum* earlier)
{
    CHarrisMatrixDoc* doc = GetDocument();
    if (!doc->CreateRelation(REL_LATER, later, earlier)) {
        if (doc->m_pError)
            doc->ReportError(true);
        return;
    }
    HM_Hint hint;
    FitGridToContent(hint);
    hint.m_nHintFlags |= HINT_REDRAW;
    SendHintToOthers(hint);
    m_core.ValidateSelection();
    InvalidateAll();
}

void CHarrisMatrixView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint client = event->position().toPoint();
    // Positions outside the viewport matter during a drag only, when the band must go on following
    // the pointer.
    if (!viewport()->rect().contains(client) && m_drag == Drag::None)
        return;
    const HM_Point pt = ClientToLogical(client);
    ShowLevelPosition(m_core.CellAt(pt));

    if (m_drag != Drag::None) {
        m_toolTipTimer.stop();
        QToolTip::hideText();
        // These two stretch from a fixed starting corner, whereas the other drags shift a whole
        // rectangle.
        if (m_drag == Drag::Band || m_drag == Drag::Relation) {
            m_rcDrag.right = pt.x;
            m_rcDrag.bottom = pt.y;
            InvalidateAll();
            return;
        }
        HM_Rect band = m_rcDrag;
        // The band moves by the step since the last event, so it keeps its hold on the pointer:
        // from x 120 to x 150 it shifts by 30, wherever in the box the press was.
        band.OffsetRect(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
        // A dummy can be moved within its level only, so the cursor tells before the release that
        // a drop elsewhere will be refused.
        if (m_drag == Drag::Dummy)
            SetViewCursor(m_core.DummyBandInLevel(m_rcDragStart, band) ? IDC_MOVE_DUMMY : IDC_NO_DROP);
        m_ptLast = pt;
        m_rcDrag = band;
        InvalidateAll();
        return;
    }
    if (m_nMode != MODE_SELECT)
        return;
    CObject* hit = m_core.HitTest(pt, false);
    if (!hit || hit != m_pToolTipObject)
        HideToolTip();
    // The timer starts when the pointer enters a box and is not started again by moves inside it,
    // since the object is then already the remembered one.
    if (hit && hit != m_pToolTipObject && (dynamic_cast<HMCStratum*>(hit) || dynamic_cast<HMCDummy*>(hit))) {
        m_pToolTipObject = hit;
        m_toolTipTimer.start();
    }
}

void CHarrisMatrixView::HideToolTip()
{
    m_toolTipTimer.stop();
    QToolTip::hideText();
    // With the object forgotten, the next move over the same box starts the delay afresh.
    m_pToolTipObject = nullptr;
}

bool CHarrisMatrixView::viewportEvent(QEvent* event)
{
    // Once the pointer has left, no further move arrives that could take the tooltip down.
    if (event->type() == QEvent::Leave)
        HideToolTip();
    return QAbstractScrollArea::viewportEvent(event);
}

std::string CHarrisMatrixView::CurrentToolTipText() const
{
    return m_pToolTipObject ? m_core.ToolTipText(m_pToolTipObject) : std::string();
}

void CHarrisMatrixView::ShowToolTip()
{
    // The pointer can have left the view during the delay, or the object can have been dropped by
    // OnUpdate.
    if (!m_pToolTipObject || !viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
        return;
    const std::string text = CurrentToolTipText();
    // The empty rectangle gives Qt no area to watch, so the tip goes when HideToolTip is called or
    // its time, about 33 seconds, is up.
    if (!text.empty())
        QToolTip::showText(QCursor::pos(), QtFromCp1252(text), viewport(), QRect(), 32767);
}

void CHarrisMatrixView::mouseReleaseEvent(QMouseEvent* event)
{
    // A relation is made only on the release of the button that began it; a release over empty
    // space or over the starting box just ends the drag.
    if (m_drag == Drag::Relation && event->button() == m_dragButton) {
        HMCStratum* from = m_pDraggedStratum;
        m_drag = Drag::None;
        m_pDraggedStratum = nullptr;
        InvalidateAll();
        auto* to = dynamic_cast<HMCStratum*>(m_core.HitTest(ClientToLogical(event->position().toPoint()), false));
        if (from && to && to != from)
            CreateDrawnRelation(from, to);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (m_drag == Drag::None)
        return;
    // The drag state is copied and cleared before anything is done with it, so that whatever is
    // painted or updated during the document calls below no longer finds a drag in progress.
    const Drag drag = m_drag;
    const HM_Rect band = m_rcDrag;
    HMCStratum* stratum = m_pDraggedStratum;
    HMCDummy* dummy = m_pDraggedDummy;
    m_drag = Drag::None;
    m_pDraggedStratum = nullptr;
    m_pDraggedDummy = nullptr;
    m_upperEnds.clear();
    m_lowerEnds.clear();
    SetViewCursor(IDC_VIEW_ARROW);
    InvalidateAll();  // takes the band away
    if (drag == Drag::Band) {
        // A click on empty space keeps the selection; only a band drawn selects.
        if (band != m_rcDragStart) {
            // m_bBandAdds was noted at the press: with Shift or Ctrl held then, the boxes touched
            // join the selection instead of replacing it.
            m_core.SelectStrata(m_core.StrataTouching(band), m_bBandAdds);
            AfterSelectionChange();
        }
        return;
    }
    // The press left a selection of many as it was, because it could have been the start of a
    // group drag. Only now is it known to have been a click.
    if (band == m_rcDragStart) {
        // A click that did not drag selects the one box, also out of a selection of many.
        if (drag == Drag::Stratum && stratum && m_core.SelectedCount() > 1) {
            SelectObjectNow(stratum);
            AfterSelectionChange();
        }
        return;
    }
    CWaitCursor wait;
    CHarrisMatrixDoc* doc = GetDocument();
    if (drag == Drag::Stratum && stratum && m_core.SelectedCount() > 1 && m_core.IsSelected(stratum)) {
        // The whole selection moves as the dragged box does, as one step.
        const HM_Cell cell = m_core.StratumDropCell(band);
        // The move is passed as a difference: a box at level 3, position 4 dropped on level 5,
        // position 2 moves the selection by +2 levels and -2 positions.
        if (!doc->MoveStrata(m_core.SelectedStrata(), cell.level - stratum->m_nLevel,
                             cell.position - stratum->m_nPosition))
            doc->SetError(nullptr);
    } else if (drag == Drag::Stratum && stratum) {
        const HM_Cell cell = m_core.StratumDropCell(band);
        // A refused move leaves the diagram as it was; nothing to tell.
        if (!doc->MoveStratum(stratum, cell.level, cell.position, true))
            doc->SetError(nullptr);
    } else if (drag == Drag::Dummy && dummy) {
        const HM_Cell cell = m_core.DummyDropCell(band);
        // A drop in another level is passed over without asking the document, so no error can
        // arise from it.
        if (cell.level == dummy->m_nLevel && !doc->MoveDummy(dummy, cell.position, true))
            doc->SetError(nullptr);
    }
}

void CHarrisMatrixView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // On the selected box: its properties, or its contemporary group from the box's right part.
    // Elsewhere a double click acts as a click.
    const int target = event->button() == Qt::LeftButton ? DoubleClickTarget(event->position().toPoint()) : 0;
    if (target == 0) {
        // Qt delivers the second press of a fast pair as a double click, not as a press. Without
        // this call, quick clicks while adding or relating strata would be lost.
        mousePressEvent(event);
        return;
    }
    HMCStratum* stratum = m_core.m_pSelectedStratum;
    if (target == 2)
        ShowContemporaryDialog(stratum->m_pConRelation);
    else
        ShowPropertiesDialog(stratum);
}
