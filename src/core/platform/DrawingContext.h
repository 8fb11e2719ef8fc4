// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A GDI-like drawing surface. The painting code draws in logical units through it; the mapping
// state (mode, window and viewport origins and extents) lives here, so every implementation shares
// the same logical-to-device rules and only renders device-space primitives in its own way.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Color.h"
#include "platform/LogFont.h"

// a × b / c rounded to the nearest integer (halves away from zero); -1 when c is 0.
constexpr int32_t HM_MulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    int64_t p = int64_t(a) * b;
    int64_t d = c;
    if (d < 0) {
        p = -p;
        d = -d;
    }
    return static_cast<int32_t>(p >= 0 ? (p + d / 2) / d : -((-p + d / 2) / d));
}

struct HM_Point {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const HM_Point&) const = default;
};

struct HM_Size {
    int32_t cx = 0;
    int32_t cy = 0;
    bool operator==(const HM_Size&) const = default;
};

// Edges as given; in the y-up mapping `top` is the upper edge and therefore the larger y.
struct HM_Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool operator==(const HM_Rect&) const = default;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Orders the edges so that left <= right and top <= bottom numerically.
    void NormalizeRect();
    void OffsetRect(int32_t dx, int32_t dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    // Intersection of two normalised rectangles; empty (all zero) when they do not meet.
    static HM_Rect Intersect(const HM_Rect& a, const HM_Rect& b);
};

enum : int {
    HM_MM_TEXT = 1,
    HM_MM_HIENGLISH = 5,
    HM_MM_ANISOTROPIC = 8,
};

enum : int {
    HM_PS_SOLID = 0,
    HM_PS_DOT = 2,
    HM_PS_NULL = 5,
};

enum : unsigned {
    HM_TA_LEFT = 0,
    HM_TA_TOP = 0,
    HM_TA_RIGHT = 2,
    HM_TA_CENTER = 6,
    HM_TA_BOTTOM = 8,
    HM_TA_BASELINE = 24,
};

enum : int {
    HM_TRANSPARENT = 1,
    HM_OPAQUE = 2,
};

enum : int {
    HM_R2_NOT = 6,
    HM_R2_XORPEN = 7,
    HM_R2_NOTXORPEN = 10,
    HM_R2_COPYPEN = 13,
};

enum : unsigned {
    HM_ETO_OPAQUE = 2,
    HM_ETO_CLIPPED = 4,
};

// Width in logical units; 0 or 1 draw one device pixel wide.
struct HM_Pen {
    int style = HM_PS_SOLID;
    int32_t width = 1;
    HM_COLORREF color = 0;
    bool operator==(const HM_Pen&) const = default;
};

struct HM_Brush {
    bool null = false;
    HM_COLORREF color = HM_RGB(255, 255, 255);
    bool operator==(const HM_Brush&) const = default;
};

// A rounded rectangle in device pixels: the normalised box and the size of the corner ellipse.
// The corner size is a magnitude along each axis, whichever way the mapping turns y, and at most
// the box's own size, so that the four corners round alike.
struct HM_DeviceRoundRect {
    HM_Rect box;
    int32_t cornerWidth = 0;
    int32_t cornerHeight = 0;
};

// What a device reports about its paper, in device pixels: the printable area, the whole sheet
// and where the printable area begins on it. A screen or a bitmap is all printable area.
struct HM_DeviceCaps {
    int32_t horzRes = 0;
    int32_t vertRes = 0;
    int32_t physicalWidth = 0;
    int32_t physicalHeight = 0;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
};

// Text metrics in logical units.
struct HM_TextMetrics {
    int32_t tmHeight = 0;
    int32_t tmAscent = 0;
    int32_t tmDescent = 0;
    int32_t tmAveCharWidth = 0;
};

class CDrawingContext {
public:
    CDrawingContext();
    virtual ~CDrawingContext() = default;
    CDrawingContext(const CDrawingContext&) = delete;
    CDrawingContext& operator=(const CDrawingContext&) = delete;

    // ---- mapping ----
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    HM_Point SetWindowOrg(int32_t x, int32_t y);
    HM_Point GetWindowOrg() const { return m_state.windowOrg; }
    HM_Size SetWindowExt(int32_t cx, int32_t cy);
    HM_Size GetWindowExt() const { return m_state.windowExt; }
    HM_Point SetViewportOrg(int32_t x, int32_t y);
    HM_Point OffsetViewportOrg(int32_t dx, int32_t dy);
    HM_Point GetViewportOrg() const { return m_state.viewportOrg; }
    HM_Size SetViewportExt(int32_t cx, int32_t cy);
    HM_Size GetViewportExt() const { return m_state.viewportExt; }

    HM_Point LPtoDP(HM_Point p) const;
    HM_Point DPtoLP(HM_Point p) const;
    // Both corners converted; the result keeps the corner order of the input.
    HM_Rect LPtoDP(const HM_Rect& r) const;
    HM_Rect DPtoLP(const HM_Rect& r) const;
    // Logical length of one device pixel along y (at least 1).
    int32_t DevicePixelHeight() const;
    // Device length of a logical length along x or y, always positive or zero.
    int32_t DeviceLengthX(int32_t logical) const;
    int32_t DeviceLengthY(int32_t logical) const;
    HM_DeviceRoundRect DeviceRoundRect(const HM_Rect& logical, int32_t cornerWidth, int32_t cornerHeight) const;

    // Pixels per inch of the device.
    virtual int GetDeviceDpiX() const = 0;
    virtual int GetDeviceDpiY() const = 0;
    virtual bool IsPrinting() const { return false; }
    // The device's paper; printers set it once they know it.
    const HM_DeviceCaps& GetDeviceCaps() const { return m_caps; }
    void SetDeviceCaps(const HM_DeviceCaps& caps) { m_caps = caps; }

    // ---- state ----
    // Returns a number for RestoreDC; RestoreDC(-1) restores the most recent save.
    int SaveDC();
    bool RestoreDC(int saved);

    HM_Pen SelectPen(const HM_Pen& pen);
    HM_Brush SelectBrush(const HM_Brush& brush);
    HM_LogFont SelectFont(const HM_LogFont& font);
    const HM_Pen& GetPen() const { return m_state.pen; }
    const HM_Brush& GetBrush() const { return m_state.brush; }
    const HM_LogFont& GetFont() const { return m_state.font; }
    HM_COLORREF SetTextColor(HM_COLORREF color);
    HM_COLORREF GetTextColor() const { return m_state.textColor; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    unsigned SetTextAlign(unsigned align);
    unsigned GetTextAlign() const { return m_state.textAlign; }
    int SetROP2(int rop);
    int GetROP2() const { return m_state.rop2; }

    // ---- clipping (kept in device pixels, as the platform does) ----
    void IntersectClipRect(const HM_Rect& logical);
    // The clip rectangle in logical units, corners in device order (left/top of the device).
    HM_Rect GetClipBox() const;
    const HM_Rect& GetDeviceClip() const { return m_state.clip; }

    // ---- text ----
    virtual HM_TextMetrics GetTextMetrics() = 0;
    virtual HM_Size GetTextExtent(const std::string& text) = 0;
    // Text in the Windows-1252 code page at the reference point, aligned by the text alignment;
    // with HM_ETO_CLIPPED the output is clipped to `rect` (logical).
    virtual void ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect, const std::string& text) = 0;
    void TextOut(int32_t x, int32_t y, const std::string& text) { ExtTextOut(x, y, 0, nullptr, text); }

    // ---- shapes (logical units; outlines with the pen, fills with the brush) ----
    void MoveTo(int32_t x, int32_t y) { m_current = {x, y}; }
    void LineTo(int32_t x, int32_t y);
    virtual void Polyline(const HM_Point* points, int count) = 0;
    void Polyline(const std::vector<HM_Point>& points) { Polyline(points.data(), static_cast<int>(points.size())); }
    virtual void RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight) = 0;
    virtual void Ellipse(const HM_Rect& rect) = 0;
    virtual void Rectangle(const HM_Rect& rect) = 0;
    // Fills without an outline, independent of the selected brush.
    virtual void FillSolidRect(const HM_Rect& rect, HM_COLORREF color) = 0;
    virtual void SetPixel(int32_t x, int32_t y, HM_COLORREF color) = 0;
    // Many pixels of one colour; implementations may draw them in one go.
    virtual void SetPixels(const HM_Point* points, int count, HM_COLORREF color)
    {
        for (int i = 0; i < count; ++i)
            SetPixel(points[i].x, points[i].y, color);
    }

protected:
    struct State {
        int mapMode = HM_MM_TEXT;
        HM_Point windowOrg;
        HM_Size windowExt{1, 1};
        HM_Point viewportOrg;
        HM_Size viewportExt{1, 1};
        HM_Pen pen;
        HM_Brush brush;
        HM_LogFont font;
        HM_COLORREF textColor = 0;
        // Opaque text is backed with white: the drawing never asks for another colour.
        HM_COLORREF bkColor = HM_RGB(255, 255, 255);
        int bkMode = HM_OPAQUE;
        unsigned textAlign = HM_TA_LEFT | HM_TA_TOP;
        int rop2 = HM_R2_COPYPEN;
        HM_Rect clip;  // device pixels, normalised
    };
    // Implementations call this once they know their device size.
    void InitDeviceClip(const HM_Rect& device);
    // Told after any change of the state, so that an implementation can update cached objects.
    virtual void OnStateChanged() {}
    const State& CurrentState() const { return m_state; }

private:
    State m_state;
    std::vector<State> m_saved;
    HM_DeviceCaps m_caps;
    HM_Point m_current;
};
