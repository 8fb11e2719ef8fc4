/*
 * Carries out GDI-style drawing calls on a QPainter, taking logical coordinates through the
 * inherited mapping to device pixels. A state change only sets a dirty flag; each drawing method
 * then calls ApplyPenAndBrush, which compares the current pen, brush, raster operation and clip
 * with those last given to the painter and passes on the differences. Code that changes the
 * painter directly must therefore restore it or void that record. Without a painter the drawing
 * methods return at once, while mapping and text measuring still work.
 */
#include "view/CQtDrawingContext.h"

#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/QtText.h"

CQtDrawingContext::CQtDrawingContext(QPainter* painter, QSize device, int dpiX, int dpiY, bool printing)
    : m_painter(painter), m_nDpiX(dpiX), m_nDpiY(dpiY), m_bPrinting(printing)
{
    InitDeviceClip({0, 0, device.width(), device.height()});
    m_device = QRect(QPoint(0, 0), device);
    // The pixel arithmetic of DeviceRect counts on aliased outlines. Text is smoothed separately,
    // through the style strategy set in MakeFont.
    if (m_painter)
        m_painter->setRenderHint(QPainter::Antialiasing, false);
}

QFont CQtDrawingContext::MakeFont(const HM_LogFont& lf, int pixelSize)
{
    QFont font(QtFromCp1252(lf.lfFaceName));
    font.setPixelSize(std::max(pixelSize, 1));
    // A weight of zero or less means no preference and becomes 400, the normal weight; 700 stays
    // 700, and 1000 is cut to 900.
    int weight = lf.lfWeight <= 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 100, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

void CQtDrawingContext::OnStateChanged()
{
    m_bDirty = true;
}

// Mapping both ends and taking the difference cancels any shifted origin: if 0 maps to 5 and 100
// to 55, the length is 50. The absolute value covers axes that run the other way.
int CQtDrawingContext::DeviceLength(int32_t logical, bool vertical) const
{
    HM_Point a = LPtoDP(HM_Point{0, 0});
    HM_Point b = LPtoDP(HM_Point{vertical ? 0 : logical, vertical ? logical : 0});
    return std::abs(vertical ? b.y - a.y : b.x - a.x);
}

QRect CQtDrawingContext::DeviceRect(const HM_Rect& r) const
{
    // An upward axis swaps top and bottom in the mapping, so the edges are sorted before sizes are
    // taken. Edges at 10 and 50 give a width of 39, whose outline ends on pixel 49; an empty
    // rectangle gets size 0 rather than -1.
    HM_Rect d = LPtoDP(r);
    d.NormalizeRect();
    // An aliased outline covers x … x + width: keep the right and lower edges outside, as GDI does.
    return QRect(d.left, d.top, std::max(d.right - d.left - 1, 0), std::max(d.bottom - d.top - 1, 0));
}

void CQtDrawingContext::ApplyPenAndBrush()
{
    if (!m_bDirty || !m_painter)
        return;
    m_bDirty = false;
    const State& s = CurrentState();
    // Building and setting pens and brushes is costly when thousands of boxes are drawn: only
    // what changed since the last primitive goes to the painter.
    const int w = s.pen.style == HM_PS_NULL ? 0 : DeviceLength(s.pen.width, false);
    // The device width is compared as well, because the same logical pen can need another width
    // after the mapping changes.
    if (!m_bPenApplied || !(s.pen == m_appliedPen) || w != m_nAppliedPenWidth) {
        QPen pen;
        if (s.pen.style == HM_PS_NULL) {
            pen = QPen(Qt::NoPen);
        } else {
            // Widths of 0 and 1 both become a cosmetic pen, which stays one pixel wide under any
            // painter transform.
            pen = QPen(ToQColor(s.pen.color), w <= 1 ? 0 : w);
            pen.setCosmetic(w <= 1);
            pen.setStyle(s.pen.style == HM_PS_DOT ? Qt::DotLine : Qt::SolidLine);
            pen.setCapStyle(Qt::FlatCap);
        }
        m_painter->setPen(pen);
        m_appliedPen = s.pen;
        m_nAppliedPenWidth = w;
        m_bPenApplied = true;
    }
    if (!m_bBrushApplied || !(s.brush == m_appliedBrush)) {
        m_painter->setBrush(s.brush.null ? QBrush(Qt::NoBrush) : QBrush(ToQColor(s.brush.color)));
        m_appliedBrush = s.brush;
        m_bBrushApplied = true;
    }
    if (s.rop2 != m_nAppliedRop) {
        switch (s.rop2) {
        case HM_R2_XORPEN:
            m_painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            break;
        case HM_R2_NOTXORPEN:
            m_painter->setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
            break;
        case HM_R2_NOT:
            m_painter->setCompositionMode(QPainter::RasterOp_NotDestination);
            break;
        default:
            m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
            break;
        }
        m_nAppliedRop = s.rop2;
    }
    // Changing the painter's clip is costly: only when it changed, and none for the whole device.
    const HM_Rect& c = s.clip;
    const QRect clip(c.left, c.top, c.right - c.left, c.bottom - c.top);
    if (!m_bClipApplied || clip != m_appliedClip) {
        if (clip.contains(m_device))
            m_painter->setClipping(false);
        else
            m_painter->setClipRect(clip);
        m_appliedClip = clip;
        m_bClipApplied = true;
    }
}

// Font and metrics are rebuilt together, only when the pixel height or the font description
// differs. At one pixel per unit, a height of 18 gives 16 pixels and -18 gives 18.
const QFont& CQtDrawingContext::DeviceFont()
{
    const HM_LogFont& lf = GetFont();
    int h = DeviceLength(std::abs(lf.lfHeight), true);
    // A positive height asks for the cell height: take the character height inside it.
    if (lf.lfHeight > 0)
        h = h * 8 / 9;
    if (h != m_nDeviceFontPixels || std::memcmp(&lf, &m_deviceFontSource, sizeof lf) != 0) {
        m_deviceFont = MakeFont(lf, h);
        m_deviceMetrics = std::make_unique<QFontMetrics>(m_deviceFont);
        m_deviceFontSource = lf;
        m_nDeviceFontPixels = h;
    }
    return m_deviceFont;
}

// The logical height serves directly as the pixel size, so the results are in logical units and do
// not depend on the zoom.
HM_TextMetrics CQtDrawingContext::GetTextMetrics()
{
    const HM_LogFont& lf = GetFont();
    int h = std::abs(lf.lfHeight);
    if (lf.lfHeight > 0)
        h = h * 8 / 9;
    QFontMetrics fm(MakeFont(lf, h));
    HM_TextMetrics tm;
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmHeight = fm.height();
    tm.tmAveCharWidth = fm.averageCharWidth();
    return tm;
}

HM_Size CQtDrawingContext::GetTextExtent(const std::string& text)
{
    const HM_LogFont& lf = GetFont();
    QFontMetrics fm(MakeFont(lf, std::abs(lf.lfHeight)));
    return {fm.horizontalAdvance(QtFromCp1252(text)), fm.height()};
}

void CQtDrawingContext::ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect,
                                   const std::string& text)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    const QFont& font = DeviceFont();
    const QFontMetrics& fm = *m_deviceMetrics;
    QString s = QtFromCp1252(text);
    HM_Point p = LPtoDP(HM_Point{x, y});
    unsigned align = GetTextAlign();
    int width = fm.horizontalAdvance(s);
    int left = p.x;
    // Centre is tested before right because in GDI its value contains the right bit (6 and 2).
    // Text 40 wide at x 100 starts at 80 when centred and at 60 when right-aligned.
    if ((align & HM_TA_CENTER) == HM_TA_CENTER)
        left = p.x - width / 2;
    else if (align & HM_TA_RIGHT)
        left = p.x - width;
    int baseline = p.y + fm.ascent();
    // Baseline contains the bottom bit in the same way, so it too is tested first. With ascent 12,
    // descent 4 and y 100, the baseline lies at 112 for top, 100 for baseline and 96 for bottom
    // alignment.
    if ((align & HM_TA_BASELINE) == HM_TA_BASELINE)
        baseline = p.y;
    else if (align & HM_TA_BOTTOM)
        baseline = p.y - fm.descent();

    const QRect bounds(left, baseline - fm.ascent(), width, fm.height());
    bool clipped = false;
    if ((options & HM_ETO_CLIPPED) && rect) {
        HM_Rect d = LPtoDP(*rect);
        d.NormalizeRect();
        QRect clip(d.left, d.top, d.right - d.left, d.bottom - d.top);
        if (clip.isEmpty())
            return;
        // Most labels fit their box: clip only those that do not.
        if (!clip.contains(bounds)) {
            // The restore at the end brings back the earlier clip, so m_appliedClip still
            // describes the painter.
            m_painter->save();
            m_painter->setClipRect(clip, Qt::IntersectClip);
            clipped = true;
        }
    }
    // Filled after the clip is set, so that the background stays inside the box too.
    if (GetBkMode() == HM_OPAQUE)
        m_painter->fillRect(bounds, ToQColor(CurrentState().bkColor));
    m_painter->setFont(font);
    m_painter->setPen(ToQColor(GetTextColor()));
    m_painter->drawText(QPoint(left, baseline), s);
    if (clipped)
        m_painter->restore();
    m_bDirty = true;  // the pen was replaced by the text colour
    // The dirty flag alone would not be enough: the state's pen still equals m_appliedPen, so the
    // next outline would be drawn in the text colour.
    m_bPenApplied = false;
}

QPolygon CQtDrawingContext::DevicePolygon(const HM_Point* points, int count) const
{
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) {
        HM_Point d = LPtoDP(points[i]);
        poly.setPoint(i, d.x, d.y);
    }
    return poly;
}

void CQtDrawingContext::Polyline(const HM_Point* points, int count)
{
    if (!m_painter || count < 2)
        return;
    ApplyPenAndBrush();
    QPolygon poly = DevicePolygon(points, count);
    m_painter->drawPolyline(poly);
}

void CQtDrawingContext::RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    QRect r = DeviceRect(rect);
    // The corner sizes are full diameters, as in GDI, while Qt takes radii: a corner 20 pixels
    // wide gives a radius of 10.
    double rx = DeviceLength(cornerWidth, false) / 2.0;
    double ry = DeviceLength(cornerHeight, true) / 2.0;
    // Corners under a pixel look square anyway; drawing them as curves costs much more.
    if (rx < 1.0 || ry < 1.0)
        m_painter->drawRect(r);
    else
        m_painter->drawRoundedRect(r, rx, ry, Qt::AbsoluteSize);
}

void CQtDrawingContext::Ellipse(const HM_Rect& rect)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    m_painter->drawEllipse(DeviceRect(rect));
}

void CQtDrawingContext::Rectangle(const HM_Rect& rect)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    m_painter->drawRect(DeviceRect(rect));
}

void CQtDrawingContext::FillSolidRect(const HM_Rect& rect, HM_COLORREF color)
{
    if (!m_painter)
        return;
    // The fill uses neither pen nor brush, but the clip and the raster operation must be up to
    // date. Unlike DeviceRect, the full width is filled: edges 10 and 50 cover pixels 10 to 49.
    ApplyPenAndBrush();
    HM_Rect d = LPtoDP(rect);
    d.NormalizeRect();
    m_painter->fillRect(QRect(d.left, d.top, d.right - d.left, d.bottom - d.top), ToQColor(color));
}

void CQtDrawingContext::SetPixel(int32_t x, int32_t y, HM_COLORREF color)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    HM_Point d = LPtoDP(HM_Point{x, y});
    // Fills one device pixel whatever the zoom, and leaves the painter's pen alone.
    m_painter->fillRect(QRect(d.x, d.y, 1, 1), ToQColor(color));
}

void CQtDrawingContext::SetPixels(const HM_Point* points, int count, HM_COLORREF color)
{
    if (!m_painter || count <= 0)
        return;
    ApplyPenAndBrush();
    QPolygon poly = DevicePolygon(points, count);
    // Drawing all the points in one call needs a pen of its own; save and restore keep the record
    // of the applied pen true.
    m_painter->save();
    m_painter->setPen(QPen(ToQColor(color), 0));
    m_painter->drawPoints(poly);
    m_painter->restore();
}
