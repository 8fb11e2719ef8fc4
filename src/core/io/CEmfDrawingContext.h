// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing context that records what is drawn as enhanced-metafile records, in memory, so that
// the finished file can go through the safe output file. The records hold coordinates of a
// thousandth of an inch with y downward, mapped onto the reference device's pixels by the
// metafile's own window and viewport extents: the picture keeps the painting's precision and
// every size in it is positive, as readers expect. Text measurements come from the reference
// context, the device the picture is made for.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/DrawingContext.h"

// The reference device's size, as the platform reports it for a screen.
struct HM_ReferenceDevice {
    int32_t nHorzSize = 508;  // millimetres
    int32_t nVertSize = 286;
    int32_t nHorzRes = 1920;  // pixels
    int32_t nVertRes = 1080;
};

class CEmfDrawingContext : public CDrawingContext {
public:
    // `frame` in hundredths of a millimetre; `description` as stored (its NULs included).
    CEmfDrawingContext(CDrawingContext& reference, const HM_ReferenceDevice& device, const HM_Rect& frame,
                       const std::string& description);
    ~CEmfDrawingContext() override;

    // The resolution of the recorded coordinates.
    static constexpr int kRecordDpi = 1000;
    int GetDeviceDpiX() const override { return kRecordDpi; }
    int GetDeviceDpiY() const override { return kRecordDpi; }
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

    // False once a record could not be made (out of memory).
    bool IsValid() const { return m_bValid; }
    // Closes the metafile and hands over its bytes; empty when a record failed.
    std::vector<uint8_t> Finish();

private:
    enum : uint32_t { kPen = 1, kBrush = 2, kFont = 3, kFill = 4, kHandles = 5 };
    struct Emitted {
        bool known = false;
        HM_Pen pen;
        HM_Brush brush;
        HM_LogFont font;
        HM_COLORREF textColor = 0;
        HM_COLORREF bkColor = 0;
        int bkMode = 0;
        unsigned textAlign = 0;
    };

    // Takes a record made by the library (freed here); a null record marks the file failed.
    void Append(char* record);
    // Records whatever of the current state differs from what the metafile has in force.
    void Sync(bool withFont);
    void Replace(uint32_t slot, char* create);
    // Bounds of logical points in reference-device pixels.
    HM_Rect Bounds(const HM_Point* points, int count) const;
    // A logical rectangle in recorded coordinates, normalised.
    HM_Rect Record(const HM_Rect& rect) const;
    int32_t RecordLength(int32_t logical, bool vertical) const;
    std::vector<uint32_t> Advances(const std::u16string& text);

    CDrawingContext& m_reference;
    int m_nRefDpiX;
    int m_nRefDpiY;
    std::vector<uint8_t> m_bytes;
    uint32_t m_nRecords = 0;
    bool m_bValid = true;
    bool m_bFinished = false;
    Emitted m_emitted;
    bool m_bCreated[kHandles] = {};
    HM_COLORREF m_fillColor = 0;
    std::vector<int32_t> m_advanceCache;  // per code page byte, -1 unknown
    HM_LogFont m_advanceFont;
};
