// SPDX-License-Identifier: GPL-3.0-or-later
// The phases in the relations table, DOT and GraphML: present with phases, absent without.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "../layout/LayoutFixture.h"
#include "support/RunShell.h"

namespace {
namespace fs = std::filesystem;

// Saves a four-unit matrix to disk, once with phases and once without, has the command-line
// program export it to three formats, and searches the resulting text for exact fragments. Both
// passes use the same file names, so the second one also relies on each export replacing what the
// first left behind.
std::string Read(const fs::path& path)
{
    // Binary mode hands the bytes over untranslated, so the CR LF row ends expected in the table
    // can match.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // Moving on by one character counts overlapping matches too: "aa" is found twice in "aaa".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

TEST(PhaseExports, TableDotAndGraphMLCarryThePhases)
{
    const fs::path dir = fs::temp_directory_path() / ("velmor_phase_export_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (bool phased : {true, false}) {
        SCOPED_TRACE(phased ? "phased" : "without phases");
        const fs::path file = dir / "in.hm";
        {
            CHarrisMatrixDoc doc;
            BuildDocument(MakeMatrix({"1", "2", "3", "4"}, {{"1", "2"}, {"2", "3"}}), doc);
            if (phased) {
                // The quotes in this name need different escaping in each format: doubled in the
                // table, a backslash in DOT, an entity in GraphML.
                doc.AddPhase("Late \"top\"");
                doc.AddPhase("Early");
                // This phase gets no units, and unit 4 gets no phase; neither may leave a trace in
                // the counts below.
                doc.AddPhase("Empty");
                doc.AssignPhase({FindStratum(doc, "1"), FindStratum(doc, "2")}, 0);
                doc.AssignPhase({FindStratum(doc, "3")}, 1);
            }
            ASSERT_TRUE(doc.OnSaveDocument(file));
        }
        for (const char* ext : {"csv", "dot", "graphml"})
            ASSERT_EQ(HM_RunShell(std::string(VELMOR_CLI) + " export " + file.string() + " " +
                                  (dir / (std::string("out.") + ext)).string())
                          .first,
                      0);
        const std::string csv = Read(dir / "out.csv"), dot = Read(dir / "out.dot"), graphml = Read(dir / "out.graphml");
        if (!phased) {
            EXPECT_EQ(csv.find("phase"), std::string::npos);
            EXPECT_EQ(dot.find("cluster"), std::string::npos);
            EXPECT_EQ(graphml.find("phase"), std::string::npos);
            continue;
        }
        EXPECT_NE(csv.find("1,\"Late \"\"top\"\"\",phase\r\n"), std::string::npos) << csv;
        EXPECT_NE(csv.find("3,Early,phase\r\n"), std::string::npos);
        // One row for each assigned unit: 1, 2 and 3.
        EXPECT_EQ(Count(csv, ",phase\r\n"), 3u);
        EXPECT_NE(dot.find("subgraph cluster_phase0 { label=\"Late \\\"top\\\"\"; n0; n1; }"), std::string::npos) << dot;
        EXPECT_NE(dot.find("subgraph cluster_phase1 { label=\"Early\"; n2; }"), std::string::npos);
        // Three phases but two clusters, since the one without units is left out.
        EXPECT_EQ(Count(dot, "cluster_phase"), 2u);
        EXPECT_EQ(Count(graphml, "<key id=\"phase\""), 1u);
        EXPECT_EQ(Count(graphml, "<data key=\"phase\">Late &quot;top&quot;</data>"), 2u) << graphml;
        EXPECT_EQ(Count(graphml, "<data key=\"phase\">Early</data>"), 1u);
    }
    fs::remove_all(dir);
}
}  // namespace
