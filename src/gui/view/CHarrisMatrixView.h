// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram window: a scrolling widget that turns Qt's events into calls on the view core,
// paints through an off-screen image, edits the diagram with the mouse and answers the view
// commands of the menus, the context menus and the Delete key.
#include <QTimer>
#include <memory>
#include <vector>

#include "app/CommandTarget.h"
#include "platform/Document.h"
#include "view/CAdvancedView.h"
#include "printing/CViewPrinting.h"
#include "view/CHarrisMatrixViewCore.h"
#include "render/CQtDrawingContext.h"

class CCheckRecordDialog;
class CHarrisMatrixDoc;
class HMCConRelation;
class HM_Hint;
class QMenu;

class CHarrisMatrixView : public CAdvancedView, public CViewBase, public CCmdTarget {
    Q_OBJECT
public:
    CHarrisMatrixView(QWidget* parent, CHarrisMatrixDoc* doc);
    ~CHarrisMatrixView() override;

    CHarrisMatrixDoc* GetDocument() const;
    CHarrisMatrixViewCore& Core() { return m_core; }
    void OnUpdate(CViewBase* sender, long lHint, CObject* pHint) override;
    bool OnCommand(int id) override;
    bool OnUpdateCommand(int id, CCmdUI& ui) override;

    void SetMode(int mode);
    int GetMode() const { return m_nMode; }
    int GetRelationKind() const { return m_nRelationKind; }
    int CurrentCursorId() const { return m_nCursorId; }
    void SelectObjectNow(CObject* object);
    void RebuildLevelBands(int32_t levels, int32_t positions = -1);

    // Scroll request codes: the horizontal request in the low byte, the vertical one in the high
    // byte, 0xFF for none.
    enum : unsigned { SB_LINEUP = 0, SB_LINEDOWN = 1, SB_PAGEUP = 2, SB_PAGEDOWN = 3, SB_TOP = 6, SB_BOTTOM = 7 };
    bool OnScroll(unsigned code);
    // Zooms in, out or to the opening zoom (ID_VIEW_ZOOM_IN, _OUT, _DEFAULT) so that the place of
    // the diagram at the viewport point `anchor` stays under it; false when the zoom stays.
    bool Zoom(int id, QPoint anchor);
    // Where the menu's zoom holds still: the selection's centre while it is in sight, otherwise
    // the middle of the viewport.
    QPoint ZoomAnchor() const;

    // Conversion between viewport pixels and logical units at the current scroll position.
    HM_Point ClientToLogical(QPoint p) const;
    QPoint LogicalToClient(HM_Point p) const;
    // The viewport painted as the window shows it.
    QImage RenderViewport();
    // Text the tooltip would show now (empty when none).
    std::string CurrentToolTipText() const;

    // Navigator support: the diagram's painting and size, and the core's fit switch.
    void OnDraw(CDrawingContext& dc) override { m_core.OnDraw(dc); }
    HM_Size GetTotalLogicalSize() const override { return m_core.TotalSize(); }
    void BeginFitToNavigator() override;
    void EndFitToNavigator() override;

    // Selects the first stratum (or relation) with these labels, ignoring case, and scrolls it
    // into the middle of the view; false when there is none. With `part` labels that hold the
    // texts match too, and each search goes on after the stratum (relation) selected now.
    bool FindStratum(const std::string& label, bool part = false);
    bool FindRelation(const std::string& later, const std::string& earlier, bool part = false);
    // Scrolls what the last Find found out from under `cover` (a window in screen coordinates)
    // as far as the diagram allows; returns where it is on the screen now.
    QRect ScrollFoundClearOf(const QRect& cover);
    // Selects these strata (those still in the diagram) and scrolls them into the middle of the
    // view; false when none is left.
    bool ShowStrata(const std::vector<const HMCStratum*>& strata);
    // Deletes the relations that others imply as one undo step and redraws every view of the
    // diagram; returns how many were deleted.
    std::size_t RemoveRedundantRelations();

    // The editing dialogs, modal; the view takes the focus back afterwards.
    void ShowPropertiesDialog(HMCStratum* stratum);
    void ShowCreateRelationDialog();
    void ShowPhasesDialog();
    // Layout > Check Record: the view's own check window, not modal, made on first use.
    void ShowCheckDialog();
    CCheckRecordDialog* CheckDialog() const { return m_pCheckDialog; }
    void ShowContemporaryDialog(HMCConRelation* group);
    // The dialog a double click at a viewport point opens for the selected stratum: 0 none,
    // 1 its properties, 2 its contemporary group.
    int DoubleClickTarget(QPoint client) const;

    // Print (with the print dialog), print without it, or the print preview.
    void OnFilePrint(int id);
    CViewPrinting& Printing() { return m_printing; }

signals:
    // The level and position under the mouse, for the status bar.
    void levelPositionChanged(unsigned long level, unsigned long position);
    // A context-menu command goes the main frame's whole way (view, document, frames,
    // application); with nobody routing it the view answers alone.
    void commandRequested(int id, CCmdRouteAnswer* answer);
    void commandStateRequested(CCmdUI* ui, CCmdRouteAnswer* answer);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Command;
    // What a pressed left button drags: nothing, a stratum's box (with the rest of a selection of
    // many), a dummy's band, or a rubber band that selects.
    enum class Drag { None, Stratum, Dummy, Band, Relation };
    // Repaints after the selection changed and tells the status bar how many are selected.
    void AfterSelectionChange();
    void ShowSelectionCount() const;

    void PrepareDC(CDrawingContext& dc) const { OnPrepareDC(dc); }
    void ScrollToMiddle(const HM_Rect& target);
    void UpdateScrollSizes();
    void ShowLevelPosition(HM_Cell cell) const;
    void SetViewCursor(int id);
    void InsertStratum(HM_Point point);
    void PickStratum(HM_Point point);
    // A relation drawn with the middle button (or Alt): `later` is later than `earlier`.
    void CreateDrawnRelation(HMCStratum* later, HMCStratum* earlier);
    void DrawRubberBand(CDrawingContext& dc);
    void UpdateRect(const HM_Rect& logical);
    HM_Rect ObjectExtent(const CObject* object) const;
    void InvalidateAll() { viewport()->update(); }
    void SendHintToOthers(HM_Hint& hint);
    void FitGridToContent(HM_Hint& hint);
    void DeleteSelection();
    void ShowToolTip();
    void HideToolTip();
    bool PlainScroll(bool horizontal, int request, int amount);
    // The context menu's Phase submenu for m_pContextStratum.
    void AddPhaseMenu(QMenu* menu);
    void AddMenuCommand(QMenu* menu, int id, const char* text);
    bool RunCommand(int id);

    CHarrisMatrixViewCore m_core;
    CViewPrinting m_printing{m_core};
    std::unique_ptr<CQtDrawingContext> m_measure;

    int m_nMode = MODE_SELECT;
    int m_nRelationKind = 0;
    HMCStratum* m_pFirstStratum = nullptr;
    HMCStratum* m_pSecondStratum = nullptr;
    HMCStratum* m_pContextStratum = nullptr;

    HM_Rect m_rcFound;
    bool m_bBandAdds = false;
    Qt::MouseButton m_dragButton = Qt::LeftButton;
    Drag m_drag = Drag::None;
    HM_Point m_ptLast;
    HM_Rect m_rcDrag;
    HM_Rect m_rcDragStart;
    HMCStratum* m_pDraggedStratum = nullptr;
    HMCDummy* m_pDraggedDummy = nullptr;
    std::vector<HM_Point> m_upperEnds;
    std::vector<HM_Point> m_lowerEnds;

    // Wheel turns with Ctrl held, in eighths of a degree, until they make a whole notch.
    int m_nZoomWheel = 0;
    // A child of the view: it goes with the view, and closing it only hides it.
    CCheckRecordDialog* m_pCheckDialog = nullptr;
    CObject* m_pToolTipObject = nullptr;
    QTimer m_toolTipTimer;
    int m_nCursorId = 0;
};
