// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CColorPalette.h"

#include <QMouseEvent>
#include <QPainter>

#include "settings/ColorPalette.h"
#include "render/CQtDrawingContext.h"

// Paints a grid of colour swatches and turns a left click into a selection. Painting and hit
// testing each build the layout from the widget's current size, so a click meets the swatch that
// is drawn there. Both a click and a call from outside go through SetSelection, which repaints on
// a change and emits colorChosen only on request.
CColorPalette::CColorPalette(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(112, 112);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CColorPalette::SetSelection(int index, bool notify)
{
    // An index out of range counts as no selection, which also keeps the lookup in kPaletteColors
    // within the table.
    if (index < -1 || index >= HM_PALETTE_COLORS)
        index = -1;
    if (index != m_nSelected) {
        m_nSelected = index;
        update();
    }
    // Emitted even when the index is unchanged, but not for -1, which has no colour to report.
    if (notify && index >= 0)
        emit colorChosen(index, kPaletteColors[index]);
}

void CColorPalette::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const HM_PaletteLayout layout(width(), height());
    const QColor shadow = palette().color(QPalette::Dark);
    const QColor light = palette().color(QPalette::Light);
    const QColor midlight = palette().color(QPalette::Midlight);
    for (int i = 0; i < HM_PALETTE_COLORS; ++i) {
        const HM_Rect r = layout.SwatchRect(i);
        const QRect swatch(r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (i == m_nSelected) {
            // A sunken frame four pixels outside, the light colour between it and the swatch.
            const QRect outer = swatch.adjusted(-4, -4, 3, 3);
            // The fill comes before the lines because they overlap. QRect's right edge is
            // inclusive: a swatch 20 wide at x 10 ends at 29, the fill covers 7 to 32, and the
            // light line is then drawn on column 32.
            painter.fillRect(swatch.adjusted(-3, -3, 3, 3), midlight);
            painter.setPen(shadow);
            painter.drawLine(outer.topLeft(), outer.topRight());
            painter.drawLine(outer.topLeft(), outer.bottomLeft());
            painter.setPen(light);
            painter.drawLine(outer.bottomLeft(), outer.bottomRight());
            painter.drawLine(outer.topRight(), outer.bottomRight());
        }
        painter.setPen(shadow);
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width, so for a swatch covering
        // 10 to 29 this frame lies on 9 and 30.
        painter.drawRect(swatch.adjusted(-1, -1, 0, 0));
        painter.fillRect(swatch, CQtDrawingContext::ToQColor(kPaletteColors[i]));
    }
}

void CColorPalette::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    const int hit = HM_PaletteLayout(width(), height()).HitTest({p.x(), p.y()});
    // A click beside the swatches, or on the one already selected, sends no signal.
    if (hit >= 0 && hit != m_nSelected)
        SetSelection(hit, true);
}
