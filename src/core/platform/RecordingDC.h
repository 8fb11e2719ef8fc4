// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing context that records every primitive in logical units instead of rendering it, with
// text metrics from a fixed model (average width = half the character height, rounded up; cell
// height = character height + 1/8): tests and benchmarks of the painting code need no display.
#include <string>
#include <vector>

#include "platform/DrawingContext.h"

class CRecordingDC : public CDrawingContext {
public:
    enum Kind { LINES, ROUNDRECT, ELLIPSE, RECTANGLE, FILLRECT, PIXEL, TEXT };
    struct Op {
        Kind kind;
        std::vector<HM_Point> points;  // LINES: the polyline; PIXEL and TEXT: the reference point
        HM_Rect rect;                  // shapes, fills; TEXT: the clip rectangle when clipped
        int32_t cornerWidth = 0;
        int32_t cornerHeight = 0;
        HM_DeviceRoundRect device;  // ROUNDRECT: the shape as it reaches the device
        HM_COLORREF color = 0;  // fill colour, pixel colour or text colour
        HM_Pen pen;
        HM_Brush brush;
        int32_t fontHeight = 0;
        unsigned textAlign = 0;
        unsigned options = 0;
        int rop2 = HM_R2_COPYPEN;
        std::string text;
    };

    // `device` is the size of the pretend surface in pixels; `recordOps` false only counts.
    explicit CRecordingDC(HM_Size device = {100000, 100000}, int dpi = 96, bool recordOps = true);

    int GetDeviceDpiX() const override { return m_nDpi; }
    int GetDeviceDpiY() const override { return m_nDpi; }
    bool IsPrinting() const override { return m_bPrinting; }
    void SetPrinting(bool printing) { m_bPrinting = printing; }

    HM_TextMetrics GetTextMetrics() override;
    HM_Size GetTextExtent(const std::string& text) override;
    void ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect, const std::string& text) override;
    void Polyline(const HM_Point* points, int count) override;
    void RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight) override;
    void Ellipse(const HM_Rect& rect) override;
    void Rectangle(const HM_Rect& rect) override;
    void FillSolidRect(const HM_Rect& rect, HM_COLORREF color) override;
    void SetPixel(int32_t x, int32_t y, HM_COLORREF color) override;

    // Every primitive drawn so far, in order.
    std::vector<Op> m_ops;
    long m_nCount = 0;

    // The recorded ops of one kind; the first text op showing `text`.
    std::vector<const Op*> OfKind(Kind kind) const;
    const Op* FindText(const std::string& text) const;

private:
    Op MakeOp(Kind kind) const;
    void Add(Op&& op);
    int m_nDpi;
    bool m_bRecord;
    bool m_bPrinting = false;
};
