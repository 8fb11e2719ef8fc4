// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <fstream>
#include <map>
#include <gtest/gtest.h>

#include "support/CliRun.h"
#include "support/ListTestUtil.h"
#include "platform/StringTable.h"

using namespace listtest;

// Problems go to standard error under their heading, one per line; the diagram is still made,
// laid out and saved, with the layout options as its settings (in the ranges `layout` takes).
TEST(CliImport, ReportsProblemsAndSavesTheDiagram)
{
    RecordingServices ui;
    ScratchDir dir("cli_import");
    std::filesystem::path out = dir / "out.hm";
    CliResult r = RunCli("import " + Quote(DataFile("valid/listfiles_odd_lines.lst").string()) + " " +
                             Quote(out.string()) + " --passes 50 --placement 0 --no-reduce --max-per-level 30",
                         dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "There were import errors\n"
                     "Cannot insert relation between F and E strata;  one or both objects not found.\n"
                     "Cannot insert relation between J and Z strata;  one or both objects not found.\n"
                     "Cannot find the stratum with label 'Y' in diagram\n");
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(out));
    EXPECT_EQ(Strata(doc).size(), 6u);
    EXPECT_EQ(RelationTexts(doc), (std::vector<std::string>{"D>G=J", "F>D"}));
    EXPECT_EQ(doc.m_properties.m_nPasses, 50);
    EXPECT_EQ(doc.m_properties.m_nHorizontalPlacement, 0);
    EXPECT_FALSE(doc.m_properties.m_bReduceRelations);
    EXPECT_EQ(doc.m_properties.m_nMaxStrataPerLevel, 30);
}

TEST(CliImport, Failures)
{
    RecordingServices ui;
    ScratchDir dir("cli_import_fail");
    std::filesystem::path missing = dir / "missing.lst";
    CliResult r = RunCli("import " + Quote(missing.string()) + " " + Quote((dir / "x.hm").string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    // One line, named like every other failure, whatever line breaks the message holds.
    EXPECT_EQ(r.err.rfind("velmor-cli: " + HM_FormatMessage(1900, {missing.string()}), 0), 0u) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.hm"));

    struct Case {
        const char* options;
    } wrong[] = {{"--passes -1"}, {"--passes"}, {"--placement x"}, {"--min-level-height 9 --max-level-height 8"},
                 {"--colour 3"}, {"--min-per-level 0"}, {"stray"}};
    for (const Case& c : wrong) {
        r = RunCli("import " + Quote(DataFile("valid/listfiles_trench.lst").string()) + " " +
                       Quote((dir / "y.hm").string()) + " " + c.options,
                   dir.Path());
        EXPECT_EQ(r.status, 2) << c.options;
        EXPECT_FALSE(std::filesystem::exists(dir / "y.hm")) << c.options;
    }
}

// A relation that would close a cycle is reported with the strata of the cycle, one step a line.
TEST(CliImport, CycleProblemNamesItsStrata)
{
    RecordingServices ui;
    ScratchDir dir("cli_import_cycle");
    {
        std::ofstream lst(dir / "cycle.lst", std::ios::binary);
        lst << "               Stratigraphic Dataset Cycle\r\n\r\n  Name\r\n"
               "A           a\r\n            below: B\r\n"
               "B           b\r\n            below: C\r\n"
               "C           c\r\n            below: A\r\n";
    }
    CliResult r = RunCli("import " + Quote((dir / "cycle.lst").string()) + " " + Quote((dir / "out.hm").string()),
                         dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "There were import errors\n"
                     "The following relations form a cycle\n"
                     "  Stratum 'C' is later than stratum 'A'\n"
                     "  Stratum 'A' is later than stratum 'B'\n"
                     "  Stratum 'B' is later than stratum 'C'\n");
}

// An output that is the input, by its name, a link or a second name, or that is no .hm file, is
// refused with one line before anything is read; the input stays as it was.
TEST(CliImport, RefusesAnOutputThatIsItsInputOrNoDiagramFile)
{
    ScratchDir dir("cli_import_output");
    const std::filesystem::path table = dir / "t.csv", list = dir / "t.lst";
    std::filesystem::copy_file(DataFile("tables/excavation_relations.csv"), table);
    std::filesystem::copy_file(DataFile("valid/listfiles_trench.lst"), list);
    std::filesystem::create_symlink(table, dir / "link.hm");
    std::filesystem::create_hard_link(list, dir / "same.hm");
    const std::string tableBefore = ReadAll(table), listBefore = ReadAll(list);
    struct Case {
        std::filesystem::path in, out;
        const char* says;
    } cases[] = {
        {table, table, "is the input file"},
        {table, dir / "link.hm", "is the input file"},
        {list, dir / "same.hm", "is the input file"},
        {table, dir / "out.csv", "must end in .hm"},
        {table, dir / "out", "must end in .hm"},
    };
    for (const Case& c : cases) {
        CliResult r = RunCli("import " + Quote(c.in.string()) + " " + Quote(c.out.string()), dir.Path());
        EXPECT_EQ(r.status, 2) << c.out;
        EXPECT_EQ(r.err.rfind("velmor-cli: " + c.out.string() + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ReadAll(table), tableBefore);
    EXPECT_EQ(ReadAll(list), listBefore);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.csv"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));

    // Any case of the extension names a diagram.
    CliResult r = RunCli("import " + Quote(list.string()) + " " + Quote((dir / "T.HM").string()), dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    CHarrisMatrixDoc doc;
    EXPECT_TRUE(doc.OnOpenDocument(dir / "T.HM"));
}

// A table's phases keep their bands in the laid-out diagram; --no-phases lays it out as if it had
// none, and the phases are still there.
TEST(CliImport, PhasesAndNoPhases)
{
    RecordingServices ui;
    ScratchDir dir("cli_import_phases");
    std::ofstream(dir / "t.csv") << "context,below,phase\nA,B,Late\nB,C,Late\nC,,Late\nD,,Early\n";
    for (bool bands : {true, false}) {
        std::filesystem::path out = dir / (bands ? "bands.hm" : "plain.hm");
        CliResult r = RunCli("import " + Quote((dir / "t.csv").string()) + " " + Quote(out.string()) +
                                 (bands ? "" : " --no-phases"),
                             dir.Path());
        ASSERT_EQ(r.status, 0) << r.err;
        CHarrisMatrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(out));
        ASSERT_EQ(doc.m_phases.size(), 2u);
        std::map<std::string, int32_t> level;
        for (HMCStratum* s : Strata(doc))
            level[s->m_strLabel] = s->m_nLevel;
        // The earlier phase's D lies below the later phase's C only with the bands.
        EXPECT_EQ(level["D"] > level["C"], bands) << "D on level " << level["D"] << ", C on " << level["C"];
    }
}
