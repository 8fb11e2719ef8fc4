// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/CSvgDrawingContext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "io/TextEscaping.h"

namespace {
// Enough to keep the stream's own buffering busy without holding much of the picture.
constexpr std::size_t kFlushSize = 1 << 16;
// Lines in one path element: enough to make the element's own text negligible.
constexpr int kPathParts = 1000;

// Wraps text that comes from the caller (title, description, font name, labels) before it enters
// the document; markup written by this class itself goes through Put unwrapped.
std::string XmlText(const std::string& cp1252) { return HM_XmlText(cp1252, HM_XmlBreaks::Blank); }
}  // namespace

// Writes the document head into the buffer, and the drawing methods then append elements to it.
// Buffered text reaches the stream in pieces of at least 64 KiB, checked after a finished element,
// and the rest in Finish. The root and the group opened here stay open until Finish. Consecutive
// lines are gathered in one open path element, so any method that starts another element must call
// ClosePath first. The resolutions are raised to at least 1 because the sizes below divide by
// them.
CSvgDrawingContext::CSvgDrawingContext(std::ostream& out, CDrawingContext& reference, int32_t width, int32_t height,
                                       const std::string& title, const std::string& description)
    : m_out(out),
      m_reference(reference),
      m_nDpiX(std::max(reference.GetDeviceDpiX(), 1)),
      m_nDpiY(std::max(reference.GetDeviceDpiY(), 1))
{
    InitDeviceClip({0, 0, width, height});
    // The margin above the flush size takes the element that crosses the limit, so that the buffer
    // seldom has to grow; a longer element merely makes the string reallocate.
    m_buffer.reserve(kFlushSize + 4096);
    // The size in millimetres prints the picture as large as it is on screen.
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "version=\"1.1\" width=\"");
    // 960 pixels at 96 dpi give 960 * 25.4 / 96 = 254 mm. The viewBox keeps the plain pixel
    // numbers, so that the elements can use device coordinates unscaled.
    Num(width * 25.4 / m_nDpiX);
    Put("mm\" height=\"");
    Num(height * 25.4 / m_nDpiY);
    Put("mm\" viewBox=\"0 0 ");
    Num(width);
    Put(" ");
    Num(height);
    Put("\">\n<title>");
    Put(XmlText(title));
    Put("</title>\n<desc>");
    Put(XmlText(description));
    // Square ends and mitred corners, as the screen draws routes.
    Put("</desc>\n<g stroke-linecap=\"square\" stroke-linejoin=\"miter\" fill-rule=\"evenodd\">\n");
}

// Writes nothing: without a call of Finish the buffered rest and the closing tags never reach the
// stream.
CSvgDrawingContext::~CSvgDrawingContext() = default;

// Must be the last call after drawing. The open path has to end before the group's closing tag;
// the flag turns a second call into a no-op, so that the tail is not written twice.
void CSvgDrawingContext::Finish()
{
    if (m_bFinished)
        return;
    m_bFinished = true;
    ClosePath();
    Put("</g>\n</svg>\n");
    m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
    m_buffer.clear();
}

void CSvgDrawingContext::Num(double value)
{
    // Nearly every coordinate is a whole or a half pixel: written without the general
    // conversion of a double, which would dominate the time of a large picture.
    const double twice = value * 2.0;
    // Doubling turns whole and half values into integers: 12.5 becomes 25, written as 25 / 2 = 12
    // and, for the odd remainder, ".5". The limit keeps the conversion to an integer well inside
    // its range.
    if (twice == std::trunc(twice) && std::fabs(twice) < 2e9) {
        const long long t = static_cast<long long>(twice);
        char text[24];
        char* at = text;
        // The sign is written apart from the digits because halving loses it: -0.5 becomes -1,
        // whose magnitude 1 gives a whole part of 0, and the text must still read "-0.5".
        if (t < 0)
            *at++ = '-';
        const long long magnitude = t < 0 ? -t : t;
        at = std::to_chars(at, text + sizeof text, magnitude / 2).ptr;
        if (magnitude % 2) {
            *at++ = '.';
            *at++ = '5';
        }
        m_buffer.append(text, at);
        return;
    }
    // The remaining values are rounded first: 211.6667 is written as 211.67. to_chars ignores the
    // locale, so the decimal separator is a point as SVG demands.
    char text[32];
    // Device pixels need no more than two decimals.
    const auto r = std::to_chars(text, text + sizeof text, std::round(value * 100.0) / 100.0,
                                 std::chars_format::general, 8);
    m_buffer.append(text, r.ptr);
}

void CSvgDrawingContext::Num(int32_t value)
{
    char text[16];
    const auto r = std::to_chars(text, text + sizeof text, value);
    m_buffer.append(text, r.ptr);
}

// Appends the colour as #rrggbb, two hex digits per part, high half first: red 255, green 128,
// blue 0 give "#ff8000". The seven characters are appended by count, without the array's last
// byte.
void CSvgDrawingContext::Color(HM_COLORREF color)
{
    static const char hex[] = "0123456789abcdef";
    const int parts[3] = {HM_GetRValue(color), HM_GetGValue(color), HM_GetBValue(color)};
    char text[8] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = hex[(parts[i] >> 4) & 15];
        text[2 + 2 * i] = hex[parts[i] & 15];
    }
    m_buffer.append(text, 7);
}

// A stroke lies centred on its coordinates. One pixel wide and drawn at x = 10 it would cover half
// of two pixels; at 10.5 it fills pixel 10 exactly. A width of 2 already ends on pixel borders.
// The width is raised to 1 just as in Paint, so that the shift fits the stroke that gets written.
double CSvgDrawingContext::Offset() const
{
    const HM_Pen& pen = GetPen();
    if (pen.style == HM_PS_NULL)
        return 0.0;
    return std::max(DeviceLengthX(pen.width), 1) % 2 == 1 ? 0.5 : 0.0;
}

// Writes attributes into an element whose tag is still open; the caller ends it. A missing brush
// must give an explicit "none", since SVG fills shapes black by default.
void CSvgDrawingContext::Paint(const HM_Pen& pen, const HM_Brush* brush)
{
    Put(" fill=\"");
    if (brush && !brush->null)
        Color(brush->color);
    else
        Put("none");
    Put("\" stroke=\"");
    if (pen.style == HM_PS_NULL) {
        Put("none\"");
        return;
    }
    Color(pen.color);
    Put("\"");
    const int32_t width = std::max(DeviceLengthX(pen.width), 1);
    // A width of 1 is SVG's default and is left out.
    if (width != 1) {
        Put(" stroke-width=\"");
        Num(width);
        Put("\"");
    }
    // Dashes need flat ends because the group's square ones would lengthen each dot by the pen's
    // width and eat into the gap. A pen 2 pixels wide gives the pattern "2,4".
    if (pen.style == HM_PS_DOT) {
        // A dot and two blanks the pen's width each, with flat ends.
        Put(" stroke-linecap=\"butt\" stroke-dasharray=\"");
        Num(width);
        Put(",");
        Num(2 * width);
        Put("\"");
    }
}

void CSvgDrawingContext::EndElement()
{
    Put("/>\n");
    FlushIfFull();
}

// Called only between elements, never inside one. A single long element can therefore take the
// buffer well past the flush size before it is written.
void CSvgDrawingContext::FlushIfFull()
{
    if (m_buffer.size() >= kFlushSize) {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }
}

void CSvgDrawingContext::Rect(double x, double y, double width, double height)
{
    Put("<rect x=\"");
    Num(x);
    Put("\" y=\"");
    Num(y);
    Put("\" width=\"");
    Num(width);
    Put("\" height=\"");
    Num(height);
    Put("\"");
}

HM_Rect CSvgDrawingContext::DeviceRect(const HM_Rect& logical) const
{
    HM_Rect d = LPtoDP(logical);
    d.NormalizeRect();
    return d;
}

// Measures with this context's font selected into the reference context; saving and restoring
// around it leaves the reference context's own font as it was. ExtTextOut relies on this and on
// GetTextExtent to place text.
HM_TextMetrics CSvgDrawingContext::GetTextMetrics()
{
    m_reference.SaveDC();
    m_reference.SelectFont(GetFont());
    HM_TextMetrics tm = m_reference.GetTextMetrics();
    m_reference.RestoreDC(-1);
    return tm;
}

HM_Size CSvgDrawingContext::GetTextExtent(const std::string& text)
{
    m_reference.SaveDC();
    m_reference.SelectFont(GetFont());
    HM_Size size = m_reference.GetTextExtent(text);
    m_reference.RestoreDC(-1);
    return size;
}

void CSvgDrawingContext::ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect,
                                    const std::string& text)
{
    // Has to come before anything is put into the buffer: the open path is still inside its d
    // attribute.
    ClosePath();
    const HM_LogFont& lf = GetFont();
    const HM_TextMetrics tm = GetTextMetrics();
    const int32_t width = DeviceLengthX(GetTextExtent(text).cx);
    const int32_t ascent = DeviceLengthY(tm.tmAscent), descent = DeviceLengthY(tm.tmDescent);
    int32_t size = DeviceLengthY(lf.lfHeight);
    // A positive height asks for the cell height: the character height is inside it.
    if (lf.lfHeight > 0)
        size = size * 8 / 9;
    const HM_Point p = LPtoDP(HM_Point{x, y});
    const unsigned align = GetTextAlign();
    int32_t left = p.x;
    // Alignment is resolved here into a left edge and a baseline. Centre is compared as a whole
    // value before right is tested, because in GDI's numbering centre contains the right bit;
    // baseline and bottom are related in the same way. Centred at x = 100, a text 41 pixels wide
    // starts at 100 - 20 = 80.
    if ((align & HM_TA_CENTER) == HM_TA_CENTER)
        left = p.x - width / 2;
    else if (align & HM_TA_RIGHT)
        left = p.x - width;
    int32_t baseline = p.y + ascent;
    if ((align & HM_TA_BASELINE) == HM_TA_BASELINE)
        baseline = p.y;
    else if (align & HM_TA_BOTTOM)
        baseline = p.y - descent;
    const HM_Rect bounds{left, baseline - ascent, left + width, baseline + descent};

    // Only a label wider than its box needs a clip of its own.
    std::string clipId;
    if ((options & HM_ETO_CLIPPED) && rect) {
        const HM_Rect clip = DeviceRect(*rect);
        // Nothing of the label would show, so it is left out along with its background.
        if (clip.IsRectEmpty())
            return;
        if (bounds.left < clip.left || bounds.right > clip.right || bounds.top < clip.top ||
            bounds.bottom > clip.bottom) {
            // The counter keeps the ids unique within the document, as the url(#...) references
            // below require.
            clipId = "c" + std::to_string(++m_nClips);
            Put("<clipPath id=\"");
            Put(clipId);
            Put("\">");
            Rect(clip.left, clip.top, clip.Width(), clip.Height());
            Put("/></clipPath>\n");
        }
    }
    // SVG text has no background of its own, so an opaque one is a rectangle written before the
    // text, which puts it underneath, under the same clip.
    if (GetBkMode() == HM_OPAQUE && width > 0) {
        Rect(bounds.left, bounds.top, bounds.Width(), bounds.Height());
        Put(" fill=\"");
        Color(CurrentState().bkColor);
        Put("\" stroke=\"none\"");
        if (!clipId.empty()) {
            Put(" clip-path=\"url(#");
            Put(clipId);
            Put(")\"");
        }
        EndElement();
    }
    // The x given is the left edge worked out above, so no anchor attribute is needed. Preserved
    // space keeps runs of blanks, which XML viewers would otherwise collapse.
    Put("<text xml:space=\"preserve\" x=\"");
    Num(left);
    Put("\" y=\"");
    Num(baseline);
    Put("\" font-family=\"");
    Put(XmlText(lf.lfFaceName));
    Put("\" font-size=\"");
    Num(std::max(size, 1));
    Put("\"");
    if (lf.lfWeight >= 600)
        Put(" font-weight=\"bold\"");
    if (lf.lfItalic)
        Put(" font-style=\"italic\"");
    if (lf.lfUnderline || lf.lfStrikeOut)
        Put(lf.lfUnderline ? " text-decoration=\"underline\"" : " text-decoration=\"line-through\"");
    Put(" fill=\"");
    Color(GetTextColor());
    Put("\" stroke=\"none\"");
    if (!clipId.empty()) {
        Put(" clip-path=\"url(#");
        Put(clipId);
        Put(")\"");
    }
    Put(">");
    Put(XmlText(text));
    Put("</text>\n");
    FlushIfFull();
}

void CSvgDrawingContext::Polyline(const HM_Point* points, int count)
{
    if (count < 2)
        return;
    // Lines come by the thousand with one pen: they share one path element, each a subpath of
    // its own, which keeps the file a fraction of the size of one element per line.
    if (m_bPathOpen && !(GetPen() == m_pathPen))
        ClosePath();
    // The pen is remembered because the path's paint attributes are written when it closes, and by
    // then another pen may be selected.
    if (!m_bPathOpen) {
        Put("<path d=\"");
        m_bPathOpen = true;
        m_pathPen = GetPen();
        m_nPathParts = 0;
    }
    const double o = Offset();
    HM_Point last = LPtoDP(points[0]);
    Put("M");
    Num(last.x + o);
    Put(",");
    Num(last.y + o);
    for (int i = 1; i < count; ++i) {
        const HM_Point d = LPtoDP(points[i]);
        // Vertical and horizontal steps need one coordinate. With a pen of width 1 the points
        // (10,5), (10,20), (30,20) become "M10.5,5.5V20.5H30.5".
        if (d.x == last.x) {
            Put("V");
            Num(d.y + o);
        } else if (d.y == last.y) {
            Put("H");
            Num(d.x + o);
        } else {
            Put("L");
            Num(d.x + o);
            Put(",");
            Num(d.y + o);
        }
        last = d;
    }
    // Counts calls, not segments. Since the buffer is written out only when an element ends, the
    // limit also keeps a long run of lines from piling up in memory.
    if (++m_nPathParts >= kPathParts)
        ClosePath();
}

// Does nothing when no path is open, so callers need not check.
void CSvgDrawingContext::ClosePath()
{
    if (!m_bPathOpen)
        return;
    m_bPathOpen = false;
    Put("\"");
    Paint(m_pathPen, nullptr);
    EndElement();
}

void CSvgDrawingContext::RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight)
{
    ClosePath();
    const HM_DeviceRoundRect d = DeviceRoundRect(rect, cornerWidth, cornerHeight);
    const double o = Offset();
    // The right and bottom edges lie outside the box, so the outline runs one pixel short of them:
    // a box from 0 to 10 with a pen of width 1 starts at 0.5, is 9 wide and covers pixels 0 to 9.
    const double w = std::max(d.box.Width() - 1, 0), h = std::max(d.box.Height() - 1, 0);
    Rect(d.box.left + o, d.box.top + o, w, h);
    // The corner sizes are full diameters, halved here and held to half the shape.
    const double rx = std::min(d.cornerWidth / 2.0, w / 2), ry = std::min(d.cornerHeight / 2.0, h / 2);
    if (rx > 0 && ry > 0) {
        Put(" rx=\"");
        Num(rx);
        Put("\" ry=\"");
        Num(ry);
        Put("\"");
    }
    Paint(GetPen(), &GetBrush());
    EndElement();
}

// Follows the same edge rule as RoundRect: a box from 0 to 11 with a pen of width 1 gives a radius
// of 5 around a centre at 0.5 + 5 = 5.5.
void CSvgDrawingContext::Ellipse(const HM_Rect& rect)
{
    ClosePath();
    const HM_Rect d = DeviceRect(rect);
    const double o = Offset();
    const double rx = std::max(d.Width() - 1, 0) / 2.0, ry = std::max(d.Height() - 1, 0) / 2.0;
    Put("<ellipse cx=\"");
    Num(d.left + o + rx);
    Put("\" cy=\"");
    Num(d.top + o + ry);
    Put("\" rx=\"");
    Num(rx);
    Put("\" ry=\"");
    Num(ry);
    Put("\"");
    Paint(GetPen(), &GetBrush());
    EndElement();
}

void CSvgDrawingContext::Rectangle(const HM_Rect& rect)
{
    ClosePath();
    const HM_Rect d = DeviceRect(rect);
    const double o = Offset();
    Rect(d.left + o, d.top + o, std::max(d.Width() - 1, 0), std::max(d.Height() - 1, 0));
    Paint(GetPen(), &GetBrush());
    EndElement();
}

// Without an outline there is neither a half-pixel shift nor a pixel less: the fill covers the
// full box.
void CSvgDrawingContext::FillSolidRect(const HM_Rect& rect, HM_COLORREF color)
{
    ClosePath();
    const HM_Rect d = DeviceRect(rect);
    Rect(d.left, d.top, d.Width(), d.Height());
    Put(" fill=\"");
    Color(color);
    Put("\" stroke=\"none\"");
    EndElement();
}

void CSvgDrawingContext::SetPixel(int32_t x, int32_t y, HM_COLORREF color)
{
    const HM_Point p{x, y};
    SetPixels(&p, 1, color);
}

void CSvgDrawingContext::SetPixels(const HM_Point* points, int count, HM_COLORREF color)
{
    if (count <= 0)
        return;
    ClosePath();
    // One path of unit squares for the lot.
    Put("<path d=\"");
    // The squares start on the pixel's corner, unshifted, because they are filled and not stroked.
    for (int i = 0; i < count; ++i) {
        const HM_Point d = LPtoDP(points[i]);
        Put("M");
        Num(d.x);
        Put(",");
        Num(d.y);
        Put("h1v1h-1z");
    }
    Put("\" fill=\"");
    Color(color);
    Put("\" stroke=\"none\"");
    EndElement();
}
