// SPDX-License-Identifier: GPL-3.0-or-later
#include "render/CQtDrawingContext.h"

#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <vector>

#include "render/QtText.h"
#include "render/RoundedBoxCache.h"

CQtDrawingContext::CQtDrawingContext(QPainter* painter, QSize device, int dpiX, int dpiY, bool printing)
    : m_painter(painter), m_nDpiX(dpiX), m_nDpiY(dpiY), m_bPrinting(printing)
{
    InitDeviceClip({0, 0, device.width(), device.height()});
    m_device = QRect(QPoint(0, 0), device);
    if (m_painter) {
        if (QPaintDevice* target = m_painter->device())
            m_dScale = target->devicePixelRatioF();
        SetSmooth(false);
    }
}

void CQtDrawingContext::SetSmooth(bool smooth)
{
    if (smooth != m_bSmoothSet) {
        m_painter->setRenderHint(QPainter::Antialiasing, smooth);
        m_bSmoothSet = smooth;
    }
}

void CQtDrawingContext::SetMinimumLineWidth(double pixels)
{
    m_dMinLineWidth = std::max(pixels, 0.0);
    m_bDirty = true;
}

void CQtDrawingContext::SetAntialiasing(bool on)
{
    m_bAntialias = on;
    m_bDirty = true;
}

QFont CQtDrawingContext::MakeFont(const HM_LogFont& lf, int pixelSize)
{
    QFont font(QtFromCp1252(lf.lfFaceName));
    font.setPixelSize(std::max(pixelSize, 1));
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

QRectF CQtDrawingContext::OutlineRect(const HM_Rect& d, bool smooth) const
{
    const double o = PenOffset(smooth);
    return QRectF(d.left + o, d.top + o, std::max(d.right - d.left - 1, 0), std::max(d.bottom - d.top - 1, 0));
}

void CQtDrawingContext::ApplyPenAndBrush()
{
    if (!m_bDirty || !m_painter)
        return;
    m_bDirty = false;
    const State& s = CurrentState();
    // Building and setting pens and brushes is costly when thousands of boxes are drawn: only
    // what changed since the last primitive goes to the painter.
    // A real width (not a cosmetic pen) so that a high-DPI painter scales it with the shapes.
    m_dPenPixels = s.pen.style == HM_PS_NULL ? 0 : std::max<double>(DeviceLengthX(s.pen.width), m_dMinLineWidth);
    if (!m_bPenApplied || !(s.pen == m_appliedPen) || m_dPenPixels != m_dAppliedPenWidth) {
        QPen pen;
        if (s.pen.style == HM_PS_NULL) {
            pen = QPen(Qt::NoPen);
        } else {
            pen = QPen(ToQColor(s.pen.color), m_dPenPixels);
            pen.setStyle(s.pen.style == HM_PS_DOT ? Qt::DotLine : Qt::SolidLine);
            // Square ends cover the end pixels fully, as an aliased line does; mitred joins keep the
            // corners of orthogonal routes square.
            pen.setCapStyle(s.pen.style == HM_PS_DOT ? Qt::FlatCap : Qt::SquareCap);
            pen.setJoinStyle(Qt::MiterJoin);
        }
        m_painter->setPen(pen);
        m_appliedPen = s.pen;
        m_dAppliedPenWidth = m_dPenPixels;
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

const QFont& CQtDrawingContext::DeviceFont()
{
    const HM_LogFont& lf = GetFont();
    int h = DeviceLengthY(lf.lfHeight);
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
    // Glyphs are smoothed by their own hint; the shape hint would only slow them down.
    SetSmooth(false);
    const QFont& font = DeviceFont();
    const QFontMetrics& fm = *m_deviceMetrics;
    QString s = QtFromCp1252(text);
    HM_Point p = LPtoDP(HM_Point{x, y});
    unsigned align = GetTextAlign();
    int width = fm.horizontalAdvance(s);
    int left = p.x;
    if ((align & HM_TA_CENTER) == HM_TA_CENTER)
        left = p.x - width / 2;
    else if (align & HM_TA_RIGHT)
        left = p.x - width;
    int baseline = p.y + fm.ascent();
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
            m_painter->save();
            m_painter->setClipRect(clip, Qt::IntersectClip);
            clipped = true;
        }
    }
    if (GetBkMode() == HM_OPAQUE)
        m_painter->fillRect(bounds, ToQColor(CurrentState().bkColor));
    m_painter->setFont(font);
    m_painter->setPen(ToQColor(GetTextColor()));
    m_painter->drawText(QPoint(left, baseline), s);
    if (clipped)
        m_painter->restore();
    m_bDirty = true;  // the pen was replaced by the text colour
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
    // Upright and level runs (dummies, orthogonal routes) are whole pixels already; smoothing
    // them would only grey their corners. Only slanted lines are antialiased.
    bool slanted = false;
    for (int i = 1; i < count && !slanted; ++i)
        slanted = poly[i].x() != poly[i - 1].x() && poly[i].y() != poly[i - 1].y();
    const bool smooth = slanted && SmoothNow();
    SetSmooth(smooth);
    const double o = PenOffset(smooth);
    if (o == 0) {
        m_painter->drawPolyline(poly);
        return;
    }
    QPolygonF shifted(count);
    for (int i = 0; i < count; ++i)
        shifted[i] = QPointF(poly[i].x() + o, poly[i].y() + o);
    m_painter->drawPolyline(shifted);
}

namespace {
// The outline of a rounded box with whole-pixel vertices: one quarter of the corner arc is
// computed and mirrored into the other three corners, so that all four are the same.
QPolygonF AliasedRoundedBox(const QRectF& box, double rx, double ry)
{
    const double left = box.left(), top = box.top(), right = box.right(), bottom = box.bottom();
    const int steps = std::max(2, static_cast<int>(std::ceil(std::max(rx, ry))));
    std::vector<QPoint> quarter;  // offsets from the corner, from the top edge round to the side
    for (int i = 0; i <= steps; ++i) {
        const double t = M_PI / 2 * i / steps;
        const QPoint p(static_cast<int>(std::lround(rx - rx * std::sin(t))),
                       static_cast<int>(std::lround(ry - ry * std::cos(t))));
        if (quarter.empty() || quarter.back() != p)
            quarter.push_back(p);
    }
    QPolygonF poly;
    for (auto it = quarter.rbegin(); it != quarter.rend(); ++it)  // top right
        poly << QPointF(right - it->x(), top + it->y());
    for (const QPoint& q : quarter)  // top left
        poly << QPointF(left + q.x(), top + q.y());
    for (auto it = quarter.rbegin(); it != quarter.rend(); ++it)  // bottom left
        poly << QPointF(left + it->x(), bottom - it->y());
    for (const QPoint& q : quarter)  // bottom right
        poly << QPointF(right - q.x(), bottom - q.y());
    return poly;
}
}  // namespace

void CQtDrawingContext::RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    const HM_DeviceRoundRect d = DeviceRoundRect(rect, cornerWidth, cornerHeight);
    const bool smooth = SmoothNow();
    const QRectF r = OutlineRect(d.box, smooth);
    const double rx = std::min(d.cornerWidth / 2.0, r.width() / 2), ry = std::min(d.cornerHeight / 2.0, r.height() / 2);
    const bool rounded = rx > 0 && ry > 0;
    SetSmooth(smooth && rounded);
    if (!rounded)
        m_painter->drawRect(r);
    else if (smooth) {
        if (!HM_DrawCachedRoundedBox(*m_painter, r, rx, ry))
            m_painter->drawRoundedRect(r, rx, ry, Qt::AbsoluteSize);
    }
    else
        m_painter->drawPolygon(AliasedRoundedBox(r, rx, ry));
}

void CQtDrawingContext::Ellipse(const HM_Rect& rect)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    HM_Rect d = LPtoDP(rect);
    d.NormalizeRect();
    const bool smooth = SmoothNow();
    SetSmooth(smooth);
    m_painter->drawEllipse(OutlineRect(d, smooth));
}

void CQtDrawingContext::Rectangle(const HM_Rect& rect)
{
    if (!m_painter)
        return;
    ApplyPenAndBrush();
    HM_Rect d = LPtoDP(rect);
    d.NormalizeRect();
    SetSmooth(false);
    m_painter->drawRect(OutlineRect(d, false));
}

void CQtDrawingContext::FillSolidRect(const HM_Rect& rect, HM_COLORREF color)
{
    if (!m_painter)
        return;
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
    m_painter->fillRect(QRect(d.x, d.y, 1, 1), ToQColor(color));
}

void CQtDrawingContext::SetPixels(const HM_Point* points, int count, HM_COLORREF color)
{
    if (!m_painter || count <= 0)
        return;
    ApplyPenAndBrush();
    SetSmooth(false);
    m_painter->save();
    if (m_dScale == 1.0) {
        // Aliased points of a one-pixel pen are whole pixels, and the quickest to draw.
        m_painter->setPen(QPen(ToQColor(color), 0));
        m_painter->drawPoints(DevicePolygon(points, count));
    } else {
        // A point would be one physical pixel of a high-DPI image: whole squares instead.
        std::vector<QRect> dots(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            HM_Point d = LPtoDP(points[i]);
            dots[static_cast<std::size_t>(i)] = QRect(d.x, d.y, 1, 1);
        }
        m_painter->setPen(Qt::NoPen);
        m_painter->setBrush(ToQColor(color));
        m_painter->drawRects(dots.data(), count);
    }
    m_painter->restore();
}
