// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "../view/ViewFixture.h"
#include "io/CSvgDrawingContext.h"
#include "io/HM_Export.h"

namespace {
std::size_t CountOf(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}
}  // namespace

class SvgExport : public ViewFixture {};

// Labels with XML's special characters and a line break: the file is well-formed, every label
// is text, every box is there.
TEST_F(SvgExport, LabelsAreEscapedTextAndTheFileIsWellFormed)
{
    A->SetLabel("A&<\"x\"\r\nB", 0);
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("velmor_svg_" + std::to_string(::getpid()) + ".svg");
    HM_ExportRequest r;
    r.pDoc = &doc;
    r.pView = view.get();
    r.pReference = &screen;
    r.path = file;
    ASSERT_TRUE(HM_RunExport(7, r));
    std::ifstream in(file, std::ios::binary);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    if (std::system(("/usr/bin/python3 -c 'import xml.dom.minidom as m, sys; m.parse(sys.argv[1])' " + file.string())
                        .c_str()) != 0)
        ADD_FAILURE() << "not well-formed XML:\n" << svg;
    EXPECT_NE(svg.find(">A&amp;&lt;&quot;x&quot; B</text>"), std::string::npos) << svg;
    for (const char* label : {">S</text>", ">3=5</text>", ">G</text>", ">C</text>", ">B</text>"})
        EXPECT_NE(svg.find(label), std::string::npos) << label;
    // Five boxes with rounded corners and the surface's ellipse.
    std::istringstream lines(svg);
    int rounded = 0;
    for (std::string line; std::getline(lines, line);)
        rounded += line.rfind("<rect ", 0) == 0 && line.find(" rx=\"") != std::string::npos;
    EXPECT_EQ(rounded, 5);
    EXPECT_EQ(CountOf(svg, "<ellipse "), 1u);
    EXPECT_EQ(svg.find_first_of(std::string("\r\t\0", 3)), std::string::npos);
    std::filesystem::remove(file);
}

// Text wider than its clip rectangle gets a clip of its own; text that fits does not.
TEST(SvgDrawingContext, ClipsOnlyTextThatOverflows)
{
    CRecordingDC reference;
    std::ostringstream out;
    CSvgDrawingContext svg(out, reference, 200, 100, "t", "d");
    svg.SetBkMode(HM_TRANSPARENT);
    HM_LogFont font;
    font.lfHeight = -12;  // characters 6 pixels wide on the recording context
    font.SetFaceName("Arial");
    svg.SelectFont(font);
    const HM_Rect narrow{0, 0, 5, 20}, wide{0, 0, 190, 20};
    svg.ExtTextOut(0, 0, HM_ETO_CLIPPED, &wide, "fits");
    svg.ExtTextOut(0, 0, HM_ETO_CLIPPED, &narrow, "does not fit");
    svg.Finish();
    EXPECT_EQ(CountOf(out.str(), "<clipPath id=\"c1\"><rect x=\"0\" y=\"0\" width=\"5\" height=\"20\"/>"), 1u)
        << out.str();
    EXPECT_EQ(CountOf(out.str(), "<clipPath"), 1u);
    EXPECT_NE(out.str().find("clip-path=\"url(#c1)\">does not fit</text>"), std::string::npos);
    EXPECT_NE(out.str().find("font-family=\"Arial\" font-size=\"12\" fill=\"#000000\" stroke=\"none\">fits</text>"),
              std::string::npos);
}

// A picture is written as it is drawn, not held until the end.
TEST(SvgDrawingContext, StreamsWhileDrawing)
{
    CRecordingDC reference;
    std::ostringstream out;
    CSvgDrawingContext svg(out, reference, 1000, 1000, "t", "d");
    std::size_t drawn = 0;
    for (int i = 0; i < 5000; ++i)
        svg.Rectangle({i, 0, i + 10, 10});
    drawn = out.str().size();
    EXPECT_GT(drawn, 0u);
    svg.Finish();
    EXPECT_GT(out.str().size(), drawn);
    EXPECT_EQ(out.str().substr(out.str().size() - 12), "</g>\n</svg>\n");
}

// Lines of one pen gather in one path, on pixel centres, whole and half pixels written exactly
// (negative ones too); another pen starts another path.
TEST(SvgDrawingContext, LinesOfOnePenShareAPath)
{
    CRecordingDC reference;
    std::ostringstream out;
    CSvgDrawingContext svg(out, reference, 100, 100, "t", "d");
    const HM_Point a[] = {{-3, -3}, {4, -3}, {4, 9}, {7, 12}};
    const HM_Point b[] = {{0, 0}, {0, 5}};
    svg.Polyline(a, 4);
    svg.Polyline(b, 2);
    svg.SelectPen({HM_PS_DOT, 2, HM_RGB(255, 0, 0)});
    svg.Polyline(b, 2);
    svg.Finish();
    EXPECT_NE(out.str().find("<path d=\"M-2.5,-2.5H4.5V9.5L7.5,12.5M0.5,0.5V5.5\" fill=\"none\" stroke=\"#000000\"/>"),
              std::string::npos)
        << out.str();
    EXPECT_NE(out.str().find("<path d=\"M0,0V5\" fill=\"none\" stroke=\"#ff0000\" stroke-width=\"2\" "
                             "stroke-linecap=\"butt\" stroke-dasharray=\"2,4\"/>"),
              std::string::npos)
        << out.str();
}
