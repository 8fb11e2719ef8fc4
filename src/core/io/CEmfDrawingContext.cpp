// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/CEmfDrawingContext.h"

#include <uemf.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/Codepage.h"

namespace {
U_COLORREF ToEmf(HM_COLORREF c)
{
    return colorref3_set(static_cast<uint8_t>(HM_GetRValue(c)), static_cast<uint8_t>(HM_GetGValue(c)),
                         static_cast<uint8_t>(HM_GetBValue(c)));
}

U_RECTL ToRectl(const HM_Rect& r)
{
    U_RECTL out;
    out.left = r.left;
    out.top = r.top;
    out.right = r.right;
    out.bottom = r.bottom;
    return out;
}

// Every metafile record begins with a U_EMR header whose nSize is the byte length of the whole
// record, so the size can be read without knowing the record's type.
uint32_t RecordSize(const char* record) { return reinterpret_cast<const U_EMR*>(record)->nSize; }
}  // namespace

// The reference context is held by reference and must outlive this object. Its resolution is
// raised to at least 1 because later conversions divide by it.
CEmfDrawingContext::CEmfDrawingContext(CDrawingContext& reference, const HM_ReferenceDevice& device,
                                       const HM_Rect& frame, const std::string& description)
    : m_reference(reference),
      m_nRefDpiX(std::max(reference.GetDeviceDpiX(), 1)),
      m_nRefDpiY(std::max(reference.GetDeviceDpiY(), 1)),
      m_advanceCache(256, -1)
{
    // The whole device serves as bounds when its size in millimetres is unknown. Otherwise the
    // frame, in hundredths of a millimetre, is converted: with 508 mm and 1920 pixels, a right
    // edge of 25400 gives 25400 * 1920 / 50800 = 960. The 64-bit products keep large frames from
    // overflowing.
    HM_Rect bounds{0, 0, device.nHorzRes, device.nVertRes};
    InitDeviceClip(bounds);
    // The drawn area in reference pixels, from the frame.
    if (device.nHorzSize > 0 && device.nVertSize > 0)
        bounds = {int32_t(int64_t(frame.left) * device.nHorzRes / (100 * int64_t(device.nHorzSize))),
                  int32_t(int64_t(frame.top) * device.nVertRes / (100 * int64_t(device.nVertSize))),
                  int32_t(int64_t(frame.right) * device.nHorzRes / (100 * int64_t(device.nHorzSize))),
                  int32_t(int64_t(frame.bottom) * device.nVertRes / (100 * int64_t(device.nVertSize)))};
    std::u16string desc = Utf16FromCp1252(description);
    char* header = U_EMRHEADER_set(ToRectl(bounds), ToRectl(frame), nullptr, static_cast<U_CBSTR>(desc.size()),
                                   reinterpret_cast<uint16_t*>(desc.data()),
                                   sizel_set(device.nHorzRes, device.nVertRes),
                                   sizel_set(device.nHorzSize, device.nVertSize), 0);
    // The header has to be the first record; Finish overwrites its totals in place.
    Append(header);
    // Recorded units onto reference pixels.
    Append(U_EMRSETMAPMODE_set(U_MM_ANISOTROPIC));
    // 1000 recorded units span as many pixels as the reference has per inch: at 96 dpi, x = 500
    // lands on pixel 48. Both extents are positive, so y keeps running downward.
    Append(U_EMRSETWINDOWEXTEX_set(sizel_set(kRecordDpi, kRecordDpi)));
    Append(U_EMRSETVIEWPORTEXTEX_set(sizel_set(m_nRefDpiX, m_nRefDpiY)));
}

CEmfDrawingContext::~CEmfDrawingContext() = default;

// Takes ownership of `record`. A failure is remembered in m_bValid instead of thrown, and nothing
// sets the flag back, so drawing may go on but Finish returns no bytes.
void CEmfDrawingContext::Append(char* record)
{
    if (!record) {
        m_bValid = false;
        return;
    }
    const uint32_t size = RecordSize(record);
    // Caught here so that the record is still freed below when the buffer cannot grow. The count
    // rises only after the bytes are in.
    try {
        m_bytes.insert(m_bytes.end(), record, record + size);
        ++m_nRecords;
    } catch (const std::bad_alloc&) {
        m_bValid = false;
    }
    std::free(record);
}

// The slot number doubles as the metafile's object handle. Deleting the old object frees that
// handle, so the new one can be created under the same number and then selected.
void CEmfDrawingContext::Replace(uint32_t slot, char* create)
{
    // A selected object cannot be deleted: put a stock object in its place first.
    if (slot == kPen)
        Append(U_EMRSELECTOBJECT_set(U_BLACK_PEN));
    else if (slot == kFont)
        Append(U_EMRSELECTOBJECT_set(U_DEVICE_DEFAULT_FONT));
    else
        Append(U_EMRSELECTOBJECT_set(U_WHITE_BRUSH));
    if (m_bCreated[slot])
        Append(U_EMRDELETEOBJECT_set(slot));
    m_bCreated[slot] = true;
    Append(create);
    Append(U_EMRSELECTOBJECT_set(slot));
}

// Runs before each drawing record and writes only the differences from m_emitted, so ten lines
// with one pen cost one pen object. Without `withFont` a changed font stays unwritten until the
// next text needs it.
void CEmfDrawingContext::Sync(bool withFont)
{
    const State& s = CurrentState();
    Emitted& e = m_emitted;
    // Before the first run the metafile's state is unknown, so everything but the font is written
    // even where it equals the defaults in m_emitted.
    const bool all = !e.known;
    if (all || !(s.pen == e.pen)) {
        // Widths of 0 or 1 logical unit draw one device pixel, whatever the mapping. Written as
        // the width of one reference pixel, not as 0: some readers draw a pen of width 0 not at all.
        const int32_t pixel = std::max((kRecordDpi + m_nRefDpiX / 2) / m_nRefDpiX, 1);
        // At 96 dpi `pixel` is (1000 + 48) / 96 = 10 units; at 2400 dpi the division gives 0 and
        // is raised to 1. Wider pens are scaled by the mapping but never drop below that pixel.
        const int32_t width = s.pen.width <= 1 ? pixel : std::max(RecordLength(s.pen.width, false), pixel);
        uint32_t style = s.pen.style == HM_PS_NULL ? U_PS_NULL : s.pen.style == HM_PS_DOT ? U_PS_DOT : U_PS_SOLID;
        U_POINT w;
        w.x = width;
        w.y = 0;
        Replace(kPen, U_EMRCREATEPEN_set(kPen, logpen_set(style, w, ToEmf(s.pen.color))));
        e.pen = s.pen;
    }
    if (all || !(s.brush == e.brush)) {
        U_LOGBRUSH lb = logbrush_set(s.brush.null ? U_BS_NULL : U_BS_SOLID, ToEmf(s.brush.color), 0);
        Replace(kBrush, U_EMRCREATEBRUSHINDIRECT_set(kBrush, lb));
        e.brush = s.brush;
    }
    // The font has its own test instead of `all`: a first run for a line sets `known` without
    // creating a font. The comparison is bytewise, so different bytes behind the end of the face
    // name cost at most an extra font object.
    if (withFont && (!m_bCreated[kFont] || std::memcmp(&s.font, &e.font, sizeof s.font) != 0)) {
        std::u16string face = Utf16FromCp1252(s.font.lfFaceName);
        // The record takes a face array of fixed length: short names are padded with NULs, long
        // ones cut, and the last place is kept for the terminator.
        face.resize(U_LF_FACESIZE, u'\0');
        face[U_LF_FACESIZE - 1] = u'\0';
        const HM_LogFont& f = s.font;
        // RecordLength drops the sign, so it is put back: a negative height means character
        // height, a positive one cell height.
        const int32_t height = f.lfHeight < 0 ? -RecordLength(-f.lfHeight, true) : RecordLength(f.lfHeight, true);
        U_LOGFONT lf = logfont_set(height, f.lfWidth, f.lfEscapement, f.lfOrientation, f.lfWeight, f.lfItalic,
                                   f.lfUnderline, f.lfStrikeOut, f.lfCharSet, f.lfOutPrecision, f.lfClipPrecision,
                                   f.lfQuality, f.lfPitchAndFamily, reinterpret_cast<uint16_t*>(face.data()));
        Replace(kFont, U_EMREXTCREATEFONTINDIRECTW_set(kFont, reinterpret_cast<const char*>(&lf), nullptr));
        e.font = s.font;
    }
    if (all || s.textColor != e.textColor) {
        Append(U_EMRSETTEXTCOLOR_set(ToEmf(s.textColor)));
        e.textColor = s.textColor;
    }
    if (all || s.bkColor != e.bkColor) {
        Append(U_EMRSETBKCOLOR_set(ToEmf(s.bkColor)));
        e.bkColor = s.bkColor;
    }
    if (all || s.bkMode != e.bkMode) {
        Append(U_EMRSETBKMODE_set(static_cast<uint32_t>(s.bkMode)));
        e.bkMode = s.bkMode;
    }
    if (all || s.textAlign != e.textAlign) {
        Append(U_EMRSETTEXTALIGN_set(s.textAlign));
        e.textAlign = s.textAlign;
    }
    e.known = true;
}

// Needs at least one point, or the starting extremes would be converted. Recorded units become
// reference pixels: 1500 units at 96 dpi give 144.
HM_Rect CEmfDrawingContext::Bounds(const HM_Point* points, int count) const
{
    HM_Rect r{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int i = 0; i < count; ++i) {
        HM_Point d = LPtoDP(points[i]);
        r.left = std::min(r.left, d.x);
        r.top = std::min(r.top, d.y);
        r.right = std::max(r.right, d.x);
        r.bottom = std::max(r.bottom, d.y);
    }
    auto px = [](int32_t v, int dpi) { return static_cast<int32_t>(int64_t(v) * dpi / kRecordDpi); };
    return {px(r.left, m_nRefDpiX), px(r.top, m_nRefDpiY), px(r.right, m_nRefDpiX), px(r.bottom, m_nRefDpiY)};
}

// A mapping with a flipped axis, or a rectangle given with swapped corners, would come out
// reversed without the normalising.
HM_Rect CEmfDrawingContext::Record(const HM_Rect& rect) const
{
    HM_Rect d = LPtoDP(rect);
    d.NormalizeRect();
    return d;
}

// Maps the origin and a point `logical` units away and takes the distance, so that the mapping's
// offset cancels out and a flipped axis still gives a positive length.
int32_t CEmfDrawingContext::RecordLength(int32_t logical, bool vertical) const
{
    HM_Point a = LPtoDP(HM_Point{0, 0});
    HM_Point b = LPtoDP(HM_Point{vertical ? 0 : logical, vertical ? logical : 0});
    return std::abs(vertical ? b.y - a.y : b.x - a.x);
}

// The font is selected into the reference between SaveDC and RestoreDC(-1), which leaves that
// context as it was found.
HM_TextMetrics CEmfDrawingContext::GetTextMetrics()
{
    m_reference.SaveDC();
    m_reference.SelectFont(GetFont());
    HM_TextMetrics tm = m_reference.GetTextMetrics();
    m_reference.RestoreDC(-1);
    return tm;
}

HM_Size CEmfDrawingContext::GetTextExtent(const std::string& text)
{
    m_reference.SaveDC();
    m_reference.SelectFont(GetFont());
    HM_Size size = m_reference.GetTextExtent(text);
    m_reference.RestoreDC(-1);
    return size;
}

std::vector<uint32_t> CEmfDrawingContext::Advances(const std::u16string& text)
{
    // Readers place each character by its advance: measured once per character and font.
    if (std::memcmp(&m_advanceFont, &GetFont(), sizeof m_advanceFont) != 0) {
        std::fill(m_advanceCache.begin(), m_advanceCache.end(), -1);
        m_advanceFont = GetFont();
    }
    std::string bytes = Cp1252FromUtf16(text);
    // One advance per UTF-16 unit, as the text record expects. The loop stops at the shorter of
    // the two lengths; entries it does not reach stay 0.
    std::vector<uint32_t> dx(text.size(), 0);
    for (std::size_t i = 0; i < bytes.size() && i < dx.size(); ++i) {
        // The cast keeps bytes above 127 from becoming negative indexes.
        int32_t& w = m_advanceCache[static_cast<unsigned char>(bytes[i])];
        if (w < 0)
            w = RecordLength(std::max(GetTextExtent(std::string(1, bytes[i])).cx, 0), false);
        dx[i] = static_cast<uint32_t>(w);
    }
    return dx;
}

void CEmfDrawingContext::ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect,
                                    const std::string& text)
{
    // An empty text marks nothing unless it fills its rectangle (an unnamed group, a stratum
    // without label).
    if (text.empty() && !((options & HM_ETO_OPAQUE) && rect))
        return;
    Sync(true);
    std::u16string u = Utf16FromCp1252(text);
    std::vector<uint32_t> dx = Advances(u);
    // The record needs an advance array even for no characters.
    if (dx.empty())
        dx.push_back(0);
    HM_Rect clip = rect ? Record(*rect) : HM_Rect();
    const HM_Point at = LPtoDP(HM_Point{x, y});
    // Both options refer to the rectangle, so they are dropped when there is none and `clip` is
    // only a default one.
    uint32_t emfOptions = 0;
    if ((options & HM_ETO_CLIPPED) && rect)
        emfOptions |= U_ETO_CLIPPED;
    if ((options & HM_ETO_OPAQUE) && rect)
        emfOptions |= U_ETO_OPAQUE;
    char* emrtext = emrtext_set(point32_set(at.x, at.y), static_cast<U_NUM_STR>(u.size()), 2, u.data(), emfOptions,
                                ToRectl(clip), dx.data());
    if (!emrtext) {
        m_bValid = false;
        return;
    }
    HM_Point corners[2] = {{x, y}, {x, y}};
    if (rect)
        corners[0] = {rect->left, rect->top}, corners[1] = {rect->right, rect->bottom};
    Append(U_EMREXTTEXTOUTW_set(ToRectl(Bounds(corners, 2)), U_GM_COMPATIBLE, 0.0f, 0.0f, reinterpret_cast<PU_EMRTEXT>(emrtext)));
    // `emrtext` is a building block and not a record: Append never sees it, so it is freed here.
    std::free(emrtext);
}

void CEmfDrawingContext::Polyline(const HM_Point* points, int count)
{
    // Returns before Sync, so a line of fewer than two points leaves no trace in the metafile, not
    // even a pen change.
    if (count < 2)
        return;
    Sync(false);
    std::vector<U_POINTL> pts(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        HM_Point d = LPtoDP(points[i]);
        pts[i] = point32_set(d.x, d.y);
    }
    Append(U_EMRPOLYLINE_set(ToRectl(Bounds(points, count)), static_cast<uint32_t>(count), pts.data()));
}

void CEmfDrawingContext::RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight)
{
    Sync(false);
    Append(U_EMRROUNDRECT_set(ToRectl(Record(rect)),
                              sizel_set(RecordLength(cornerWidth, false), RecordLength(cornerHeight, true))));
}

void CEmfDrawingContext::Ellipse(const HM_Rect& rect)
{
    Sync(false);
    Append(U_EMRELLIPSE_set(ToRectl(Record(rect))));
}

void CEmfDrawingContext::Rectangle(const HM_Rect& rect)
{
    Sync(false);
    Append(U_EMRRECTANGLE_set(ToRectl(Record(rect))));
}

void CEmfDrawingContext::FillSolidRect(const HM_Rect& rect, HM_COLORREF color)
{
    // Sync also makes sure that the kPen and kBrush objects exist, since they are selected again
    // at the end.
    Sync(false);
    // A rectangle without an outline in a brush of its own; the selected pen and brush return.
    if (!m_bCreated[kFill] || m_fillColor != color) {
        // No stock brush is needed before this deletion, unlike in Replace: each call ends with
        // kBrush selected, so kFill is not in use here.
        if (m_bCreated[kFill])
            Append(U_EMRDELETEOBJECT_set(kFill));
        Append(U_EMRCREATEBRUSHINDIRECT_set(kFill, logbrush_set(U_BS_SOLID, ToEmf(color), 0)));
        m_bCreated[kFill] = true;
        m_fillColor = color;
    }
    Append(U_EMRSELECTOBJECT_set(U_NULL_PEN));
    Append(U_EMRSELECTOBJECT_set(kFill));
    Append(U_EMRRECTANGLE_set(ToRectl(Record(rect))));
    // Selecting both again keeps m_emitted true; otherwise the next Sync would see no difference
    // and shapes would be drawn with the fill brush and no outline.
    Append(U_EMRSELECTOBJECT_set(kPen));
    Append(U_EMRSELECTOBJECT_set(kBrush));
}

void CEmfDrawingContext::SetPixel(int32_t x, int32_t y, HM_COLORREF color)
{
    Sync(false);
    const HM_Point d = LPtoDP(HM_Point{x, y});
    Append(U_EMRSETPIXELV_set(point32_set(d.x, d.y), ToEmf(color)));
}

// The first call moves the bytes out, so its result is the one to keep.
std::vector<uint8_t> CEmfDrawingContext::Finish()
{
    if (!m_bFinished) {
        m_bFinished = true;
        EMFTRACK track{};
        // The end record goes through Append like the others, so the totals written below include
        // it.
        Append(U_EMREOF_set(0, nullptr, &track));
        // The size test makes sure that a complete header is there before the buffer is addressed
        // as one.
        if (m_bValid && m_bytes.size() >= sizeof(U_EMRHEADER)) {
            // The totals are known only now.
            auto* header = reinterpret_cast<U_EMRHEADER*>(m_bytes.data());
            header->nBytes = static_cast<uint32_t>(m_bytes.size());
            header->nRecords = m_nRecords;
            // The count includes handle 0, which is reserved for the metafile itself: four slots
            // and that one make 5.
            header->nHandles = kHandles;
        }
    }
    if (!m_bValid)
        return {};
    return std::move(m_bytes);
}
