// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The drawing context on a QPainter (a widget's off-screen image, a bitmap export or a printer).
// Primitives are converted to device pixels with the context's own mapping. Lines, ellipses and
// rounded boxes are antialiased unless the caller switches that off (for pixels that must match
// exactly); outlines are placed on pixel centres so that one-pixel lines stay crisp either way.
// Text metrics are measured on the font at its logical size, which keeps the diagram's metrics
// independent of the device's resolution. A painter on a high-DPI image keeps its scale: the
// shapes are drawn as shapes at the image's full resolution, not scaled up afterwards.
#include <QFont>
#include <QFontMetrics>
#include <cmath>
#include <memory>
#include <QPainter>
#include <QPolygon>
#include <map>
#include <string>

#include "platform/DrawingContext.h"

class CQtDrawingContext : public CDrawingContext {
public:
    // `device` is the painted area in pixels (for the clip), `dpi` the device's resolution.
    CQtDrawingContext(QPainter* painter, QSize device, int dpiX = 96, int dpiY = 96, bool printing = false);

    int GetDeviceDpiX() const override { return m_nDpiX; }
    int GetDeviceDpiY() const override { return m_nDpiY; }
    bool IsPrinting() const override { return m_bPrinting; }

    // On by default: smooth diagonals and curves. Off draws every shape with whole pixels only.
    void SetAntialiasing(bool on);
    // The narrowest line in device pixels, one by default. Paper takes the width of a screen
    // pixel, which a one-pixel pen at the printer's resolution would make a hairline.
    void SetMinimumLineWidth(double pixels);
    bool IsAntialiasing() const { return m_bAntialias; }

    HM_TextMetrics GetTextMetrics() override;
    HM_Size GetTextExtent(const std::string& text) override;
    void ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect, const std::string& text) override;
    void Polyline(const HM_Point* points, int count) override;
    void RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight) override;
    void Ellipse(const HM_Rect& rect) override;
    void Rectangle(const HM_Rect& rect) override;
    void FillSolidRect(const HM_Rect& rect, HM_COLORREF color) override;
    void SetPixel(int32_t x, int32_t y, HM_COLORREF color) override;
    void SetPixels(const HM_Point* points, int count, HM_COLORREF color) override;

    // A QFont for a logical font record at a pixel size.
    static QFont MakeFont(const HM_LogFont& lf, int pixelSize);
    static QColor ToQColor(HM_COLORREF c) { return QColor(HM_GetRValue(c), HM_GetGValue(c), HM_GetBValue(c)); }

protected:
    void OnStateChanged() override;

private:
    // The outline of a device box (GDI keeps the right and lower edges outside), on pixel centres
    // when antialiased.
    QRectF OutlineRect(const HM_Rect& normalisedDevice, bool smooth) const;
    QPolygon DevicePolygon(const HM_Point* points, int count) const;
    // Offset that puts an outline of the current pen on pixel centres. Qt's aliased one-pixel
    // lines land on whole pixels by themselves, but only at a scale of 1.
    double PenOffset(bool smooth) const
    {
        return (smooth || m_dScale != 1.0) && std::fmod(m_dPenPixels, 2.0) == 1.0 ? 0.5 : 0.0;
    }
    bool SmoothNow() const { return m_bAntialias && CurrentState().rop2 == HM_R2_COPYPEN; }
    void SetSmooth(bool smooth);
    void ApplyPenAndBrush();
    const QFont& DeviceFont();

    QPainter* m_painter;
    int m_nDpiX;
    int m_nDpiY;
    bool m_bPrinting;
    bool m_bAntialias = true;
    double m_dPenPixels = 1;
    double m_dMinLineWidth = 1;
    bool m_bSmoothSet = false;
    double m_dScale = 1.0;
    bool m_bDirty = true;
    QRect m_device;
    QRect m_appliedClip;
    bool m_bClipApplied = false;
    HM_Pen m_appliedPen;
    double m_dAppliedPenWidth = -1;
    bool m_bPenApplied = false;
    HM_Brush m_appliedBrush;
    bool m_bBrushApplied = false;
    int m_nAppliedRop = -1;
    QFont m_deviceFont;
    std::unique_ptr<QFontMetrics> m_deviceMetrics;
    HM_LogFont m_deviceFontSource;
    int m_nDeviceFontPixels = -1;
};
