// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "LayoutFixture.h"
#include "support/RunShell.h"

namespace fs = std::filesystem;

namespace
{
// Gives the exit status first and the output text second. The arguments are appended as they
// stand, without quoting.
std::pair<int, std::string> Cli(const std::string& args)
{
    return HM_RunShell(std::string(VELMOR_CLI) + " " + args);
}
}  // namespace

TEST(CliLayout, LaysOutWithChangedSettingsAndReportsCrossings)
{
    // The process id keeps test processes running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("velmor_layout_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.hm", out = dir / "out.hm";
    {
        MatrixGeneratorOptions o;
        o.strata = 60;
        o.redundantShare = 0.3;
        CHarrisMatrixDoc doc;
        BuildDocument(GenerateMatrix(o), doc);
        ASSERT_TRUE(doc.OnSaveDocument(in));
    }
    // The settings are read back from the saved output below, which shows that the command stores
    // them with the diagram as well as using them.
    auto [status, text] = Cli("layout " + in.string() + " " + out.string() +
                              " --passes 3 --placement 2 --reduce --merge --max-per-level 7 --min-per-level 2");
    ASSERT_EQ(status, 0);
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(out));
    EXPECT_EQ(doc.m_properties.m_nPasses, 3);
    EXPECT_EQ(doc.m_properties.m_nHorizontalPlacement, 2);
    EXPECT_TRUE(doc.m_properties.m_bReduceRelations);
    EXPECT_TRUE(doc.m_properties.m_bMergeRelations);
    EXPECT_EQ(doc.m_properties.m_nMaxStrataPerLevel, 7);
    for (HMCRelation* r : doc.m_relationList)
        EXPECT_LT(r->m_pLater->m_nLevel, r->m_pEarlier->m_nLevel);
    // Dummies exist only on relations that span more than one level, so this makes sure the
    // drawing has some long routes.
    EXPECT_GT(CountDummies(doc), 0u);

    uint64_t crossings = 0;
    // Crossings lie between a level and the next one, so the last level starts no count: five
    // levels give four sums.
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        crossings += doc.CountCrossings(i);
    auto [infoStatus, info] = Cli("info " + out.string());
    ASSERT_EQ(infoStatus, 0);
    // The comma and line break belong to the match; without them a count of 12 would also be found
    // in 120.
    EXPECT_NE(info.find("\"crossings\": " + std::to_string(crossings) + ",\n"), std::string::npos);

    // Wrong calls change nothing and write nothing.
    const fs::path none = dir / "none.hm";
    // In turn: a missing value, a value that is no number, an unknown option, two numbers out of
    // range, a missing style and an unknown style.
    for (const char* bad :
         {" --passes", " --passes x", " --bogus", " --min-per-level 0", " --passes -1", " --style", " --style fancy"})
        EXPECT_EQ(Cli("layout " + in.string() + " " + none.string() + bad).first, 2) << bad;
    EXPECT_EQ(Cli("layout " + in.string()).first, 2);
    // All the wrong calls that name an output name this one, so a single check covers them.
    EXPECT_FALSE(fs::exists(none));
    fs::remove_all(dir);
}

TEST(CliLayout, StyleChoosesTheLayoutAndIsNotStored)
{
    const fs::path dir = fs::temp_directory_path() / ("velmor_style_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path list = dir / "in.lst", in = dir / "in.hm";
    MatrixGeneratorOptions o;
    o.strata = 200;
    // One matrix feeds the list file, the saved document and the expected drawings, so differences
    // in the results can only come from the layout or the import.
    const SyntheticMatrix m = GenerateMatrix(o);
    {
        // Leaving this block closes the stream, so the list is completely written before the
        // command reads it.
        std::ofstream out(list, std::ios::binary);
        WriteListFile(m, out);
        CHarrisMatrixDoc doc;
        BuildDocument(m, doc);
        ASSERT_TRUE(doc.OnSaveDocument(in));
    }
    // Indexed by the compact flag: 0 for classic, 1 for compact. The default and the explicit
    // classic run both write slot 0. The final comparison is strict: 100 compact dummies need at
    // least 401 classic ones.
    std::size_t importedDummies[2] = {};
    // Both commands, both styles: compact is what the document's own compact layout gives,
    // classic (the default) what Generate gives.
    for (const char* style : {"", " --style classic", " --style compact"}) {
        const bool compact = std::string(style) == " --style compact";
        // Built anew for each style, so no drawing starts from the places an earlier one left.
        CHarrisMatrixDoc expected;
        BuildDocument(m, expected);
        compact ? expected.GenerateCompactDrawing() : expected.GenerateDrawing();
        const fs::path laid = dir / "laid.hm", imported = dir / "imported.hm";
        ASSERT_EQ(Cli("layout " + in.string() + " " + laid.string() + style).first, 0) << style;
        ASSERT_EQ(Cli("import " + list.string() + " " + imported.string() + style).first, 0) << style;
        CHarrisMatrixDoc a, b;
        ASSERT_TRUE(a.OnOpenDocument(laid));
        ASSERT_TRUE(b.OnOpenDocument(imported));
        // The expected document never saw a style option, so equal saved contents also show that
        // the command leaves no trace of the style in the file.
        EXPECT_EQ(a.SaveToMemory(), expected.SaveToMemory()) << style;
        importedDummies[compact] = CountDummies(b);
    }
    // The import reduces its relations first; the compact drawing needs far fewer dummies.
    EXPECT_LT(importedDummies[1] * 4, importedDummies[0]);
    fs::remove_all(dir);
}
