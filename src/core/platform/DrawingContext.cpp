// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/DrawingContext.h"

#include <algorithm>
#include <cstdlib>

// Converts between logical units and device pixels and keeps the drawing state that goes with
// them. One State record holds mapping, pen, brush, font, text settings and clip; setters hand
// back the previous value so that a caller can put it back, and SaveDC and RestoreDC stack whole
// copies. Conversions run through ScaleRound with the extents as the ratio, and OnStateChanged
// lets a subclass react. InitDeviceClip has to run before clipping, because the clip starts empty
// and IntersectClipRect can only shrink it.
void HM_Rect::NormalizeRect()
{
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
}

HM_Rect HM_Rect::Intersect(const HM_Rect& a, const HM_Rect& b)
{
    HM_Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    // Rectangles that merely share an edge count as apart: right edge 10 against left edge 10
    // gives zero width. Returning zeros avoids passing on inverted edges.
    if (r.IsRectEmpty())
        return HM_Rect();
    return r;
}

namespace {
// value × num / den rounded to the nearest integer, halves away from zero.
int32_t ScaleRound(int64_t value, int64_t num, int64_t den)
{
    if (den == 0)
        return 0;
    int64_t p = value * num;
    // The sign moves to the numerator because the rounding below needs a positive divisor; a y-up
    // mapping has a negative viewport extent. For 3 × 1 / -2, p becomes -3 and the result is -2.
    if (den < 0) {
        p = -p;
        den = -den;
    }
    int64_t q = p >= 0 ? (p + den / 2) / den : -((-p + den / 2) / den);
    return static_cast<int32_t>(q);
}
}  // namespace

CDrawingContext::CDrawingContext() = default;

void CDrawingContext::InitDeviceClip(const HM_Rect& device)
{
    m_state.clip = device;
    m_state.clip.NormalizeRect();
    const int32_t w = m_state.clip.Width(), h = m_state.clip.Height();
    // Printable area and sheet start out equal with no offset. This overwrites the caps, so
    // SetDeviceCaps has to come afterwards.
    m_caps = {w, h, w, h, 0, 0};
}

int CDrawingContext::SetMapMode(int mode)
{
    int old = m_state.mapMode;
    m_state.mapMode = mode;
    if (mode == HM_MM_TEXT) {
        m_state.windowExt = {1, 1};
        m_state.viewportExt = {1, 1};
    } else if (mode == HM_MM_HIENGLISH) {
        m_state.windowExt = {1000, 1000};
        // 1000 logical units span one inch, and the minus makes y grow upwards: at 96 dpi, logical
        // y 1000 lands 96 pixels above the origin.
        m_state.viewportExt = {GetDeviceDpiX(), -GetDeviceDpiY()};
    }
    // The anisotropic mode keeps the extents in force until they are set.
    OnStateChanged();
    return old;
}

HM_Point CDrawingContext::SetWindowOrg(int32_t x, int32_t y)
{
    HM_Point old = m_state.windowOrg;
    m_state.windowOrg = {x, y};
    OnStateChanged();
    return old;
}

HM_Size CDrawingContext::SetWindowExt(int32_t cx, int32_t cy)
{
    HM_Size old = m_state.windowExt;
    // Outside the anisotropic mode the call changes nothing, so the mode must be set first. Zero
    // extents are refused because they serve as divisors in the conversions.
    if (m_state.mapMode == HM_MM_ANISOTROPIC && cx != 0 && cy != 0) {
        m_state.windowExt = {cx, cy};
        OnStateChanged();
    }
    return old;
}

HM_Point CDrawingContext::SetViewportOrg(int32_t x, int32_t y)
{
    HM_Point old = m_state.viewportOrg;
    m_state.viewportOrg = {x, y};
    OnStateChanged();
    return old;
}

HM_Point CDrawingContext::OffsetViewportOrg(int32_t dx, int32_t dy)
{
    HM_Point old = m_state.viewportOrg;
    m_state.viewportOrg = {old.x + dx, old.y + dy};
    OnStateChanged();
    return old;
}

HM_Size CDrawingContext::SetViewportExt(int32_t cx, int32_t cy)
{
    HM_Size old = m_state.viewportExt;
    if (m_state.mapMode == HM_MM_ANISOTROPIC && cx != 0 && cy != 0) {
        m_state.viewportExt = {cx, cy};
        OnStateChanged();
    }
    return old;
}

HM_Point CDrawingContext::LPtoDP(HM_Point p) const
{
    const State& s = m_state;
    // The subtraction is done in 64 bits, so distant coordinates cannot overflow before scaling.
    return {ScaleRound(int64_t(p.x) - s.windowOrg.x, s.viewportExt.cx, s.windowExt.cx) + s.viewportOrg.x,
            ScaleRound(int64_t(p.y) - s.windowOrg.y, s.viewportExt.cy, s.windowExt.cy) + s.viewportOrg.y};
}

HM_Point CDrawingContext::DPtoLP(HM_Point p) const
{
    const State& s = m_state;
    return {ScaleRound(int64_t(p.x) - s.viewportOrg.x, s.windowExt.cx, s.viewportExt.cx) + s.windowOrg.x,
            ScaleRound(int64_t(p.y) - s.viewportOrg.y, s.windowExt.cy, s.viewportExt.cy) + s.windowOrg.y};
}

HM_Rect CDrawingContext::LPtoDP(const HM_Rect& r) const
{
    HM_Point a = LPtoDP(HM_Point{r.left, r.top});
    HM_Point b = LPtoDP(HM_Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

HM_Rect CDrawingContext::DPtoLP(const HM_Rect& r) const
{
    HM_Point a = DPtoLP(HM_Point{r.left, r.top});
    HM_Point b = DPtoLP(HM_Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

int32_t CDrawingContext::DevicePixelHeight() const
{
    const State& s = m_state;
    // At 96 dpi in the y-up mapping, 1000 / -96 rounds to -10, hence 10 units; finer devices may
    // round to 0, which the minimum of 1 catches.
    int32_t h = std::abs(ScaleRound(1, s.windowExt.cy, s.viewportExt.cy));
    return std::max(h, 1);
}

int32_t CDrawingContext::DeviceLengthX(int32_t logical) const
{
    const State& s = m_state;
    return ScaleRound(std::abs(int64_t(logical)), std::abs(s.viewportExt.cx), std::abs(s.windowExt.cx));
}

int32_t CDrawingContext::DeviceLengthY(int32_t logical) const
{
    const State& s = m_state;
    return ScaleRound(std::abs(int64_t(logical)), std::abs(s.viewportExt.cy), std::abs(s.windowExt.cy));
}

HM_DeviceRoundRect CDrawingContext::DeviceRoundRect(const HM_Rect& logical, int32_t cornerWidth,
                                                    int32_t cornerHeight) const
{
    HM_DeviceRoundRect r;
    r.box = LPtoDP(logical);
    // A y-up mapping can swap top and bottom; without reordering, Height() could be negative and
    // the corner limit with it.
    r.box.NormalizeRect();
    r.cornerWidth = std::min(DeviceLengthX(cornerWidth), r.box.Width());
    r.cornerHeight = std::min(DeviceLengthY(cornerHeight), r.box.Height());
    return r;
}

int CDrawingContext::SaveDC()
{
    m_saved.push_back(m_state);
    return static_cast<int>(m_saved.size());
}

bool CDrawingContext::RestoreDC(int saved)
{
    if (m_saved.empty())
        return false;
    // Save numbers start at 1. A 0 wraps to a huge index and is rejected by the next check.
    std::size_t index = saved < 0 ? m_saved.size() - 1 : static_cast<std::size_t>(saved - 1);
    if (index >= m_saved.size())
        return false;
    m_state = m_saved[index];
    // Drops the restored save and all later ones: restoring 2 of 3 leaves one. The state must be
    // copied out first.
    m_saved.resize(index);
    OnStateChanged();
    return true;
}

HM_Pen CDrawingContext::SelectPen(const HM_Pen& pen)
{
    HM_Pen old = m_state.pen;
    m_state.pen = pen;
    OnStateChanged();
    return old;
}

HM_Brush CDrawingContext::SelectBrush(const HM_Brush& brush)
{
    HM_Brush old = m_state.brush;
    m_state.brush = brush;
    OnStateChanged();
    return old;
}

HM_LogFont CDrawingContext::SelectFont(const HM_LogFont& font)
{
    HM_LogFont old = m_state.font;
    m_state.font = font;
    OnStateChanged();
    return old;
}

HM_COLORREF CDrawingContext::SetTextColor(HM_COLORREF color)
{
    HM_COLORREF old = m_state.textColor;
    m_state.textColor = color;
    return old;
}

int CDrawingContext::SetBkMode(int mode)
{
    int old = m_state.bkMode;
    m_state.bkMode = mode;
    return old;
}

unsigned CDrawingContext::SetTextAlign(unsigned align)
{
    unsigned old = m_state.textAlign;
    m_state.textAlign = align;
    return old;
}

int CDrawingContext::SetROP2(int rop)
{
    int old = m_state.rop2;
    m_state.rop2 = rop;
    OnStateChanged();
    return old;
}

void CDrawingContext::IntersectClipRect(const HM_Rect& logical)
{
    HM_Rect d = LPtoDP(logical);
    // Intersect needs ordered edges, which the conversion does not guarantee.
    d.NormalizeRect();
    m_state.clip = HM_Rect::Intersect(m_state.clip, d);
    OnStateChanged();
}

HM_Rect CDrawingContext::GetClipBox() const { return DPtoLP(m_state.clip); }

void CDrawingContext::LineTo(int32_t x, int32_t y)
{
    // The current position is kept in logical units and lies outside the saved state, so RestoreDC
    // does not bring it back.
    HM_Point pts[2] = {m_current, {x, y}};
    Polyline(pts, 2);
    m_current = {x, y};
}
