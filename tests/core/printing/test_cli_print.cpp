// velmor-cli print: the PDF read back with poppler's tools.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/RunShell.h"

namespace fs = std::filesystem;

namespace {
std::pair<int, std::string> Shell(const std::string& cmd) { return HM_RunShell(cmd); }

bool HaveTool(const char* name) { return Shell(std::string("command -v ") + name).first == 0; }

int PdfPages(const fs::path& pdf)
{
    std::smatch m;
    const std::string info = Shell("pdfinfo '" + pdf.string() + "'").second;
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
}

class CliPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("pdfinfo") || !HaveTool("pdftotext"))
            GTEST_SKIP() << "poppler-utils are not installed";
        dir = fs::temp_directory_path() / ("velmor_print_cli_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        example = fs::path(VELMOR_TEST_DATA) / ".." / ".." / "examples" / "excavation.hm";
    }
    void TearDown() override { fs::remove_all(dir); }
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
    EXPECT_EQ(pages, std::stoi(m[2]) * std::stoi(m[3]));
    ASSERT_GT(pages, 1);
    EXPECT_EQ(PdfPages(pdf), pages);
    for (int i = 1; i <= pages; ++i) {
        const std::string text = Shell("pdftotext -layout -f " + std::to_string(i) + " -l " + std::to_string(i) + " '" +
                                     pdf.string() + "' -").second;
        EXPECT_NE(text.find("File excavation.hm"), std::string::npos) << "page " << i;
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
    EXPECT_NEAR(std::stod(w[1]), 419.5, 1);
}

TEST_F(CliPrint, WrongCallsAndUnreadableInputsWriteNothing)
{
    const fs::path pdf = dir / "kept.pdf";
    { std::ofstream(pdf) << "old"; }
    EXPECT_EQ(Print("'" + pdf.string() + "' --paper Napkin").first, 2);
    EXPECT_EQ(Print("'" + pdf.string() + "' --paper").first, 2);
    EXPECT_EQ(Print("").first, 2);
    const fs::path bad = dir / "bad.hm";
    { std::ofstream(bad) << "not a diagram"; }
    EXPECT_EQ(Shell(std::string(VELMOR_CLI) + " print '" + bad.string() + "' '" + pdf.string() + "'").first, 1);
    std::ifstream in(pdf);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "old");
}
