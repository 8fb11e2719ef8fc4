// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CDiagramPreview.h"

#include <QPainter>

#include "settings/SettingsPreview.h"
#include "render/CQtDrawingContext.h"

// Paints a small settings picture of fixed size through HM_DrawSettingsPreview from the kind and
// value last given to Set.
CDiagramPreview::CDiagramPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("7202"));
    setFixedSize(110, 140);
}

void CDiagramPreview::Set(int kind, int value)
{
    if (kind == m_nKind && value == m_nValue)
        return;
    m_nKind = kind;
    m_nValue = value;
    update();
}

void CDiagramPreview::paintEvent(QPaintEvent*)
{
    // Counts real paints, not calls of Set: Qt may merge several update() requests into one paint.
    ++m_nPaints;
    QPainter painter(this);
    CQtDrawingContext dc(&painter, size(), logicalDpiX(), logicalDpiY());
    // Read at each paint, so the picture follows a change of the widget's palette.
    const QColor face = palette().color(QPalette::Button);
    HM_DrawSettingsPreview(dc, m_nKind, m_nValue, width(), height(), HM_RGB(face.red(), face.green(), face.blue()));
}
