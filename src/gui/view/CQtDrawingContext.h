#pragma once
// The drawing context on a QPainter (a widget's off-screen image, a bitmap export or a printer).
// Primitives are converted to device pixels with the context's own mapping and drawn without
// anti-aliasing, so that boxes and one-pixel lines look the same on every target. Text metrics
// are measured on the font at its logical size, which keeps the diagram's metrics independent
// of the device's resolution.
#include <QFont>
#include <QFontMetrics>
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
    QRect DeviceRect(const HM_Rect& r) const;  // normalised
    QPolygon DevicePolygon(const HM_Point* points, int count) const;
    int DeviceLength(int32_t logical, bool vertical) const;
    void ApplyPenAndBrush();
    const QFont& DeviceFont();

    QPainter* m_painter;
    int m_nDpiX;
    int m_nDpiY;
    bool m_bPrinting;
    bool m_bDirty = true;
    QRect m_device;
    QRect m_appliedClip;
    bool m_bClipApplied = false;
    HM_Pen m_appliedPen;
    int m_nAppliedPenWidth = -1;
    bool m_bPenApplied = false;
    HM_Brush m_appliedBrush;
    bool m_bBrushApplied = false;
    int m_nAppliedRop = -1;
    QFont m_deviceFont;
    std::unique_ptr<QFontMetrics> m_deviceMetrics;
    HM_LogFont m_deviceFontSource;
    int m_nDeviceFontPixels = -1;
};
