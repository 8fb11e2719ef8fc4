// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <unistd.h>

using namespace std::string_literals;

#include "support/ListTestUtil.h"
#include "../view/ViewFixture.h"
#include "io/HM_BitmapFile.h"
#include "io/HM_Export.h"
#include "platform/StringTable.h"

namespace {
uint32_t U32(const std::string& b, std::size_t at)
{
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
uint16_t U16(const std::string& b, std::size_t at)
{
    uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}
}  // namespace

TEST(ExportFormats, FileNameRules)
{
    // The proposed name is the whole title, without the diagram's own extension.
    const std::pair<const char*, const char*> names[] = {
        {"Kelton Trench 24", "Kelton Trench 24"}, {"site.v2", "site.v2"}, {"a#1;50%", "a#1;50%"},
        {"excavation.hm", "excavation"},          {"S\xFCd.HM", "S\xFCd"},   {"dir/f", "dir_f"},
        {"c:\\m", "c:_m"},                         {" padded ", "padded"},    {".hm", ".hm"}, {"   ", ""}};
    for (auto [title, expected] : names)
        EXPECT_EQ(HM_DefaultExportName(title), expected) << title;

    // The chosen entry's extension is appended unless the name ends in it, in any case.
    const HM_ExportFormat& dxf = HM_ExportFormatOf(6);
    EXPECT_EQ(HM_WithExportExtension("plan.DXF", dxf), "plan.DXF");
    EXPECT_EQ(HM_WithExportExtension("plan.lst", dxf), "plan.lst.dxf");
    EXPECT_EQ(HM_WithExportExtension("plan", HM_ExportFormatOf(3)), "plan.wmf");

    // The entries in their order; an unknown index stands for the list file.
    const char* expected[] = {"Bonn program (*.lst)",      "Enhanced Metafile (*.emf)",
                              "Windows Metafile (*.wmf)",  "24-bit Bitmap (*.bmp)",
                              "Text Ausgabe (*.txt)",      "Autodesk DXF format (*.dxf)",
                              "Scalable Vector Graphics (*.svg)", "Portable Document Format (*.pdf)",
                              "PNG image (*.png)",         "Relations table (*.csv)",
                              "Graphviz DOT (*.dot)",      "GraphML (*.graphml)",
                              "Web page (*.html)"};
    ASSERT_EQ(HM_ExportFormats().size(), std::size(expected));
    for (int i = 1; i <= 13; ++i) {
        const HM_ExportFormat& f = HM_ExportFormatOf(i);
        EXPECT_EQ(f.Index(), i);
        EXPECT_EQ(f.FilterText(), expected[i - 1]);
        // The extension is the one the filter text names.
        EXPECT_NE(f.FilterText().find("(*" + f.Extension() + ")"), std::string::npos) << i;
        // Only the bitmap, PDF and PNG pictures need the Qt renderer, which the core alone lacks:
        // they are not available here and write nothing.
        const bool qt = i == 4 || i == 8 || i == 9;
        EXPECT_EQ(f.NeedsQtRenderer(), qt) << i;
        EXPECT_EQ(f.IsAvailable(), !qt) << i;
    }
    EXPECT_FALSE(HM_ExportFormatOf(8).Write(HM_ExportRequest{}));
    EXPECT_EQ(HM_ExportFormatOf(0).Index(), 1);
    EXPECT_EQ(HM_ExportFormatOf(42).Index(), 1);
    EXPECT_EQ(HM_ExportFormatForPath("A.WMF")->Index(), 3);
    EXPECT_EQ(HM_ExportFormatForPath("x.dxf.txt")->Index(), 5);
    EXPECT_EQ(HM_ExportFormatForPath("dxf"), nullptr);
}

TEST(ExportFormats, BitmapRowsArePaddedAndBottomUp)
{
    // 3 × 2 pixels: rows of 9 bytes padded to 12.
    const uint32_t top[3] = {0x00112233, 0x00445566, 0x00778899};
    const uint32_t bottom[3] = {0x00AABBCC, 0x00DDEEFF, 0x00010203};
    std::ostringstream out;
    HM_WriteBitmapFile(out, 3, 2, [&](int32_t y) { return y == 0 ? top : bottom; });
    const std::string b = out.str();
    ASSERT_EQ(b.size(), 54u + 24u);
    EXPECT_EQ(b.substr(0, 2), "BM");
    EXPECT_EQ(U32(b, 2), 78u);
    EXPECT_EQ(U32(b, 10), 54u);
    EXPECT_EQ(U32(b, 14), 40u);
    EXPECT_EQ(U32(b, 18), 3u);
    EXPECT_EQ(U32(b, 22), 2u);
    EXPECT_EQ(U16(b, 26), 1u);
    EXPECT_EQ(U16(b, 28), 24u);
    EXPECT_EQ(U32(b, 34), 24u);
    for (std::size_t at : {6, 30, 38, 42, 46, 50})
        EXPECT_EQ(b[at] | b[at + 1], 0) << at;
    // Bottom row first, blue-green-red, then three bytes of padding.
    EXPECT_EQ(b.substr(54, 12), std::string("\xCC\xBB\xAA\xFF\xEE\xDD\x03\x02\x01\0\0\0", 12));
    EXPECT_EQ(b.substr(66, 12), std::string("\x33\x22\x11\x66\x55\x44\x99\x88\x77\0\0\0", 12));
    EXPECT_EQ(HM_DibImageSize(1, 1), 4u);
    EXPECT_EQ(HM_DibImageSize(4, 3), 36u);
}

class MetafileTest : public ViewFixture {};

TEST_F(MetafileTest, HeaderCarriesFrameDescriptionAndTotals)
{
    HM_ReferenceDevice device;  // 1920 × 1080 pixels on 508 × 286 mm
    std::vector<uint8_t> emf;
    {
        HM_Restore<bool> exporting(HM_GetApp().m_bExporting, true);
        emf = HM_RecordMetafile(*view, screen, device);
    }
    ASSERT_GT(emf.size(), 108u);
    const std::string b(emf.begin(), emf.end());

    // The frame: the extent in reference pixels, in hundredths of a millimetre, half a
    // millimetre wider on either side.
    HM_Rect extent = view->DiagramExtent();
    screen.SetMapMode(HM_MM_HIENGLISH);
    HM_Rect px = screen.LPtoDP(extent);
    screen.SetMapMode(HM_MM_TEXT);
    px.NormalizeRect();
    EXPECT_EQ(int32_t(U32(b, 24)), 508 * px.left * 100 / 1920 - 50);
    EXPECT_EQ(int32_t(U32(b, 28)), 286 * px.top * 100 / 1080);
    EXPECT_EQ(int32_t(U32(b, 32)), 508 * px.right * 100 / 1920 + 50);
    EXPECT_EQ(int32_t(U32(b, 36)), 286 * px.bottom * 100 / 1080);

    EXPECT_EQ(b.substr(40, 4), " EMF");
    EXPECT_EQ(U32(b, 48), emf.size());
    // "Velmor", NUL, "Diagram", two NULs, in UTF-16.
    ASSERT_EQ(U32(b, 60), 16u);
    const std::u16string desc = u"Velmor\0Diagram\0\0"s;
    EXPECT_EQ(b.substr(U32(b, 64), 32), std::string(reinterpret_cast<const char*>(desc.data()), 32));

    // The records add up to the file, the last one the end of file.
    uint32_t records = 0, at = 0, last = 0;
    while (at < emf.size()) {
        last = at;
        at += U32(b, at + 4);
        ++records;
    }
    EXPECT_EQ(at, emf.size());
    EXPECT_EQ(records, U32(b, 52));
    EXPECT_EQ(U32(b, last), 14u);  // EMR_EOF
}

// Every pen of the picture, the outlines' and the lines' (width 1 in the view), is one reference
// pixel wide: readers that draw a pen of width 0 not at all show the outlines too.
TEST_F(MetafileTest, PensAreOneReferencePixelWide)
{
    HM_ReferenceDevice device;
    std::vector<uint8_t> emf;
    {
        HM_Restore<bool> exporting(HM_GetApp().m_bExporting, true);
        emf = HM_RecordMetafile(*view, screen, device);
    }
    const std::string b(emf.begin(), emf.end());
    int32_t windowX = 0, viewportX = 0, pens = 0;
    for (uint32_t at = 0; at + 8 <= b.size(); at += U32(b, at + 4)) {
        const uint32_t type = U32(b, at);
        if (type == 9)  // EMR_SETWINDOWEXTEX
            windowX = int32_t(U32(b, at + 8));
        else if (type == 11)  // EMR_SETVIEWPORTEXTEX
            viewportX = int32_t(U32(b, at + 8));
        else if (type == 38) {  // EMR_CREATEPEN: handle, style, width (x, y), colour
            ASSERT_GT(windowX, 0);
            const int32_t width = int32_t(U32(b, at + 16));
            EXPECT_EQ(width, (windowX + viewportX / 2) / viewportX) << "pen " << pens;
            ++pens;
        }
        if (U32(b, at + 4) == 0)
            break;
    }
    EXPECT_EQ(viewportX, screen.GetDeviceDpiX());
    EXPECT_GE(pens, 1);
}

TEST_F(MetafileTest, ExportsLeaveTheDocumentAsItWas)
{
    doc.SetTitle("site");
    doc.SetModifiedFlag(false);
    const std::vector<uint8_t> before = doc.SaveToMemory();
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("velmor_export_doc_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    HM_ExportRequest r;
    r.pDoc = &doc;
    r.pView = view.get();
    r.pReference = &screen;
    for (int index : {1, 2, 5, 6, 7}) {
        r.path = dir / ("out" + HM_ExportFormatOf(index).Extension());
        EXPECT_TRUE(HM_RunExport(index, r)) << index;
        EXPECT_TRUE(std::filesystem::file_size(r.path) > 0) << index;
    }
    EXPECT_FALSE(HM_GetApp().m_bExporting);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetTitle(), "site");
    EXPECT_TRUE(doc.GetPathName().empty());
    EXPECT_EQ(doc.SaveToMemory(), before);
    std::filesystem::remove_all(dir);
}

// A drawing export shows its progress in the status bar while the diagram is drawn: one text,
// a bar that moves on steadily to its end, and the display taken down afterwards.
TEST_F(MetafileTest, DrawingExportsShowTheirProgress)
{
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("velmor_export_progress_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int index : {2, 6, 7}) {
        listtest::RecordingServices ui;
        HM_ExportRequest r;
        r.pDoc = &doc;
        r.pView = view.get();
        r.pReference = &screen;
        r.path = dir / ("out" + HM_ExportFormatOf(index).Extension());
        ASSERT_TRUE(HM_RunExport(index, r)) << index;
        EXPECT_EQ(ui.progressTexts, std::vector<std::string>{"Exporting the diagram:"}) << index;
        EXPECT_EQ(ui.progressEnds, 1) << index;
        ASSERT_GE(ui.positions.size(), 10u) << index;
        EXPECT_TRUE(std::is_sorted(ui.positions.begin(), ui.positions.end())) << index;
        EXPECT_EQ(ui.positions.back(), 50) << index;
        // The drawing itself brings the bar near its end: the count of steps fits the drawing.
        EXPECT_GE(ui.positions[ui.positions.size() - 2], 45) << index;
        EXPECT_EQ(view->m_pProgress, nullptr);
    }
    std::filesystem::remove_all(dir);
}
