// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CMarginsPreview.h"

#include <QPainter>
#include <QPolygon>

// Paints a small page with margin guides and a diagram symbol that moves with the chosen
// alignment. The setters store a value and request a repaint only if it changed. Painting goes
// from back to front: page, guides, outline with its shadow, symbol. The guides sit at fixed
// offsets and do not follow the real margin values.
CMarginsPreview::CMarginsPreview(QWidget* parent) : QWidget(parent), m_symbol(SymbolImage()) {}

void CMarginsPreview::SetFocusedField(int field)
{
    if (field == m_nFocusedField)
        return;
    m_nFocusedField = field;
    update();
}

void CMarginsPreview::SetLayoutAlignment(int alignment)
{
    // Only the four alignment bits are kept, so 17 is treated as 1.
    alignment &= 15;
    if (alignment == m_nLayoutAlignment)
        return;
    m_nLayoutAlignment = alignment;
    update();
}

QImage CMarginsPreview::SymbolImage()
{
    QImage image(38, 30, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(Qt::black);
    // Three levels: one box above two, the right one above a third.
    const QRect boxes[] = {{14, 1, 10, 6}, {3, 12, 10, 6}, {25, 12, 10, 6}, {25, 23, 10, 6}};
    // The lines come first, so that the filled boxes cover their ends.
    p.drawLine(19, 7, 8, 12);
    p.drawLine(19, 7, 30, 12);
    p.drawLine(30, 18, 30, 23);
    for (const QRect& box : boxes) {
        p.fillRect(box, Qt::white);
        // A one-pixel pen draws a rectangle one pixel wider and higher than its size, hence the -1
        // to stay within the box.
        p.drawRect(box.adjusted(0, 0, -1, -1));
    }
    return image;
}

QPoint CMarginsPreview::SymbolPosition(QSize size) const
{
    const int L = 5, T = 5, R = size.width() - 5, B = size.height() - 5;
    const int w = m_symbol.width(), h = m_symbol.height();
    int x = L + 10;
    // Centring wins if both horizontal bits are set, and likewise vertically. For a width of 120,
    // R is 115 and x = 15 + (115 - 38 - 5 - 20) / 2 = 41, so the symbol covers 41 to 78, in the
    // middle.
    if (m_nLayoutAlignment & 1)
        x = L + 10 + (R - w - L - 20) / 2;
    else if (m_nLayoutAlignment & 2)
        x = R - w - 10;
    int y = T + 15;
    // For a height of 150, B is 145 and y = 20 + (145 - 30 - 5 - 30) / 2 = 60.
    if (m_nLayoutAlignment & 4)
        y = T + 15 + (B - h - T - 30) / 2;
    else if (m_nLayoutAlignment & 8)
        y = B - h - 15;
    return {x, y};
}

void CMarginsPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const int L = 5, T = 5, R = width() - 5, B = height() - 5;
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(L, T, R - L - 1, B - T - 1);

    struct Guide {
        int field;
        QPoint from, to;
    };
    // Each guide carries its field number, so the order here need not follow the enum. The ends
    // reach just past the page, which leaves room for the arrowheads in the 5-pixel border.
    const Guide guides[] = {
        {FIELD_HEADER, {L - 1, T + 5}, {R + 1, T + 5}}, {FIELD_TOP, {L - 1, T + 10}, {R + 1, T + 10}},
        {FIELD_LEFT, {L + 5, T - 1}, {L + 5, B + 1}},   {FIELD_RIGHT, {R - 5, T - 1}, {R - 5, B + 1}},
        {FIELD_BOTTOM, {L - 1, B - 10}, {R + 1, B - 10}}, {FIELD_FOOTER, {L - 1, B - 5}, {R + 1, B - 5}},
    };
    for (const Guide& g : guides) {
        const bool focused = g.field == m_nFocusedField;
        p.setPen(QPen(focused ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0), 1));
        p.drawLine(g.from, g.to);
        if (!focused)
            continue;
        // Filled arrowheads at both ends, pointing along the line toward the page.
        p.setBrush(Qt::black);
        // Equal y values mean a horizontal guide, whose arrowheads lie to its left and right;
        // otherwise they lie above and below.
        if (g.from.y() == g.to.y()) {
            const int y = g.from.y(), x1 = g.from.x(), x2 = g.to.x();
            p.drawPolygon(QPolygon({QPoint(x1, y), QPoint(x1 - 3, y - 2), QPoint(x1 - 3, y + 2)}));
            p.drawPolygon(QPolygon({QPoint(x2, y), QPoint(x2 + 3, y - 2), QPoint(x2 + 3, y + 2)}));
        } else {
            const int x = g.from.x(), y1 = g.from.y(), y2 = g.to.y();
            p.drawPolygon(QPolygon({QPoint(x, y1), QPoint(x - 2, y1 - 3), QPoint(x + 2, y1 - 3)}));
            p.drawPolygon(QPolygon({QPoint(x, y2), QPoint(x - 2, y2 + 3), QPoint(x + 2, y2 + 3)}));
        }
    }

    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // The outline is drawn again because the guides cross it. The brush must be off here, or the
    // fill would hide the guides.
    p.drawRect(L, T, R - L - 1, B - T - 1);
    p.drawLine(L + 1, B, R, B);
    p.drawLine(R, B, R, T + 1);

    // White is the symbol's transparent colour.
    QImage symbol = m_symbol.convertToFormat(QImage::Format_ARGB32);
    // The symbol is stored without an alpha channel, hence the conversion to ARGB32 first. The
    // insides of the boxes are white too, so guides show through them.
    for (int y = 0; y < symbol.height(); ++y)
        for (int x = 0; x < symbol.width(); ++x)
            if (symbol.pixel(x, y) == qRgb(255, 255, 255))
                symbol.setPixel(x, y, qRgba(0, 0, 0, 0));
    p.drawImage(SymbolPosition(size()), symbol);
}
