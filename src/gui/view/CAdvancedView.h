// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scrolling view of a large drawing with a navigator: a floating miniature of the whole
// drawing whose rectangle follows the view's scrolling and steers it when dragged. The drawing
// itself comes from the derived view (OnDraw, its total size); the navigator paints it by
// asking the view to draw in a mapping that fits the whole drawing into the navigator.
#include <QAbstractScrollArea>

#include "platform/DrawingContext.h"

class CNavigatorWnd;

class CAdvancedView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CAdvancedView(QWidget* parent);
    ~CAdvancedView() override;

    // Creates the navigator on first use, centred on the screen, and shows it; false when it
    // could not be created.
    virtual bool ShowNavigator();
    // Hides the navigator; false when there is none.
    virtual bool HideNavigator();
    // Repaints the whole miniature (after the drawing changed) and places the rectangle.
    virtual void UpdateNavigator();
    // The fit-to-navigator mapping is in force between these two calls.
    virtual void BeginFitToNavigator();
    virtual void EndFitToNavigator();
    // Tells the navigator which part of the drawing the view shows now.
    void UpdateNavigatorRect();
    CNavigatorWnd* GetNavigator() const { return m_pNavigator; }
    bool IsNavigatorVisible() const;

    // The view's mapping: thousandths of an inch with y upward at the scroll position, or the
    // navigator's fit mapping while it is in force.
    virtual void OnPrepareDC(CDrawingContext& dc) const;
    virtual void OnDraw(CDrawingContext& dc) = 0;
    // Total size of the drawing in logical units (both positive).
    virtual HM_Size GetTotalLogicalSize() const = 0;
    // Total size of the drawing in device pixels at the view's resolution.
    QSize GetTotalDeviceSize() const;
    // Scrolls so that the logical point becomes the upper-left corner (as far as the bars allow).
    void ScrollToPosition(HM_Point logical);
    int Dpi() const { return m_nDpi; }

    // Dragging the navigator's rectangle scrolls the view only when the button is released.
    bool m_bDeferredNavigatorScroll = true;
    bool m_bFitToNavigator = false;

protected:
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    int m_nDpi = 96;
    // Device pixels left of the diagram's origin that the view scrolls over (room for the
    // column of phase names when scrolled to the left edge).
    int m_nLeftMargin = 0;

private:
    friend class CNavigatorWnd;
    CNavigatorWnd* m_pNavigator = nullptr;
    QSize m_fitDeviceSize;
};
