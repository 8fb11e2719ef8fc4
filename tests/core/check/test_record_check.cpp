// SPDX-License-Identifier: GPL-3.0-or-later
// The record check's phase rule, on the document and through velmor-cli check.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>

#include "../layout/LayoutFixture.h"
#include "check/HM_CheckRule.h"
#include "support/RunShell.h"

namespace {

struct Case {
    const char* name;
    std::vector<std::string> strata;
    std::vector<std::pair<std::string, std::string>> relations;
    std::vector<std::vector<std::string>> groups;
    std::vector<std::string> phases;
    std::map<std::string, int32_t> phaseOf;
    std::vector<std::string> findings;
};

const std::vector<Case> kCases = {
    {"no phases", {"a", "b"}, {{"a", "b"}}, {}, {}, {}, {}},
    {"agreeing phasing", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {}, {"Late", "Early"},
     {{"a", 0}, {"b", 0}, {"c", 1}}, {}},
    {"unphased ends never contradict", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {}, {"Late", "Early"},
     {{"a", 1}, {"c", 0}}, {}},
    {"one relation against", {"a", "b", "c"}, {{"a", "b"}, {"c", "b"}}, {}, {"Late", "Early"},
     {{"a", 1}, {"b", 0}, {"c", 0}},
     {"Stratum 'a' is later than stratum 'b', but its phase 'Early' is earlier than phase 'Late'."}},
    {"every relation against, in list order", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {}, {"P1", "P2", "P3"},
     {{"a", 2}, {"b", 1}, {"c", 0}},
     {"Stratum 'a' is later than stratum 'b', but its phase 'P3' is earlier than phase 'P2'.",
      "Stratum 'b' is later than stratum 'c', but its phase 'P2' is earlier than phase 'P1'."}},
    {"a group across phases", {"a", "b", "c"}, {}, {{"a", "b", "c"}}, {"Late", "Early"},
     {{"a", 0}, {"b", 0}, {"c", 1}},
     {"Stratum 'a' is contemporary with stratum 'c', but they lie in the phases 'Late' and 'Early'."}},
    {"empty phases", {"a"}, {}, {}, {"Late", "Middle", "Early"}, {{"a", 1}},
     {"Phase 'Late' holds no stratum.", "Phase 'Early' holds no stratum."}},
};

void Build(const Case& c, CHarrisMatrixDoc& doc)
{
    BuildDocument(MakeMatrix(c.strata, c.relations, c.groups), doc);
    for (const std::string& p : c.phases)
        doc.AddPhase(p);
    for (auto [label, p] : c.phaseOf)
        doc.AssignPhase({FindStratum(doc, label)}, p);
}

TEST(RecordCheck, PhaseRuleFindsExactlyTheContradictions)
{
    for (const Case& c : kCases) {
        CHarrisMatrixDoc doc;
        Build(c, doc);
        EXPECT_EQ(HM_CheckRecord(doc), c.findings) << c.name;
    }
}

TEST(RecordCheck, CommandLineListsTheFindingsAndFailsOnThem)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("velmor_check_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "case.hm";
        {
            CHarrisMatrixDoc doc;
            Build(c, doc);
            ASSERT_TRUE(doc.OnSaveDocument(file));
        }
        auto [status, out] = HM_RunShell(std::string(VELMOR_CLI) + " check " + file.string());
        std::string expected;
        for (const std::string& line : c.findings)
            expected += line + "\n";
        EXPECT_EQ(out, expected);
        EXPECT_EQ(status, c.findings.empty() ? 0 : 1);
    }
    // A file that cannot be read is no pass either.
    EXPECT_EQ(HM_RunShell(std::string(VELMOR_CLI) + " check " + (dir / "missing.hm").string()).first, 1);
    fs::remove_all(dir);
}

}  // namespace
