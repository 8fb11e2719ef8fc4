// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/RecordingDC.h"

#include <cstdlib>

// Stands in for a display by noting drawing calls instead of rendering them. Each call takes a
// snapshot of the current pen, brush, font height and modes from MakeOp, adds its own geometry and
// colour, and passes the result to Add, which counts it and stores it if recording is on. Text
// sizes are computed from the font height alone, so they do not depend on installed fonts.
CRecordingDC::CRecordingDC(HM_Size device, int dpi, bool recordOps) : m_nDpi(dpi), m_bRecord(recordOps)
{
    InitDeviceClip({0, 0, device.cx, device.cy});
}

HM_TextMetrics CRecordingDC::GetTextMetrics()
{
    int32_t h = std::abs(GetFont().lfHeight);
    HM_TextMetrics tm;
    // A positive height asks for the cell height, a negative one for the character height.
    int32_t charHeight = GetFont().lfHeight > 0 ? h * 8 / 9 : h;
    // Heights 18 and -16 give the same font: character height 16, cell height 18, ascent 14,
    // descent 4 and average width 8.
    tm.tmHeight = GetFont().lfHeight > 0 ? h : charHeight + charHeight / 8;
    tm.tmAscent = tm.tmHeight * 4 / 5;
    // Taken as the remainder, so that ascent and descent add up to the cell height despite
    // rounding.
    tm.tmDescent = tm.tmHeight - tm.tmAscent;
    tm.tmAveCharWidth = (charHeight + 1) / 2;
    return tm;
}

HM_Size CRecordingDC::GetTextExtent(const std::string& text)
{
    HM_TextMetrics tm = GetTextMetrics();
    // The width counts the bytes of the string: 5 bytes at height 18 measure 40 by 18.
    return {static_cast<int32_t>(text.size()) * tm.tmAveCharWidth, tm.tmHeight};
}

CRecordingDC::Op CRecordingDC::MakeOp(Kind kind) const
{
    Op op;
    op.kind = kind;
    op.pen = GetPen();
    op.brush = GetBrush();
    op.fontHeight = GetFont().lfHeight;
    op.textAlign = GetTextAlign();
    op.rop2 = GetROP2();
    return op;
}

void CRecordingDC::Add(Op&& op)
{
    // Counted before the check, so the total is the same whether or not ops are kept.
    ++m_nCount;
    if (m_bRecord)
        m_ops.push_back(std::move(op));
}

void CRecordingDC::ExtTextOut(int32_t x, int32_t y, unsigned options, const HM_Rect* rect, const std::string& text)
{
    // Counting alone skips the copying of text and state; the count is raised here because Add is
    // not reached.
    if (!m_bRecord) {
        ++m_nCount;
        return;
    }
    Op op = MakeOp(TEXT);
    op.points = {{x, y}};
    if (rect)
        op.rect = *rect;
    op.options = options;
    op.color = GetTextColor();
    op.text = text;
    Add(std::move(op));
}

void CRecordingDC::Polyline(const HM_Point* points, int count)
{
    if (!m_bRecord) {
        ++m_nCount;
        return;
    }
    Op op = MakeOp(LINES);
    // The points are copied, so the caller may reuse its array afterwards.
    op.points.assign(points, points + count);
    op.color = GetPen().color;
    Add(std::move(op));
}

void CRecordingDC::RoundRect(const HM_Rect& rect, int32_t cornerWidth, int32_t cornerHeight)
{
    Op op = MakeOp(ROUNDRECT);
    op.rect = rect;
    op.cornerWidth = cornerWidth;
    op.cornerHeight = cornerHeight;
    op.device = DeviceRoundRect(rect, cornerWidth, cornerHeight);
    op.color = GetBrush().color;
    Add(std::move(op));
}

void CRecordingDC::Ellipse(const HM_Rect& rect)
{
    Op op = MakeOp(ELLIPSE);
    op.rect = rect;
    op.color = GetBrush().color;
    Add(std::move(op));
}

void CRecordingDC::Rectangle(const HM_Rect& rect)
{
    Op op = MakeOp(RECTANGLE);
    op.rect = rect;
    op.color = GetBrush().color;
    Add(std::move(op));
}

void CRecordingDC::FillSolidRect(const HM_Rect& rect, HM_COLORREF color)
{
    Op op = MakeOp(FILLRECT);
    op.rect = rect;
    op.color = color;
    Add(std::move(op));
}

void CRecordingDC::SetPixel(int32_t x, int32_t y, HM_COLORREF color)
{
    if (!m_bRecord) {
        ++m_nCount;
        return;
    }
    Op op = MakeOp(PIXEL);
    op.points = {{x, y}};
    op.color = color;
    Add(std::move(op));
}

std::vector<const CRecordingDC::Op*> CRecordingDC::OfKind(Kind kind) const
{
    // The pointers lead into m_ops and hold only until the next recorded primitive, which may move
    // the vector's storage.
    std::vector<const Op*> out;
    for (const Op& op : m_ops)
        if (op.kind == kind)
            out.push_back(&op);
    return out;
}

const CRecordingDC::Op* CRecordingDC::FindText(const std::string& text) const
{
    // The whole text must match, and the earliest drawn op wins.
    for (const Op& op : m_ops)
        if (op.kind == TEXT && op.text == text)
            return &op;
    return nullptr;
}
