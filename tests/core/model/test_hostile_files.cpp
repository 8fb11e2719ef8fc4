// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile diagrams (tests/data/hostile, written from the example by tests/tools/hostile.py):
// every command either does its work or refuses with one named line, never dies of a signal,
// and the layout's settings read from a file are brought back into their range.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "document/CHarrisMatrixDoc.h"
#include "support/CliRun.h"

using namespace listtest;
namespace fs = std::filesystem;

namespace {
fs::path Hostile(const std::string& name) { return fs::path(VELMOR_TEST_DATA) / "hostile" / (name + ".hm"); }

// Status 0, or status 1 with exactly one line that names the program.
::testing::AssertionResult EndsCleanly(const CliResult& r, const std::string& what)
{
    if (r.status == 0 || (r.status == 1 && r.err.rfind("velmor-cli: ", 0) == 0 &&
                          std::count(r.err.begin(), r.err.end(), '\n') == 1))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": status " << r.status << ", stderr: " << r.err;
}
}  // namespace

TEST(HostileFiles, EveryCommandLoadsOrRefusesWithOneLine)
{
    ScratchDir dir("hostile_files");
    struct Case {
        const char* file;
        const char* refusal;  // null: every command succeeds
    } cases[] = {
        // A stored track array left empty has the tracks recomputed; a dummy left of the grid
        // once made that computation write before its array.
        {"tracks_recomputed_dummy_left_of_grid", nullptr},
        // A relation listed twice, in the document or at one of its strata, would be freed while
        // still listed.
        {"relation_listed_twice", "Unexpected file format."},
        {"relation_twice_at_its_later_stratum", "Unexpected file format."},
        {"relation_twice_at_its_earlier_stratum", "Unexpected file format."},
        // The node list must run level by level: the layout walked off one level's run into the
        // next (the second file was found by fuzzing).
        {"nodes_out_of_level_order", "Unexpected file format."},
        {"fuzz_nodes_out_of_level_order", "Unexpected file format."},
        // Within a level the places must grow along the list: the layout searched a stratum's
        // place by them, met a tied box and left the stratum out of the diagram (the second
        // file found by fuzzing; what the layout wrote could not be read back).
        {"nodes_out_of_place_order", "Unexpected file format."},
        {"fuzz_stratum_lost_by_the_layout", "Unexpected file format."},
        // Found by fuzzing: a relation's route comes out of the layout without its last segments,
        // and merging walked past its end.
        {"fuzz_incomplete_route_merged", nullptr},
        // Found by fuzzing: a route that lists one segment twice was freed twice.
        {"fuzz_segment_twice_in_a_route", "Unexpected file format."},
        // Links of a route or a group stored from one side only: the first found by fuzzing
        // (a segment freed while another route still passed it).
        {"segment_not_carrying_its_relation", "Unexpected file format."},
        {"dummy_outside_its_route", "Unexpected file format."},
        {"dummy_without_its_segment", "Unexpected file format."},
        {"segment_carrying_no_relation", "Unexpected file format."},
        {"group_member_not_listed", "Unexpected file format."},
        {"group_member_twice", "Unexpected file format."},
        // Found by fuzzing: a relation across 49,156 levels, whose route array ran past a pool
        // slab (FixedPool test), beside a route segment reaching a dummy the route does not list,
        // which the compact layout lost; the file also joins two strata twice.
        {"fuzz_route_across_49156_levels", "Unexpected file format."},
        // Found by fuzzing: two relations between the same strata and one from a stratum to
        // itself; merging freed a dummy twice.
        {"fuzz_relations_side_by_side_and_reflexive", "Unexpected file format."},
        // Found by fuzzing: a box of negative width overflowed the placement's sums.
        {"fuzz_equal_set_negative_width", "Unexpected file format."},
        // Settings no sane diagram holds are repaired on load, whatever the layout then does;
        // so are level heights (found by fuzzing the exports).
        {"level_heights_stored_extreme", nullptr},
        {"settings_level_increment_max", nullptr},
        {"settings_level_increment_negative", nullptr},
        {"settings_level_heights_extreme", nullptr},
        {"settings_level_heights_both_max", nullptr},
        {"settings_per_level_extreme", nullptr},
        {"settings_per_level_max", nullptr},
        {"settings_passes_and_placement_max", nullptr},
        {"settings_min_per_level_zero", nullptr},
        {"settings_max_height_below_min", nullptr},
    };
    for (const Case& c : cases) {
        const std::string in = Quote(Hostile(c.file).string());
        const fs::path out = dir / "out.hm";
        fs::remove(out);
        for (const std::string& command : {"info " + in, "save " + in + " " + Quote(out.string()),
                                           "layout " + in + " " + Quote(out.string()) + " --reduce --merge",
                                           "layout " + in + " " + Quote(out.string()),
                                           "export " + in + " " + Quote((dir / "out.txt").string())}) {
            CliResult r = RunCli(command, dir.Path());
            EXPECT_TRUE(EndsCleanly(r, std::string(c.file) + ": " + command));
            if (c.refusal) {
                EXPECT_EQ(r.status, 1) << c.file << ": " << command;
                EXPECT_NE(r.err.find(c.refusal), std::string::npos) << r.err;
            } else {
                EXPECT_EQ(r.status, 0) << c.file << ": " << command << ": " << r.err;
            }
        }
        EXPECT_EQ(fs::exists(out), c.refusal == nullptr) << c.file;
    }
}

TEST(HostileFiles, StoredSettingsAreRepairedOnLoad)
{
    struct Case {
        const char* file;
        int32_t CDiagramProperties::*field;
        int32_t expected;
    } cases[] = {
        {"settings_level_increment_max", &CDiagramProperties::m_nLevelIncrement, 50},
        {"settings_level_increment_negative", &CDiagramProperties::m_nLevelIncrement, 0},
        {"settings_level_heights_extreme", &CDiagramProperties::m_nMinLevelHeight, 2},
        {"settings_level_heights_extreme", &CDiagramProperties::m_nMaxLevelHeight, 50},
        {"settings_per_level_extreme", &CDiagramProperties::m_nMinStrataPerLevel, 1000},
        {"settings_per_level_extreme", &CDiagramProperties::m_nMaxStrataPerLevel, 1000},
        {"settings_per_level_max", &CDiagramProperties::m_nMaxStrataPerLevel, 1000},
        {"settings_passes_and_placement_max", &CDiagramProperties::m_nPasses, 50},
        {"settings_passes_and_placement_max", &CDiagramProperties::m_nHorizontalPlacement, 50},
        {"settings_min_per_level_zero", &CDiagramProperties::m_nMinStrataPerLevel, 5},
        {"settings_max_height_below_min", &CDiagramProperties::m_nMaxLevelHeight, 9},
    };
    for (const Case& c : cases) {
        CHarrisMatrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Hostile(c.file))) << c.file;
        EXPECT_EQ(doc.m_properties.*(c.field), c.expected) << c.file;
    }
}

// Stored level heights of 10,000,000 and -16,777,216 rows: every view of the file multiplied them
// by the row height, overflowing; the picture came out 54 km tall. They are brought into the
// range the settings sheet gives level heights.
TEST(HostileFiles, StoredLevelHeightsAreRepairedOnLoad)
{
    CHarrisMatrixDoc example, doc;
    ASSERT_TRUE(example.OnOpenDocument(fs::path(VELMOR_TEST_DATA) / ".." / ".." / "examples" / "excavation.hm"));
    ASSERT_TRUE(doc.OnOpenDocument(Hostile("level_heights_stored_extreme")));
    std::vector<int32_t> expected = example.m_levelHeights;
    expected[0] = CDiagramProperties::kMaxLevelHeight;
    expected[1] = doc.m_properties.m_nMinLevelHeight;
    EXPECT_EQ(doc.m_levelHeights, expected);

    ScratchDir dir("hostile_heights");
    const fs::path svg = dir / "out.svg";
    CliResult r = RunCli("export " + Quote(Hostile("level_heights_stored_extreme").string()) + " " +
                             Quote(svg.string()),
                         dir.Path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream in(svg);
    std::string head(400, '\0');
    in.read(head.data(), head.size());
    const std::size_t at = head.find("height=\"");
    ASSERT_NE(at, std::string::npos) << head;
    // A few levels of at most 50 rows: well under a metre.
    EXPECT_LT(std::stod(head.substr(at + 8)), 1000.0) << head;
}

namespace {
// A list file of one chain of `strata` strata, each above the next.
fs::path WriteChain(const ScratchDir& dir, int strata)
{
    fs::path path = dir / "chain.lst";
    std::ofstream out(path, std::ios::binary);
    out << "               Stratigraphic Dataset chain\r\n\r\n  Name\r\n";
    for (int i = 1; i <= strata; ++i) {
        std::string label = std::to_string(i);
        out << label << std::string(12 - label.size(), ' ') << "layer\r\n            above: \r\n"
            << "            contemporary with: \r\n            equal to: \r\n            below: ";
        if (i < strata)
            out << i + 1;
        out << "\r\n";
    }
    return path;
}

// Runs the command under an address-space limit (AddressSanitizer cannot run under one).
CliResult RunLimited(const std::string& command, const ScratchDir& dir, int megabytes)
{
    return RunCli(command, dir.Path(), "ulimit -v " + std::to_string(megabytes * 1024) + "; ");
}
}  // namespace

TEST(HostileFiles, OptionsBeyondTheSettingsRangeAreRefused)
{
    ScratchDir dir("hostile_options");
    const std::string in = Quote((fs::path(VELMOR_TEST_DATA) / "../../examples/excavation.hm").string());
    const std::string out = Quote((dir / "out.hm").string());
    for (const char* option : {"--level-increment 2147483647", "--level-increment 1000000", "--passes 2147483647",
                               "--placement 2147483647", "--min-level-height 2147483647",
                               "--max-per-level 2147483647", "--passes 51"}) {
        CliResult r = RunCli("layout " + in + " " + out + " " + option, dir.Path());
        EXPECT_EQ(r.status, 2) << option << ": " << r.err;
        EXPECT_NE(r.err.find("must be at most"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "out.hm"));
    EXPECT_EQ(RunCli("layout " + in + " " + out + " --passes 50 --placement 50 --level-increment 50", dir.Path()).status,
              0);
}

TEST(HostileFiles, OutputThatCannotBeWrittenFailsTheCommand)
{
    ScratchDir dir("hostile_stdout");
    const std::string in = Quote((fs::path(VELMOR_TEST_DATA) / "../../examples/excavation.hm").string());
    CliResult r = RunCli("info " + in + " >/dev/full", dir.Path(), "", false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "velmor-cli: standard output: Destination disk is full.\n");
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(HostileFiles, OutOfMemoryIsOneClearLineAndWritesNothing)
{
    ScratchDir dir("hostile_memory");
    const fs::path chain = dir / "chain.hm";
    ASSERT_EQ(RunCli("import " + Quote(WriteChain(dir, 20000).string()) + " " + Quote(chain.string()), dir.Path())
                  .status,
              0);
    // A valid file read with little memory to spare loads; it is not called damaged.
    CliResult r = RunLimited("info " + Quote(chain.string()), dir, 900);
    EXPECT_EQ(r.status, 0) << r.err;

    // Fifty empty levels between every two strata of the chain: the layout refuses up front.
    const fs::path out = dir / "out.hm";
    r = RunLimited("layout " + Quote(chain.string()) + " " + Quote(out.string()) + " --level-increment 50", dir, 900);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("velmor-cli: not enough memory for this layout: its relations need 999950 dummies", 0), 0u)
        << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_FALSE(fs::exists(out));
}
#endif

TEST(HostileFiles, ARouteTheLayoutCannotFinishIsNotLeftHalfMade)
{
    // Found by fuzzing: one relation's route cannot be completed on this file. Whatever the layout
    // then does, every relation has a whole route (one segment more than dummies) or none.
    for (bool merge : {false, true}) {
        CHarrisMatrixDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(Hostile("fuzz_incomplete_route_merged")));
        doc.m_properties.m_bMergeRelations = merge;
        doc.GenerateDrawing();
        std::size_t routed = 0;
        for (const HMCRelation* r : doc.m_relationList) {
            if (r->m_segments.empty())
                continue;
            ++routed;
            EXPECT_EQ(r->m_segments.size(), r->m_dummies.size() + 1) << "merge " << merge;
            EXPECT_EQ(std::count(r->m_segments.begin(), r->m_segments.end(), nullptr), 0);
        }
        EXPECT_GT(routed, 0u);
    }
}

// The fuzz targets run under AddressSanitizer, which keeps every object on the ordinary heap;
// the program itself cuts dummies, segments and route arrays from its pools. Every file of the
// corpus is laid out here, pools and all, and what the layout writes must read back.
TEST(HostileFiles, FuzzCorpusLaysOutWithThePoolsInUse)
{
    ScratchDir dir("hostile_corpus");
    const fs::path corpus = fs::path(VELMOR_TEST_DATA) / "../fuzz/corpus/hm";
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        ++files;
        const std::string in = Quote(entry.path().string());
        const fs::path out = dir / "out.hm";
        for (const char* options : {"", " --reduce --merge", " --style compact"}) {
            fs::remove(out);
            CliResult r = RunCli("layout " + in + " " + Quote(out.string()) + options, dir.Path());
            EXPECT_TRUE(EndsCleanly(r, entry.path().filename().string() + options));
            if (r.status == 0)
                EXPECT_EQ(RunCli("info " + Quote(out.string()), dir.Path()).status, 0)
                    << entry.path().filename().string() << options;
        }
    }
    EXPECT_GT(files, 20u);
}
