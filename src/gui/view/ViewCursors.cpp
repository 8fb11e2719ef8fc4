// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/ViewCursors.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <map>

namespace {
// Draws the view's cursors in code, each on its first request, and keeps them for later calls.
// HM_ViewCursor searches its map by id and calls Make on a miss; Make paints the arrow with
// DrawArrow and adds the mark for that id. All coordinates are in a 32 by 32 square, whatever the
// screen's pixel ratio.
void DrawArrow(QPainter& p)
{
    const QPointF arrow[] = {{1, 1}, {1, 17}, {5, 13}, {8, 20}, {10, 19}, {7, 12}, {12, 12}};
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow, 7);
}

QCursor Make(int id)
{
    // Drawn at the screen's own pixels, so that a high-DPI screen shows a sharp cursor.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // At a ratio of 2 the pixmap has 64 by 64 pixels, but setting the ratio on it keeps the
    // painter's coordinates at 32 by 32.
    QPixmap pm(QSize(32, 32) * ratio);
    pm.setDevicePixelRatio(ratio);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, false);
    // The hot spot is the tip of the arrow, its first corner at 1, 1.
    int hotX = 1, hotY = 1;
    const QPen black(Qt::black, 1);
    switch (id) {
    case IDC_ADD_STRATUM:
        DrawArrow(p);
        p.setPen(black);
        p.setBrush(Qt::white);
        p.drawRect(15, 18, 14, 9);
        break;
    case IDC_ADD_SURFACE:
        DrawArrow(p);
        // Switched on only after the arrow, which keeps its hard edges; the rounded corners need
        // the smoothing.
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(black);
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(14.5, 17.5, 15, 10), 4, 4);
        break;
    case IDC_RELATION_FIRST:
    case IDC_RELATION_SECOND: {
        DrawArrow(p);
        QPen dotted(Qt::black, 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        p.drawRect(14, 16, 15, 13);
        QFont f;
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(black);
        // A one-pixel outline of a 15 by 13 rectangle covers 16 by 14, hence the larger box for
        // centring the digit.
        p.drawText(QRect(14, 16, 16, 14), Qt::AlignCenter, id == IDC_RELATION_FIRST ? "1" : "2");
        break;
    }
    case IDC_MOVE_STRATUM: {
        DrawArrow(p);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(22, 14, 22, 30);
        p.drawLine(14, 22, 30, 22);
        p.setBrush(Qt::black);
        p.setPen(black);
        const QPoint up[] = {{22, 12}, {19, 16}, {25, 16}}, down[] = {{22, 31}, {19, 28}, {25, 28}};
        const QPoint left[] = {{12, 22}, {16, 19}, {16, 25}}, right[] = {{31, 22}, {28, 19}, {28, 25}};
        p.drawPolygon(up, 3);
        p.drawPolygon(down, 3);
        p.drawPolygon(left, 3);
        p.drawPolygon(right, 3);
        break;
    }
    case IDC_MOVE_DUMMY: {
        DrawArrow(p);
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(13, 24, 30, 24);
        p.setBrush(Qt::black);
        p.setPen(black);
        const QPoint left[] = {{11, 24}, {16, 20}, {16, 28}}, right[] = {{31, 24}, {27, 20}, {27, 28}};
        p.drawPolygon(left, 3);
        p.drawPolygon(right, 3);
        break;
    }
    case IDC_NO_DROP:
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(Qt::red, 3));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 6, 20, 20));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        // This cursor has no arrow, so its hot spot is the centre of the circle, which spans 6 to
        // 26.
        hotX = hotY = 16;
        break;
    default:
        // IDC_VIEW_ARROW and unknown ids end here and get the system's arrow; the pixmap is
        // dropped.
        return QCursor(Qt::ArrowCursor);
    }
    // Painting must be finished before the pixmap is handed to the cursor.
    p.end();
    return QCursor(pm, hotX, hotY);
}
}  // namespace

QCursor HM_ViewCursor(int id)
{
    static std::map<int, QCursor> cursors;
    auto it = cursors.find(id);
    if (it == cursors.end())
        it = cursors.emplace(id, Make(id)).first;
    return it->second;
}
