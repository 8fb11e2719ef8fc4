// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The navigator: a small top-most window with the whole drawing of one view in miniature and a
// red rectangle over the part the view shows. Dragging the rectangle scrolls the view (by
// default only when the button is released). The miniature is drawn once per change of the
// drawing and kept, so that moving the rectangle costs only a copy of the picture.
#include <QImage>
#include <QWidget>

#include "platform/DrawingContext.h"

class CAdvancedView;
class CDrawingContext;
class QPainter;

class CNavigatorWnd : public QWidget {
    Q_OBJECT
public:
    explicit CNavigatorWnd(CAdvancedView* view);
    ~CNavigatorWnd() override;

    // The part of the drawing shown by the view, in logical units; kept inside the client area.
    void SetVisibleRect(HM_Rect r);
    const HM_Rect& GetVisibleRect() const { return m_rcVisible; }
    // The miniature is drawn anew at the next paint.
    void InvalidateMiniature();
    // The miniature as it is painted (drawn now when it is out of date).
    const QImage& Miniature();
    QSize ClientSize() const { return size(); }
    bool IsDragging() const { return m_bDragging; }

    // The rectangle as drawn and gripped, in the navigator's pixels: the visible part, but never
    // smaller than kMinShown across and down.
    QRect ShownRect() const;
    static constexpr int kMinShown = 8;

    // Conversions between the navigator's pixels and logical units.
    HM_Point ToLogical(QPoint p) const;
    QRect ToDevice(const HM_Rect& r) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Prepares `dc` with the view's fit mapping; the caller ends the bracket.
    void BeginFit(CDrawingContext& dc) const;
    void DrawVisibleRect(QPainter& painter) const;
    // Moves the rectangle with the mouse, kept to the area in which the rectangle stays inside.
    void DragTo(QPoint p);

    CAdvancedView* m_pView;
    HM_Rect m_rcVisible;
    bool m_bDragging = false;
    HM_Point m_ptLast;
    QRect m_rcConfine;
    QImage m_miniature;
    bool m_bStale = true;
};
