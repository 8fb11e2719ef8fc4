// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CColorSample.h"

#include <QPainter>

#include "document/HM_AppContext.h"
#include "platform/StringTable.h"
#include "render/CQtDrawingContext.h"

// Paints the sample through HM_DrawColorSample from a colour array it points to but does not copy,
// so the array must outlive the widget.
CColorSample::CColorSample(const HM_COLORREF* colors, QWidget* parent) : QWidget(parent), m_pColors(colors)
{
    m_texts.strStratum1 = HM_LoadString(35016);
    m_texts.strStratum2 = HM_LoadString(35017);
    m_texts.strSurface1 = HM_LoadString(35018);
    m_texts.strSurface2 = HM_LoadString(35019);
    m_texts.strGroup = HM_LoadString(35026);
    setMinimumSize(260, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CColorSample::SetKind(int kind)
{
    // Only the kind is compared. After a change to a colour in the array the owner has to call
    // update() itself.
    if (kind == m_nKind)
        return;
    m_nKind = kind;
    update();
}

void CColorSample::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    CQtDrawingContext dc(&painter, size(), logicalDpiX(), logicalDpiY());
    HM_DrawColorSample(dc, m_pColors, HM_GetApp().m_diagramFont, m_nKind, width(), height(), m_texts);
}
