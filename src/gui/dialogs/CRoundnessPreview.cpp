// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CRoundnessPreview.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "dialogs/DialogSupport.h"

CRoundnessPreview::CRoundnessPreview(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setFixedSize(96, 72);
}

void CRoundnessPreview::SetRoundness(int horizontal, int vertical)
{
    m_nHorizontal = std::clamp(horizontal, 0, 100);
    m_nVertical = std::clamp(vertical, 0, 100);
    update();
}

QRect CRoundnessPreview::DrawingArea() const { return rect().adjusted(5, 5, -5, -5); }

QRect CRoundnessPreview::HandleRect() const
{
    // Right and bottom are exclusive edges here, as in the roundness arithmetic below.
    const QRect a = DrawingArea();
    const int right = a.left() + a.width();
    const int x = right - HM_MulDiv(a.width(), m_nHorizontal, 100);
    const int y = a.top() + HM_MulDiv(a.height(), m_nVertical, 100);
    return QRect(x - 3, y - 3, 6, 6);
}

void CRoundnessPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QRect a = DrawingArea();
    painter.save();
    painter.setClipRect(a);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    // A box three times the area's size whose top-right corner alone shows in the area; the
    // corner's ellipse is h × v pixels.
    const QRectF box(a.left() - a.width() + 0.5, a.top() + 0.5, 2 * a.width() - 1, 2 * a.height() - 1);
    painter.drawRoundedRect(box, m_nHorizontal / 2.0, m_nVertical / 2.0, Qt::AbsoluteSize);
    painter.restore();
    painter.fillRect(HandleRect(), QColor(0, 0, 255));
}

void CRoundnessPreview::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_bDragging && HandleRect().contains(event->position().toPoint())) {
        m_bDragging = true;  // the pressed button keeps the mouse with this widget
        return;
    }
    QWidget::mousePressEvent(event);
}

void CRoundnessPreview::mouseMoveEvent(QMouseEvent* event)
{
    const QRect a = DrawingArea();
    QPoint p = event->position().toPoint();
    if (m_bDragging) {
        // Beyond the area the handle stays at its edge, so a drag past a corner reaches 0 or 100.
        p.setX(std::clamp(p.x(), a.left(), a.left() + a.width()));
        p.setY(std::clamp(p.y(), a.top(), a.top() + a.height()));
        m_nHorizontal = std::clamp(HM_MulDiv(a.left() + a.width() - p.x(), 100, a.width()), 0, 100);
        m_nVertical = std::clamp(HM_MulDiv(p.y() - a.top(), 100, a.height()), 0, 100);
        update();
        return;
    }
    if (!a.contains(p)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    setCursor(HandleRect().contains(p) ? Qt::SizeAllCursor : Qt::ArrowCursor);
}

void CRoundnessPreview::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_bDragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_bDragging = false;
    setCursor(Qt::ArrowCursor);
    emit RoundnessChanged(m_nHorizontal, m_nVertical);
}
