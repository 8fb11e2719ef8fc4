// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing context that writes what is drawn as SVG elements straight onto a stream, so that a
// picture of any size needs no more memory than one element. Coordinates are the reference
// device's pixels (the screen the diagram is measured on), so that lines keep the weight they
// have on screen; text stays text, placed with the reference context's font measurements.
#include <ostream>
#include <string>

#include "platform/DrawingContext.h"

class CSvgDrawingContext : public CDrawingContext {
public:
    // Writes the document head: a canvas of `width` × `height` pixels of the reference device.
    CSvgDrawingContext(std::ostream& out, CDrawingContext& reference, int32_t width, int32_t height,
                       const std::string& title, const std::string& description);
    ~CSvgDrawingContext() override;

    int GetDeviceDpiX() const override { return m_nDpiX; }
    int GetDeviceDpiY() const override { return m_nDpiY; }
    bool IsPrinting() const override { return true; }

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

    // Closes the document and hands what is buffered to the stream.
    void Finish();

private:
    // Text of the current element; written out in large pieces.
    void Put(const char* text) { m_buffer += text; }
    void Put(const std::string& text) { m_buffer += text; }
    void Num(double value);
    void Num(int32_t value);
    void Color(HM_COLORREF color);
    // fill="…" stroke="…" and the stroke's width and dashes of a pen and a brush (none: no fill).
    void Paint(const HM_Pen& pen, const HM_Brush* brush);
    // Ends the path element the lines so far were gathered in.
    void ClosePath();
    // Half a pixel for outlines of an odd width, so that they cover whole pixels.
    double Offset() const;
    // Opens a rect element with its place and size; more attributes may follow.
    void Rect(double x, double y, double width, double height);
    void EndElement();
    void FlushIfFull();
    HM_Rect DeviceRect(const HM_Rect& logical) const;

    std::ostream& m_out;
    CDrawingContext& m_reference;
    int m_nDpiX;
    int m_nDpiY;
    std::string m_buffer;
    int m_nClips = 0;
    bool m_bPathOpen = false;
    HM_Pen m_pathPen;
    int m_nPathParts = 0;
    bool m_bFinished = false;
};
