// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CHeaderFooterPreview.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "render/QtText.h"
#include "printing/TextLine.h"
#include "render/CQtDrawingContext.h"

namespace {
// Shows one header or footer line on a strip of paper, scaled so that the text keeps its
// proportion to the page width. Callers pass font sizes in points; the font is held in screen
// pixels and converted back on request. Painting draws the sheet edge, maps the page width onto
// the widget and hands the text to HM_DrawTextLine.
constexpr uint8_t kVariablePitchSwiss = 0x02 | 0x20;
int Round(double v) { return static_cast<int>(std::lround(v)); }
}  // namespace

CHeaderFooterPreview::CHeaderFooterPreview(bool header, QWidget* parent)
    : QWidget(parent), m_bHeader(header), m_nPageWidth(static_cast<int>(8.5 * (logicalDpiX() > 0 ? logicalDpiX() : 96)))
{
    m_font.SetFaceName("Arial");
    m_font.lfPitchAndFamily = kVariablePitchSwiss;
    m_font.lfWeight = 400;
    // A negative height means character height in a LOGFONT: 10 points at 96 dpi are 13.33 pixels,
    // stored as -13.
    m_font.lfHeight = -Round(10.0 * ScreenDpiY() / 72);
    m_strText = header ? "Header preview window" : "Footer preview window";
}

// The fallback of 96 also keeps GetFontPoints from dividing by zero.
int CHeaderFooterPreview::ScreenDpiY() const { return logicalDpiY() > 0 ? logicalDpiY() : 96; }

void CHeaderFooterPreview::SetFontPoints(const HM_LogFont& font)
{
    m_font = font;
    // The sign of the incoming height is ignored: 12 or -12 points at 96 dpi both become -16. No
    // repaint happens here, so the caller must call update().
    m_font.lfHeight = -Round(std::abs(font.lfHeight) * double(ScreenDpiY()) / 72);
    m_bHasFont = true;
}

HM_LogFont CHeaderFooterPreview::GetFontPoints() const
{
    HM_LogFont font;
    if (!m_bHasFont)
        return font;
    font = m_font;
    // Rounding restores whole points: -13 pixels at 96 dpi are 9.75 points, returned as -10.
    // Callers have to take the absolute value.
    font.lfHeight = -Round(std::abs(m_font.lfHeight) * 72.0 / ScreenDpiY());
    return font;
}

void CHeaderFooterPreview::SetText(const QString& text)
{
    m_strText = text;
    update();
}

void CHeaderFooterPreview::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QRect c = rect();
    const int left = c.left(), top = c.top(), right = c.right(), bottom = c.bottom();
    p.fillRect(c, palette().color(QPalette::Button));
    p.setPen(Qt::black);
    QRect paper;
    if (m_bHeader) {
        // The bottom edge stays open because the sheet goes on below; the footer leaves its top
        // edge open in the same way.
        p.drawPolyline(QPolygon({QPoint(left, bottom), QPoint(left, top), QPoint(right - 1, top), QPoint(right - 1, bottom)}));
        p.drawLine(right, top + 1, right, bottom);
        paper = QRect(QPoint(left + 1, top + 1), QPoint(right - 2, bottom));
    } else {
        p.drawPolyline(QPolygon({QPoint(left, top), QPoint(left, bottom - 1), QPoint(right - 1, bottom - 1), QPoint(right - 1, top)}));
        p.drawPolyline(QPolygon({QPoint(left + 1, bottom), QPoint(right, bottom), QPoint(right, top + 1)}));
        paper = QRect(QPoint(left + 1, top), QPoint(right - 2, bottom - 2));
    }
    p.fillRect(paper, Qt::white);

    // Small fonts are shown as a 28-pixel font would look on the page; larger ones as they are.
    const int fontPixels = std::abs(m_font.lfHeight);
    // With a 13-pixel font s is 0.464, so a page 816 pixels wide becomes 378 logical units. A
    // smaller font thus enlarges the view of the page.
    const double s = fontPixels < 32 ? fontPixels / 28.0 : 1.0;
    // At least 1, so that the window extent is never zero.
    const int logicalWidth = std::max(static_cast<int>(m_nPageWidth * s), 1);
    CQtDrawingContext dc(&p, c.size(), logicalDpiX(), logicalDpiY());
    dc.SetMapMode(HM_MM_ANISOTROPIC);
    // One scale for both axes: the smaller of the two, as an isotropic mapping takes it.
    if (c.width() < logicalWidth) {
        // Both extents use widths only, which keeps the letters undistorted; a widget wide enough
        // for the page is not scaled at all.
        dc.SetWindowExt(logicalWidth, logicalWidth);
        dc.SetViewportExt(c.width(), c.width());
    }
    // QRect's right and bottom are the last pixels inside, so 1 is added to get the outer edges.
    HM_Rect area = dc.DPtoLP(HM_Rect{paper.left(), paper.top(), paper.right() + 1, paper.bottom() + 1});
    dc.SelectFont(m_font);
    dc.SetTextColor(0);
    HM_DrawTextLine(dc, area, Cp1252FromQt(m_strText), m_nAlignment, !m_bHeader);
}
