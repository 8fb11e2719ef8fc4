// SPDX-License-Identifier: GPL-3.0-or-later
// Both layouts keep each phase in a band of whole levels, below the bands of the later phases;
// a phasing the relations contradict loses only the bands that cannot hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "LayoutFixture.h"
#include "LayoutInvariants.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/Generate.h"
#include "layout/PhaseBands.h"
#include "support/RunShell.h"

namespace {

enum class Style { Classic, Compact };

// Runs either layout with its phase checks on and reports the fault text when it fails. A failed
// ASSERT leaves only this function, so the caller goes on to its own checks.
void LayOut(CHarrisMatrixDoc& doc, Style style)
{
    if (style == Style::Compact) {
        // The compact layout is worked out first and reaches the document through Apply, so a
        // failed Compute returns before that. HM_GenerateDrawing does both in one call.
        Alg_CompactLayout layout(&doc);
        layout.SetCheckPhases(true);
        HM_LayoutProgress progress;
        ASSERT_TRUE(layout.Compute(progress)) << layout.GetFault();
        layout.Apply();
    } else {
        Alg_SugiyamaOptions checked;
        checked.checkPhases = true;
        std::string fault;
        ASSERT_TRUE(HM_GenerateDrawing(doc, checked, &fault)) << fault;
    }
}

// Every stratum of a phase above every stratum of each earlier phase, leaving out `free`.
std::string BandsHold(CHarrisMatrixDoc& doc, const std::set<std::string>& free = {})
{
    // The map is ordered by phase index, and index 0 is the latest phase, so the loop below meets
    // the bands from the top of the drawing down.
    std::map<int32_t, std::pair<int32_t, int32_t>> span;  // phase -> highest, lowest level
    for (HMCObject* node : doc.m_nodeList) {
        auto* s = dynamic_cast<HMCStratum*>(node);
        // Nodes without a phase are dropped before their label is read, as the phase test comes
        // first in the condition.
        const int32_t p = doc.PhaseIndexOf(s);
        if (p < 0 || free.count(s->GetJoinedLabel()))
            continue;
        // emplace does nothing when the phase already has an entry; the two lines after it then
        // widen the existing span.
        auto [it, added] = span.emplace(p, std::make_pair(s->m_nLevel, s->m_nLevel));
        it->second.first = std::min(it->second.first, s->m_nLevel);
        it->second.second = std::max(it->second.second, s->m_nLevel);
    }
    // Starting from -1 lets the first band begin on level 0. Spans 0..1 and 2..4 pass; a second
    // span starting on level 1 fails, since 1 <= 1 means that two phases share a level. Phases
    // without strata have no entry and are passed over.
    int32_t above = -1;
    for (auto [p, levels] : span) {
        if (levels.first <= above)
            return "phase " + std::to_string(p) + " starts on level " + std::to_string(levels.first);
        above = levels.second;
    }
    return "";
}

// One small matrix with its phasing, written with labels. Both tests below read the same cases,
// one through the full layouts and one through the band computation alone.
struct Case {
    const char* name;
    std::vector<std::string> strata;
    // Each pair names the later stratum first.
    std::vector<std::pair<std::string, std::string>> relations;
    std::vector<std::vector<std::string>> groups;
    int32_t phases;
    // Labels that are absent here belong to no phase.
    std::map<std::string, int32_t> phaseOf;
    // Strata whose band cannot hold.
    std::set<std::string> free;
};

// In "a relation against the phasing", x is later than y and must lie above it, yet its phase 1
// belongs below phase 0. Only x gives up its band; y, z and w keep theirs. In "a group across two
// phases", b and c have to share a level that cannot lie in two bands, so both give theirs up.
const std::vector<Case> kCases = {
    {"chain across three phases", {"a", "b", "c", "d", "e", "f"},
     {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"d", "e"}, {"e", "f"}}, {}, 3,
     {{"a", 0}, {"b", 0}, {"c", 1}, {"d", 1}, {"e", 2}, {"f", 2}}, {}},
    {"unrelated strata still stack", {"a", "b", "c", "d"}, {}, {}, 3, {{"a", 2}, {"b", 1}, {"c", 0}, {"d", 1}}, {}},
    {"unphased strata go where relations put them", {"a", "u", "b", "v", "w"},
     {{"a", "u"}, {"u", "b"}, {"v", "w"}}, {}, 2, {{"a", 0}, {"b", 1}, {"w", 0}}, {}},
    {"an empty phase between", {"a", "b", "c"}, {{"a", "c"}}, {}, 3, {{"a", 0}, {"b", 2}, {"c", 2}}, {}},
    {"group of one phase", {"a", "b", "c", "d"}, {{"a", "b"}}, {{"c", "d"}}, 2,
     {{"a", 0}, {"b", 1}, {"c", 1}, {"d", 1}}, {}},
    {"a relation against the phasing", {"x", "y", "z", "w"}, {{"x", "y"}, {"z", "w"}}, {}, 2,
     {{"x", 1}, {"y", 0}, {"z", 0}, {"w", 1}}, {"x"}},
    {"against the phasing through an unphased stratum", {"x", "u", "y", "z"}, {{"x", "u"}, {"u", "y"}}, {}, 3,
     {{"x", 2}, {"y", 0}, {"z", 1}}, {"x"}},
    {"a group across two phases", {"a", "b", "c", "d"}, {{"a", "c"}}, {{"b", "c"}}, 2,
     {{"a", 0}, {"b", 0}, {"c", 1}, {"d", 1}}, {"b", "c"}},
    {"every relation against the phasing", {"a", "b", "c", "d"}, {{"a", "b"}, {"b", "c"}, {"c", "d"}}, {}, 4,
     {{"a", 3}, {"b", 2}, {"c", 1}, {"d", 0}}, {"a", "b", "c"}},
};

TEST(PhaseBands, CasesInBothLayouts)
{
    for (const Case& c : kCases)
        for (Style style : {Style::Classic, Style::Compact}) {
            SCOPED_TRACE(std::string(c.name) + (style == Style::Compact ? " (compact)" : " (classic)"));
            CHarrisMatrixDoc doc;
            BuildDocument(MakeMatrix(c.strata, c.relations, c.groups), doc);
            // Phases are added in rising order, so that the numbers in phaseOf can serve as phase
            // indexes.
            for (int32_t p = 0; p < c.phases; ++p)
                doc.AddPhase("P" + std::to_string(p));
            for (auto [label, p] : c.phaseOf)
                doc.AssignPhase({FindStratum(doc, label)}, p);
            LayOut(doc, style);
            EXPECT_EQ(CheckLayout(doc, false), "");
            // The strata in `free` are left out of the test for bands, though they must still pass
            // CheckLayout like all others.
            EXPECT_EQ(BandsHold(doc, c.free), "");
        }
}

// Feeds the cases straight to HM_ComputePhaseBands, without a layout, and so sees exactly which
// strata lose their band.
TEST(PhaseBands, OnlyTheContradictingStrataLoseTheirBand)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CHarrisMatrixDoc doc;
        SyntheticMatrix m = MakeMatrix(c.strata, c.relations, c.groups);
        BuildDocument(m, doc);
        HM_PhaseBandInput in;
        std::map<std::string, int32_t> index;
        for (std::size_t i = 0; i < c.strata.size(); ++i) {
            index[c.strata[i]] = static_cast<int32_t>(i);
            // Each stratum begins as a class of its own, numbered like the stratum.
            in.classOf.push_back(static_cast<int32_t>(i));
            auto it = c.phaseOf.find(c.strata[i]);
            in.phase.push_back(it == c.phaseOf.end() ? -1 : it->second);
        }
        // Still the number of strata, although grouping leaves some class numbers unused. For
        // strata a to d with c and d in one group, classOf becomes 0, 1, 2, 2 and class 3 has no
        // member.
        in.classes = static_cast<int32_t>(c.strata.size());
        // All members of a group take the number of its first one. This has to follow the loop
        // above, which fills both index and classOf.
        for (const auto& g : c.groups)
            for (const std::string& label : g)
                in.classOf[static_cast<std::size_t>(index[label])] = index[g.front()];
        for (auto [later, earlier] : c.relations) {
            // Relations are given by stratum index, not by class; entry k of `later` goes with
            // entry k of `earlier`.
            in.later.push_back(index[later]);
            in.earlier.push_back(index[earlier]);
        }
        const std::vector<int32_t> band = HM_ComputePhaseBands(in);
        for (std::size_t i = 0; i < c.strata.size(); ++i) {
            const bool phased = in.phase[i] >= 0;
            const bool free = c.free.count(c.strata[i]) != 0;
            // The comparison works both ways: losing a band without need fails just as keeping one
            // that cannot hold. Strata without a phase must come out negative as well.
            EXPECT_EQ(band[i] >= 0, phased && !free) << c.strata[i];
        }
    }
}

TEST(PhaseBands, GeneratedMatricesKeepEveryBand)
{
    for (Style style : {Style::Classic, Style::Compact})
        for (uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed) + (style == Style::Compact ? " compact" : " classic"));
            MatrixGeneratorOptions o;
            o.strata = 300;
            o.seed = seed;
            o.phaseWidth = 12;
            o.groupShare = 0.1;
            o.equalShare = 0.05;
            SyntheticMatrix m = GenerateMatrix(o);
            CHarrisMatrixDoc doc;
            BuildDocument(m, doc);
            // The seeds 1, 2 and 3 give 7, 11 and 15 phases, and the level increments below become
            // 0, 1 and 2, so the bands are also tried with empty levels between strata.
            AssignDocumentPhases(m, doc, 3 + static_cast<int32_t>(seed) * 4);
            doc.m_properties.m_nLevelIncrement = static_cast<int32_t>(seed) - 1;
            LayOut(doc, style);
            EXPECT_EQ(CheckLayout(doc, false), "");
            // No stratum is excused here, so a single one outside its band fails the test.
            EXPECT_EQ(BandsHold(doc), "");
        }
}

// The phases are dealt out without regard to the relations, so bands may well be impossible. The
// test therefore asks for a valid layout and leaves the bands unchecked.
TEST(PhaseBands, RandomPhasingsNeverStopTheLayout)
{
    for (Style style : {Style::Classic, Style::Compact})
        for (uint32_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE("seed " + std::to_string(seed));
            MatrixGeneratorOptions o;
            o.strata = 200;
            o.seed = seed;
            o.groupShare = 0.1;
            SyntheticMatrix m = GenerateMatrix(o);
            CHarrisMatrixDoc doc;
            BuildDocument(m, doc);
            for (int32_t p = 0; p < 5; ++p)
                doc.AddPhase("P" + std::to_string(p));
            uint32_t x = seed;
            for (HMCObject* node : doc.m_nodeList) {
                x = x * 1103515245u + 12345u;
                // About two strata in three receive a phase and the rest stay without. The two
                // decisions use different shifts of the same state.
                if ((x >> 16) % 3)
                    doc.AssignPhase({static_cast<HMCStratum*>(node)}, static_cast<int32_t>((x >> 8) % 5));
            }
            LayOut(doc, style);
            EXPECT_EQ(CheckLayout(doc, false), "");
        }
}

// Lays out the same matrix without phases, with phases but the bands switched off, and with a
// phase nobody belongs to. All three must give the same drawing.
TEST(PhaseBands, BandsOffOrNoPhasesLayOutAsBefore)
{
    for (Style style : {Style::Classic, Style::Compact}) {
        MatrixGeneratorOptions o;
        o.strata = 150;
        SyntheticMatrix m = GenerateMatrix(o);
        CHarrisMatrixDoc plain, off, phased;
        BuildDocument(m, plain);
        BuildDocument(m, off);
        BuildDocument(m, phased);
        AssignDocumentPhases(m, off, 4);
        off.m_bPhaseBands = 0;
        // Phases that hold no stratum change nothing either.
        phased.AddPhase("unused");
        LayOut(plain, style);
        LayOut(off, style);
        LayOut(phased, style);
        // Levels and positions are taken in the order of the node list, dummies included, so an
        // additional dummy or a different list order fails too.
        std::vector<std::pair<int32_t, int32_t>> a, b, c;
        for (HMCObject* n : plain.m_nodeList)
            a.emplace_back(n->m_nLevel, n->m_nPosition);
        for (HMCObject* n : off.m_nodeList)
            b.emplace_back(n->m_nLevel, n->m_nPosition);
        for (HMCObject* n : phased.m_nodeList)
            c.emplace_back(n->m_nLevel, n->m_nPosition);
        EXPECT_EQ(a, b);
        EXPECT_EQ(a, c);
    }
}

// Opened in binary mode, so that the bytes are compared as they are stored.
std::vector<char> FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PhaseBands, CommandLineLaysOutKeepsAndShowsThePhases)
{
    namespace fs = std::filesystem;
    // The process number in the name keeps test runs that go on at the same time out of each
    // other's files.
    const fs::path dir = fs::temp_directory_path() / ("velmor_phase_cli_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path in = dir / "in.hm";
    {
        // Writes the input file within its own block; the document is gone before the program is
        // started, which has only the file to work from.
        MatrixGeneratorOptions o;
        o.strata = 120;
        SyntheticMatrix m = GenerateMatrix(o);
        CHarrisMatrixDoc doc;
        BuildDocument(m, doc);
        AssignDocumentPhases(m, doc, 3);
        ASSERT_TRUE(doc.OnSaveDocument(in));
    }
    const std::string cli = VELMOR_CLI;
    for (const char* style : {"classic", "compact"}) {
        SCOPED_TRACE(style);
        const fs::path out = dir / (std::string(style) + ".hm"), again = dir / (std::string(style) + "2.hm");
        // The first part of the result is the exit status, which is 0 on success; the second, used
        // further down, is the output.
        ASSERT_EQ(HM_RunShell(cli + " layout " + in.string() + " " + out.string() + " --style " + style).first, 0);
        CHarrisMatrixDoc doc;
        // The bands are checked on the file that was read back, so the levels and phases must both
        // have been stored.
        ASSERT_TRUE(doc.OnOpenDocument(out));
        ASSERT_EQ(doc.m_phases.size(), 3u);
        EXPECT_EQ(BandsHold(doc), "");
        ASSERT_EQ(HM_RunShell(cli + " save " + out.string() + " " + again.string()).first, 0);
        // Opening and saving a laid out document again must give the same bytes, so nothing is
        // lost or reordered on the way.
        EXPECT_EQ(FileBytes(out), FileBytes(again));
        auto [status, json] = HM_RunShell(cli + " info " + out.string());
        ASSERT_EQ(status, 0);
        // With three phases the last one has index 2, while its name counts from 1.
        EXPECT_NE(json.find("\"name\": \"Phase 3\""), std::string::npos);
        EXPECT_NE(json.find("\"phase\": 2"), std::string::npos);
    }
    // Without bands the phases are kept but the layout ignores them.
    const fs::path loose = dir / "loose.hm";
    ASSERT_EQ(HM_RunShell(cli + " layout " + in.string() + " " + loose.string() + " --no-phases").first, 0);
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(loose));
    EXPECT_EQ(doc.m_phases.size(), 3u);
    // Reached only when no ASSERT has failed; after such a failure the files remain in the
    // temporary directory.
    fs::remove_all(dir);
}

}  // namespace
