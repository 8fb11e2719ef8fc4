#include "view/CHarrisMatrixView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QToolTip>
#include <algorithm>

#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "app/QtText.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"
#include "view/ViewCursors.h"

namespace {
CMainFrame* MainFrame()
{
    CHarrisMatrixApp* app = CHarrisMatrixApp::Instance();
    return app ? app->GetMainFrame() : nullptr;
}

// The start of message 40024, by which the chained-strata refusal is told from other placement
// errors.
bool IsChainError(const HM_Error* error)
{
    const std::string pattern = HM_LoadString(40024);
    const std::string prefix = pattern.substr(0, pattern.find("%1"));
    return error && !prefix.empty() && error->m_strText.compare(0, prefix.size(), prefix) == 0;
}
}  // namespace

CHarrisMatrixView::CHarrisMatrixView(QWidget* parent, CHarrisMatrixDoc* doc)
    : CAdvancedView(parent), m_core(doc)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    if (doc)
        doc->AddView(this);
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
    m_bSmoothScroll = false;
}

CHarrisMatrixView::~CHarrisMatrixView()
{
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

CHarrisMatrixDoc* CHarrisMatrixView::GetDocument() const { return m_core.m_pDoc; }

// ---------------------------------------------------------------------------------------------
// Coordinates, scrolling, painting

HM_Point CHarrisMatrixView::ClientToLogical(QPoint p) const
{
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
    HM_Point d = dc.LPtoDP(HM_Point{total.cx, -total.cy});
    const QSize vp = viewport()->size();
    horizontalScrollBar()->setRange(0, std::max(0, d.x - vp.width()));
    verticalScrollBar()->setRange(0, std::max(0, d.y - vp.height()));
    // A page is a tenth of the total size, a line a tenth of a page.
    const int pageX = std::max(d.x / 10, 1), pageY = std::max(d.y / 10, 1);
    horizontalScrollBar()->setPageStep(pageX);
    verticalScrollBar()->setPageStep(pageY);
    horizontalScrollBar()->setSingleStep(std::max(pageX / 10, 1));
    verticalScrollBar()->setSingleStep(std::max(pageY / 10, 1));
}

void CHarrisMatrixView::RebuildLevelBands(int32_t levels, int32_t positions)
{
    m_core.RebuildLevelBands(levels, positions);
    UpdateScrollSizes();
}

void CHarrisMatrixView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollSizes();
    UpdateNavigatorRect();
}

void CHarrisMatrixView::scrollContentsBy(int dx, int dy) { CAdvancedView::scrollContentsBy(dx, dy); }

void CHarrisMatrixView::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    // One image of the update area, copied in one piece, so that nothing flickers. It has the
    // screen's own pixels: on a high-DPI screen the diagram is drawn at full resolution rather
    // than drawn small and scaled up.
    const qreal ratio = viewport()->devicePixelRatioF();
    QImage image(area.size() * ratio, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    QPainter target(viewport());
    if (image.isNull()) {
        CQtDrawingContext dc(&target, viewport()->size(), m_nDpi, m_nDpi);
        PrepareDC(dc);
        dc.IntersectClipRect(dc.DPtoLP(HM_Rect{area.left(), area.top(), area.right() + 1, area.bottom() + 1}));
        m_core.OnDraw(dc);
        return;
    }
    {
        QPainter painter(&image);
        CQtDrawingContext dc(&painter, area.size(), m_nDpi, m_nDpi);
        PrepareDC(dc);
        dc.OffsetViewportOrg(-area.left(), -area.top());
        m_core.OnDraw(dc);
        if (m_nDragState)
            DrawRubberBand(dc);
    }
    target.drawImage(area.topLeft(), image);
}

QImage CHarrisMatrixView::RenderViewport()
{
    QImage image(viewport()->size(), QImage::Format_RGB32);
    QPainter painter(&image);
    CQtDrawingContext dc(&painter, image.size(), m_nDpi, m_nDpi);
    PrepareDC(dc);
    m_core.OnDraw(dc);
    if (m_nDragState)
        DrawRubberBand(dc);
    return image;
}

void CHarrisMatrixView::DrawRubberBand(CDrawingContext& dc)
{
    if (m_rcDrag == m_rcDragStart)
        return;  // back at the start: nothing over the object itself
    dc.SaveDC();
    dc.SetROP2(HM_R2_XORPEN);
    dc.SelectPen({HM_PS_DOT, 1, HM_RGB(255, 255, 255)});
    dc.SelectBrush({true, 0});
    dc.SetBkMode(HM_TRANSPARENT);
    if (m_nDragState == 1 && m_pDraggedStratum) {
        int32_t cw = HM_MulDiv(m_rcDrag.Width(), m_pDraggedStratum->m_nRoundX, 100);
        int32_t ch = HM_MulDiv(std::abs(m_rcDrag.Height()), m_pDraggedStratum->m_nRoundY, 100);
        dc.RoundRect(m_rcDrag, cw, ch);
    } else if (m_nDragState == 2) {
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
    d.NormalizeRect();
    viewport()->update(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top).adjusted(-3, -3, 3, 3));
}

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
    if (old)
        UpdateRect(ObjectExtent(old));
    m_core.SelectObjectNow(object, nullptr);
    CObject* now = m_core.m_pSelectedStratum ? static_cast<CObject*>(m_core.m_pSelectedStratum)
                                             : static_cast<CObject*>(m_core.m_pSelectedRelation);
    if (now)
        UpdateRect(ObjectExtent(now));
}

bool CHarrisMatrixView::PlainScroll(bool horizontal, int request, int amount)
{
    QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
    const int before = bar->value();
    switch (request) {
    case SB_LINEUP:
    case SB_PAGEUP:
        bar->setValue(before - amount);
        break;
    case SB_LINEDOWN:
    case SB_PAGEDOWN:
        bar->setValue(before + amount);
        break;
    case SB_TOP:
        bar->setValue(bar->minimum());
        break;
    case SB_BOTTOM:
        bar->setValue(bar->maximum());
        break;
    default:
        break;
    }
    return bar->value() != before;
}

bool CHarrisMatrixView::OnScroll(unsigned code, bool doScroll)
{
    const unsigned low = code & 0xFF, high = (code >> 8) & 0xFF;
    auto amountOf = [this](bool horizontal, unsigned request) {
        QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
        return request <= SB_LINEDOWN ? bar->singleStep() : bar->pageStep();
    };
    if (!m_bSmoothScroll || (low > 3 && high > 3)) {
        if (!doScroll)
            return false;
        bool moved = false;
        if (low != 0xFF)
            moved |= PlainScroll(true, static_cast<int>(low), amountOf(true, low));
        if (high != 0xFF)
            moved |= PlainScroll(false, static_cast<int>(high), amountOf(false, high));
        return moved;
    }
    const bool horizontal = low <= 3;
    const unsigned request = horizontal ? low : high;
    const int distance = amountOf(horizontal, request);
    const int steps = request <= SB_LINEDOWN ? m_nLineSteps : m_nPageSteps;
    const int step = steps > 0 ? distance / steps : distance;
    const int rest = steps > 0 ? distance % steps : 0;
    const int direction = (request == SB_LINEUP || request == SB_PAGEUP) ? SB_LINEUP : SB_LINEDOWN;
    bool any = false;
    QElapsedTimer clock;
    for (int i = 0; i < steps; ++i) {
        if (clock.isValid() && clock.elapsed() < m_nStepDelay)
            QThread::msleep(static_cast<unsigned long>(m_nStepDelay - clock.elapsed()));
        clock.start();
        if (!PlainScroll(horizontal, direction, step))
            break;
        any = true;
        viewport()->repaint();
    }
    if (rest != 0)
        any |= PlainScroll(horizontal, direction, rest);
    return any;
}

void CHarrisMatrixView::keyPressEvent(QKeyEvent* event)
{
    auto v = [](unsigned request) { return 0xFFu | (request << 8); };
    auto h = [](unsigned request) { return 0xFF00u | request; };
    switch (event->key()) {
    case Qt::Key_PageUp:
        OnScroll(v(SB_PAGEUP));
        break;
    case Qt::Key_PageDown:
        OnScroll(v(SB_PAGEDOWN));
        break;
    case Qt::Key_Home:
        OnScroll(v(SB_TOP));
        OnScroll(h(SB_TOP));
        break;
    case Qt::Key_End:
        OnScroll(v(SB_BOTTOM));
        OnScroll(h(SB_BOTTOM));
        break;
    case Qt::Key_Left:
        OnScroll(h(SB_LINEUP));
        break;
    case Qt::Key_Right:
        OnScroll(h(SB_LINEDOWN));
        break;
    case Qt::Key_Up:
        OnScroll(v(SB_LINEUP));
        break;
    case Qt::Key_Down:
        OnScroll(v(SB_LINEDOWN));
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
        return;
    }
    event->accept();
}

// ---------------------------------------------------------------------------------------------
// Document hints

void CHarrisMatrixView::OnUpdate(CViewBase* sender, long, CObject* hint)
{
    if (sender == this)
        return;
    unsigned what = m_core.OnUpdate(hint, *m_measure);
    // Pointers of the interaction may have left the document with the edit.
    if (m_pFirstStratum && !m_core.IsInDocument(m_pFirstStratum))
        m_pFirstStratum = nullptr;
    if (m_pContextStratum && !m_core.IsInDocument(m_pContextStratum))
        m_pContextStratum = nullptr;
    if (m_pToolTipObject && !m_core.IsInDocument(m_pToolTipObject))
        m_pToolTipObject = nullptr;
    if (what & VIEW_SCROLL_SIZES)
        UpdateScrollSizes();
    if (what & VIEW_NAVIGATOR)
        UpdateNavigator();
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
    auto [positions, levels] = doc->GetContentExtent();
    if (positions != doc->m_nPositions || levels != doc->m_nLevels) {
        doc->SetGridSize(positions, levels);
        hint.m_nHintFlags |= HINT_GRID_RESIZED;
        hint.m_nNewPositions = doc->m_nPositions;
        hint.m_nNewLevels = doc->m_nLevels;
    }
    if (doc->m_nLevels != m_core.LevelCount() || doc->m_nPositions * m_core.m_nPositionWidth != m_core.TotalSize().cx)
        RebuildLevelBands(doc->m_nLevels, doc->m_nPositions);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CHarrisMatrixView::SetMode(int mode)
{
    m_nMode = mode;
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
    if (CMainFrame* frame = MainFrame())
        if (CMainStatusBar* bar = frame->GetStatusBar())
            bar->ShowLevelPosition(static_cast<unsigned long>(cell.level), static_cast<unsigned long>(cell.position));
}

void CHarrisMatrixView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const HM_Point pt = ClientToLogical(event->position().toPoint());
    switch (m_nMode) {
    case MODE_SELECT: {
        CObject* hit = m_core.HitTest(pt, true);
        if (!hit)
            break;
        SelectObjectNow(hit);
        if (auto* s = dynamic_cast<HMCStratum*>(hit)) {
            m_rcDragStart = m_rcDrag = m_core.NodeRect(s);
            m_pDraggedStratum = s;
            m_ptLast = pt;
            m_nDragState = 1;
            SetViewCursor(IDC_MOVE_STRATUM);
        } else if (auto* d = dynamic_cast<HMCDummy*>(hit)) {
            m_rcDragStart = m_rcDrag = m_core.DummyBand(d);
            m_pDraggedDummy = d;
            m_core.DummyEnds(d, m_upperEnds, m_lowerEnds);
            m_ptLast = pt;
            m_nDragState = 2;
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
        if (!IsChainError(error)) {
            doc->ReportError(true);
            return;
        }
        const std::string question = error->m_strText + "\n" + "Insert a new stratum after chained strata?";
        const int32_t proposed = error->m_nErrPosition;
        const int answer = HM_GetUserServices().MessageBox(question, MB_YESNO | MB_ICONWARNING, 40024);
        doc->SetError(nullptr);
        if (answer != IDYES || proposed <= request.nPosition)
            return;
        request.nPosition = proposed;
    }
}

void CHarrisMatrixView::PickStratum(HM_Point point)
{
    auto* stratum = dynamic_cast<HMCStratum*>(m_core.HitTest(point, false));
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
    if (m_nRelationKind == REL_EQUAL) {
        auto* set = dynamic_cast<HMCStratum*>(created);
        m_core.m_pSelectedStratum = set;
        m_core.m_pSelectedRelation = nullptr;
        hint.m_nHintFlags |= HINT_SELECT_STRATUM;
        hint.m_hintObjects.push_back(set);
    }
    FitGridToContent(hint);
    m_pFirstStratum = m_pSecondStratum = nullptr;
    SetMode(MODE_SELECT);
    hint.m_nHintFlags |= HINT_REDRAW;
    SendHintToOthers(hint);
    m_core.ValidateSelection();
    InvalidateAll();
}

void CHarrisMatrixView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint client = event->position().toPoint();
    if (!viewport()->rect().contains(client) && !m_nDragState)
        return;
    const HM_Point pt = ClientToLogical(client);
    ShowLevelPosition(m_core.CellAt(pt));

    if (m_nDragState) {
        m_toolTipTimer.stop();
        QToolTip::hideText();
        HM_Rect band = m_rcDrag;
        band.OffsetRect(pt.x - m_ptLast.x, pt.y - m_ptLast.y);
        if (m_nDragState == 2)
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
    if (hit && hit != m_pToolTipObject && (dynamic_cast<HMCStratum*>(hit) || dynamic_cast<HMCDummy*>(hit))) {
        m_pToolTipObject = hit;
        m_toolTipTimer.start();
    }
}

void CHarrisMatrixView::HideToolTip()
{
    m_toolTipTimer.stop();
    QToolTip::hideText();
    m_pToolTipObject = nullptr;
}

bool CHarrisMatrixView::viewportEvent(QEvent* event)
{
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
    if (!m_pToolTipObject || !viewport()->rect().contains(viewport()->mapFromGlobal(QCursor::pos())))
        return;
    const std::string text = CurrentToolTipText();
    if (!text.empty())
        QToolTip::showText(QCursor::pos(), QtFromCp1252(text), viewport(), QRect(), 32767);
}

void CHarrisMatrixView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    if (!m_nDragState)
        return;
    const int state = m_nDragState;
    const HM_Rect band = m_rcDrag;
    HMCStratum* stratum = m_pDraggedStratum;
    HMCDummy* dummy = m_pDraggedDummy;
    m_nDragState = 0;
    m_pDraggedStratum = nullptr;
    m_pDraggedDummy = nullptr;
    m_upperEnds.clear();
    m_lowerEnds.clear();
    SetViewCursor(IDC_VIEW_ARROW);
    InvalidateAll();  // takes the band away
    if (band == m_rcDragStart)
        return;
    CWaitCursor wait;
    CHarrisMatrixDoc* doc = GetDocument();
    if (state == 1 && stratum) {
        const HM_Cell cell = m_core.StratumDropCell(band);
        // A refused move leaves the diagram as it was; nothing to tell.
        if (!doc->MoveStratum(stratum, cell.level, cell.position, true))
            doc->SetError(nullptr);
    } else if (state == 2 && dummy) {
        const HM_Cell cell = m_core.DummyDropCell(band);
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
        mousePressEvent(event);
        return;
    }
    HMCStratum* stratum = m_core.m_pSelectedStratum;
    if (target == 2)
        ShowContemporaryDialog(stratum->m_pConRelation);
    else
        ShowPropertiesDialog(stratum);
}

// ---------------------------------------------------------------------------------------------
// Context menus

bool CHarrisMatrixView::RunCommand(int id)
{
    if (CMainFrame* frame = MainFrame())
        return frame->ExecuteCommand(id);
    return OnCommand(id);
}

void CHarrisMatrixView::AddMenuCommand(QMenu* menu, int id, const char* text)
{
    QAction* action = menu->addAction(QtFromCp1252(text));
    action->setObjectName(QString::number(id));
    CCmdUI ui(id);
    bool answered = false;
    if (CMainFrame* frame = MainFrame())
        answered = frame->UpdateCommandUI(ui);
    else
        answered = OnUpdateCommand(id, ui);
    action->setEnabled(answered && ui.m_bEnabled);
    if (ui.m_bTextSet)
        action->setText(QtFromCp1252(ui.m_strText));
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
}

void CHarrisMatrixView::contextMenuEvent(QContextMenuEvent* event)
{
    // The tooltip would stay above the menu and hide its first commands.
    HideToolTip();
    window()->activateWindow();
    const bool fromMouse = event->reason() == QContextMenuEvent::Mouse;
    QPoint pos = event->globalPos();
    CObject* object = nullptr;
    if (fromMouse) {
        if (m_nMode == MODE_SELECT) {
            object = m_core.HitTest(ClientToLogical(event->pos()), true);
            if (object)
                SelectObjectNow(object);
        }
    } else {
        pos = viewport()->mapToGlobal(QPoint(viewport()->width() / 10, viewport()->height() / 10));
        if (QScreen* screen = this->screen()) {
            const QRect s = screen->geometry();
            pos.setX(std::clamp(pos.x(), 0, s.width() - 10));
            pos.setY(std::clamp(pos.y(), 0, s.height() - 10));
        }
        object = m_core.m_pSelectedStratum ? static_cast<CObject*>(m_core.m_pSelectedStratum)
                                           : static_cast<CObject*>(m_core.m_pSelectedRelation);
    }
    m_pContextStratum = dynamic_cast<HMCStratum*>(object);

    QMenu menu(this);
    AddMenuCommand(&menu, ID_CONTEXT_DELETE, "&Delete");
    AddMenuCommand(&menu, ID_RELATION_ADD, "&Add relation...");
    if (m_pContextStratum) {
        QMenu* merge = menu.addMenu("&Merge");
        AddMenuCommand(merge, ID_MERGE_LATER, "&later relations");
        AddMenuCommand(merge, ID_MERGE_EARLIER, "&earlier relations");
        QMenu* split = menu.addMenu("&Split");
        AddMenuCommand(split, ID_SPLIT_LATER, "&later relations");
        AddMenuCommand(split, ID_SPLIT_EARLIER, "&earlier relations");
    }
    menu.addSeparator();
    AddMenuCommand(&menu, ID_LAYOUT_UNDO, "&Undo");
    AddMenuCommand(&menu, ID_LAYOUT_REDO, "&Redo");
    menu.addSeparator();
    AddMenuCommand(&menu, ID_FILE_PRINT, "&Print ...");
    AddMenuCommand(&menu, ID_FILE_PAGE_SETUP, "Page &Setup ...");
    menu.addSeparator();
    AddMenuCommand(&menu, ID_LAYOUT_GENERATE, "&Generate");
    if (m_pContextStratum) {
        menu.addSeparator();
        AddMenuCommand(&menu, ID_CONTEXT_PROPERTIES, "Pr&operties");
    }
    menu.exec(pos);
}
