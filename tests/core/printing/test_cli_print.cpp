// SPDX-License-Identifier: GPL-3.0-or-later
// velmor-cli print: the PDF read back with poppler's tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "io/FileError.h"
#include "platform/StringTable.h"
#include "support/CliRun.h"
#include "support/FullDisk.h"
#include "support/PdfStrokes.h"
#include "support/RunShell.h"

namespace fs = std::filesystem;

namespace {
// The first member of the pair is the exit status, the second the text the command printed.
std::pair<int, std::string> Shell(const std::string& cmd) { return HM_RunShell(cmd); }

bool HaveTool(const char* name) { return Shell(std::string("command -v ") + name).first == 0; }

// Takes the page count from pdfinfo's report. Without a "Pages:" line the result is -1, so a
// missing or broken PDF fails the comparison instead of throwing from stoi.
int PdfPages(const fs::path& pdf)
{
    std::smatch m;
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'").second;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

// The darkest pixel of every upper and lower box edge in a PPM page (P6) from pdftoppm: where a
// column passes from white paper into a box's grey fill, or back, within a few pixels.
std::vector<int> BoxEdges(const fs::path& ppm)
{
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // Exactly one whitespace byte separates the header from the pixels. Skipping more could
    // swallow pixel bytes that happen to look like blanks and shift the whole picture.
    in.get();
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    in.read(reinterpret_cast<char*>(px.data()), static_cast<std::streamsize>(px.size()));
    auto at = [&](int x, int y) { return &px[(static_cast<std::size_t>(y) * w + x) * 3]; };
    auto white = [&](int x, int y) { return at(x, y)[0] >= 250 && at(x, y)[1] >= 250 && at(x, y)[2] >= 250; };
    // Each channel has to lie between 180 and 200, which leaves room for small rendering
    // differences in the grey.
    auto fill = [&](int x, int y) {
        for (int k = 0; k < 3; ++k)
            if (at(x, y)[k] < 180 || at(x, y)[k] > 200)
                return false;
        return true;
    };
    std::vector<int> edges;
    for (int x = 0; x < w; ++x)
        for (int y = 3; y + 3 < h; ++y)
            for (int dir : {1, -1}) {
                // White at y, then up to three edge pixels, then two pixels of fill.
                if (!white(x, y))
                    continue;
                // k is the distance from the white pixel to the first fill pixel, so k - 1 edge
                // pixels lie between them. With white at row 10, dir 1 and k = 2, row 11 is the
                // edge and rows 12 and 13 must be fill.
                for (int k = 2; k <= 4; ++k) {
                    const int f = y + dir * k;
                    // The bounds are tested before the pixels are read. The limits on y do not
                    // suffice alone: from y = h - 4 with k = 4, f is already h, one row below the
                    // picture.
                    if (f - 1 < 0 || f + 1 >= h || !fill(x, f) || !fill(x, f + dir))
                        continue;
                    int darkest = 255;
                    // The smallest channel value of the pixels strictly between paper and fill; an
                    // outline spread over two pixels counts with its darker one.
                    for (int e = 1; e < k; ++e)
                        darkest = std::min<int>(darkest, *std::min_element(at(x, y + dir * e), at(x, y + dir * e) + 3));
                    edges.push_back(darkest);
                    // The nearest fill settles the matter, so one white pixel yields at most one
                    // edge per direction.
                    break;
                }
            }
    return edges;
}

// Rounds to hundredths of a point so that widths can be compared exactly, 0.75 becoming 75. The
// set drops repeats and sorts, which puts the narrowest width first.
std::set<int> Hundredths(const std::vector<double>& widths)
{
    std::set<int> distinct;
    for (double w : widths)
        distinct.insert(static_cast<int>(std::lround(w * 100)));
    return distinct;
}

// Gives each test a scratch directory and the example drawing, and runs the command line program
// on it. Tests are skipped when poppler's tools are missing, since the results are read back with
// them.
class CliPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("pdfinfo") || !HaveTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils are not installed";
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir = fs::temp_directory_path() / ("velmor_print_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        example = fs::path(VELMOR_TEST_DATA) / ".." / ".." / "examples" / "excavation.hm";
    }
    void TearDown() override { fs::remove_all(dir); }
    // Runs "print" on the example. The arguments go to the shell as they are, so callers quote
    // their own paths; an empty string makes a call without an output file.
    std::pair<int, std::string> Print(const std::string& args)
    {
        return Shell(std::string(VELMOR_CLI) + " print '" + example.string() + "' " + args);
    }
    fs::path dir, example;
};
}  // namespace

TEST_F(CliPrint, PagesOfTheGridEachWithHeaderAndFooter)
{
    const fs::path pdf = dir / "out.pdf";
    auto [code, out] = Print("'" + pdf.string() + "' --paper a6");
    ASSERT_EQ(code, 0) << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex("(\\d+) pages \\((\\d+) columns, (\\d+) rows\\)"))) << out;
    const int pages = std::stoi(m[1]);
    // The grid is printed in full: three columns and two rows would have to make six pages.
    EXPECT_EQ(pages, std::stoi(m[2]) * std::stoi(m[3]));
    // With a single page the loop below could not tell numbering page by page from a constant
    // footer.
    ASSERT_GT(pages, 1);
    EXPECT_EQ(PdfPages(pdf), pages);
    for (int i = 1; i <= pages; ++i) {
        // Equal -f and -l limit the text to one page, and the final "-" sends it to standard
        // output.
        const std::string text = Shell("pdftotext -layout -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" +
                                     pdf.string() + "' -").second;
        EXPECT_NE(text.find("File excavation.hm"), std::string::npos) << "page " << i;
        // pdftotext ends a page with a form feed. Requiring it, or the end of the text, right
        // after the number keeps "page 1" from matching "page 10".
        EXPECT_TRUE(std::regex_search(text, std::regex("page " + std::to_string(i) + "\\s*(\f|$)"))) << text;
    }
    // A6 is 105 × 148 mm: 297.6 × 419.5 points.
    const std::string size = Shell("pdfinfo '" + pdf.string() + "'").second;
    ASSERT_TRUE(std::regex_search(size, m, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+)")));
    EXPECT_NEAR(std::stod(m[1]), 297.6, 1);
    EXPECT_NEAR(std::stod(m[2]), 419.5, 1);

    // Landscape paper is wider than high and tiles the drawing anew.
    const fs::path wide = dir / "wide.pdf";
    ASSERT_EQ(Print("'" + wide.string() + "' --paper A6 --landscape").first, 0);
    const std::string wideInfo = Shell("pdfinfo '" + wide.string() + "'").second;
    std::smatch w;
    ASSERT_TRUE(std::regex_search(wideInfo, w, std::regex("Page size:\\s+([\\d.]+) x ([\\d.]+)")));
    EXPECT_GT(std::stod(w[1]), std::stod(w[2]));
    // The width is now the 419.5 points that were the height in portrait.
    EXPECT_NEAR(std::stod(w[1]), 419.5, 1);
}

TEST_F(CliPrint, WrongCallsAndUnreadableInputsWriteNothing)
{
    const fs::path pdf = dir / "kept.pdf";
    { std::ofstream(pdf) << "old"; }
    // Status 2 stands for a wrong call: an unknown paper, an option without its value, or no
    // output file. An input that cannot be read gives 1 instead.
    EXPECT_EQ(Print("'" + pdf.string() + "' --paper Napkin").first, 2);
    EXPECT_EQ(Print("'" + pdf.string() + "' --paper").first, 2);
    EXPECT_EQ(Print("").first, 2);
    const fs::path bad = dir / "bad.hm";
    { std::ofstream(bad) << "not a diagram"; }
    EXPECT_EQ(Shell(std::string(VELMOR_CLI) + " print '" + bad.string() + "' '" + pdf.string() + "'").first, 1);
    std::ifstream in(pdf);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old");
}

TEST_F(CliPrint, AFullDiskOrAFailedCommitKeepsTheOldFile)
{
    using CE = CFileException;
    const fs::path full = dir / "full";
    fs::create_directories(full);
    const fs::path pdf = full / "old.pdf";
    // The old file is printed on A6 while the failing runs ask for A4, so a run that did replace
    // it would show in the comparison.
    ASSERT_EQ(Print("'" + pdf.string() + "' --paper a6").first, 0);
    const std::string before = listtest::ReadAll(pdf);
    struct Case {
        long long free;
        bool failSync;
        CE::Cause cause;
    } cases[] = {
        {8192, false, CE::diskFull},    // the disk fills up in the middle of the file
        {0, false, CE::diskFull},       // no first write
        {1 << 30, true, CE::hardIO},    // everything written, the commit fails
    };
    for (const Case& c : cases) {
        const listtest::CliResult r = listtest::RunCli(
            "print " + listtest::Quote(example.string()) + " " + listtest::Quote(pdf.string()) + " --paper a4", dir,
            fulldisk::Prefix(full, c.free, c.failSync));
        EXPECT_EQ(r.status, 1) << c.free;
        // rfind with position 0 looks at the start alone, so this checks that the message begins
        // with the program's name and the text for this file.
        EXPECT_EQ(r.err.rfind("velmor-cli: " + HM_FormatMessage(5035, {pdf.string()}), 0), 0u) << r.err;
        EXPECT_NE(r.err.find(HM_FileErrorCause(CE(c.cause), true)), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both PDFs in full on a
        // mismatch.
        EXPECT_TRUE(listtest::ReadAll(pdf) == before) << c.free;
        // The directory must hold the old file alone, with no partly written file left beside it.
        EXPECT_EQ(fulldisk::Names(full), std::set<std::string>{"old.pdf"});
    }
    EXPECT_EQ(PdfPages(pdf), 6);
}

TEST_F(CliPrint, LinesHaveTheirScreenWidthAsInTheExportedPdf)
{
    if (!HaveTool("pdftoppm"))
        GTEST_SKIP() << "poppler-utils are not installed";
    const fs::path printed = dir / "printed.pdf", exported = dir / "exported.pdf";
    ASSERT_EQ(Print("'" + printed.string() + "' --paper a6").first, 0);
    ASSERT_EQ(Shell(std::string(VELMOR_CLI) + " export '" + example.string() + "' '" + exported.string() + "'").first, 0);
    const std::vector<double> paper = pdftest::StrokeWidths(listtest::ReadAll(printed));
    const std::vector<double> picture = pdftest::StrokeWidths(listtest::ReadAll(exported));
    // Two empty lists would compare equal, and the narrowest width is read through begin(), which
    // needs an element.
    ASSERT_FALSE(paper.empty());
    ASSERT_FALSE(picture.empty());
    // One pixel of a 96 dpi screen is 0.75 pt: the width the picture export draws with too.
    EXPECT_EQ(Hundredths(paper), Hundredths(picture));
    EXPECT_EQ(*Hundredths(paper).begin(), 75);

    // Rendered at the screen's resolution, the outlines are black, not a light grey.
    Shell("pdftoppm -r 96 -f 1 -l 1 '" + printed.string() + "' '" + (dir / "page").string() + "'");
    // pdftoppm pads the page number to the digits of the page count, so this name holds for a
    // print of fewer than ten pages.
    std::vector<int> edges = BoxEdges(dir / "page-1.ppm");
    // Enough edges for the median to say something about the outlines in general.
    ASSERT_GT(edges.size(), 50u);
    // Puts the median in its place without sorting the rest. Unlike the minimum or the mean, it is
    // hardly moved by a few odd edges.
    std::nth_element(edges.begin(), edges.begin() + edges.size() / 2, edges.end());
    EXPECT_LT(edges[edges.size() / 2], 110);
}
