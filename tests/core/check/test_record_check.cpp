// SPDX-License-Identifier: GPL-3.0-or-later
// The record check: each rule on small fixtures, on the document and through velmor-cli check on a
// saved diagram, a list file and a table; the phase rule; removing the redundant relations.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "../layout/LayoutFixture.h"
#include "check/HM_CheckRule.h"
#include "document/HM_AppContext.h"
#include "support/RunShell.h"
#include "undo/Cmd_Composite.h"

namespace {
namespace fs = std::filesystem;

// Keeps the fixture files of one test in a directory named after the process id, so test programs
// running side by side do not touch each other's files. Two instances alive in one process would
// share the directory, and the first one destroyed would delete the files of both, so a test holds
// a single one.
class TempDir {
public:
    TempDir() : m_path(fs::temp_directory_path() / ("velmor_check_" + std::to_string(::getpid())))
    {
        // An existing directory is no error here, so a leftover with the same name is reused
        // together with what it holds.
        fs::create_directories(m_path);
    }
    ~TempDir() { fs::remove_all(m_path); }
    fs::path Write(const std::string& name, const std::string& text) const
    {
        // The stream is a temporary that dies at the end of this statement, so the text is flushed
        // and the file closed before the path is handed to another process. Opening truncates, so
        // a name can be written again for the next case. Binary mode keeps the line ends as given.
        std::ofstream(m_path / name, std::ios::binary) << text;
        return m_path / name;
    }
    // Only forms the path and creates nothing, which serves for files the document saves and for
    // one that must be missing. An empty name gives the directory itself.
    fs::path operator/(const std::string& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// Turns the expected findings into the text the command prints: a newline after every line, the
// last included. An empty list gives an empty string, the output of a check that finds nothing.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// velmor-cli check with only `rule` on `file`: its standard output and exit status.
std::pair<int, std::string> RunCli(const std::string& rule, const std::string& extra, const fs::path& file)
{
    // The single quotes let the path hold blanks, but not a single quote. The extra options go in
    // unquoted, so labels passed through them must be free of blanks and shell characters.
    return HM_RunShell(std::string(VELMOR_CLI) + " check --rules " + rule + " " + extra + " '" + file.string() + "'");
}

// The options can only switch rules off, so a single rule is run by disabling all the others. The
// name must equal GetName() exactly: with an unknown name every rule ends up disabled and the
// check has nothing to report.
HM_CheckOptions OnlyRule(const std::string& rule)
{
    HM_CheckOptions options;
    for (const auto& r : HM_RecordCheckRules())
        if (rule != r->GetName())
            options.disabled.insert(r->GetName());
    return options;
}

// ---- rules on what an import makes: a table and the same record as a list file ----

struct ImportCase {
    // The rule's name serves twice: for OnlyRule in this process and after --rules on the command
    // line.
    const char* rule;
    const char* name;
    const char* table;
    const char* list;  // null where a list file cannot hold the record
    // Labels marked as top and bottom units. They reach the check both as options of the call and
    // as --top and --bottom.
    std::vector<std::string> top, bottom;
    // The lines in the order of the report, without newlines. An empty list means that the check
    // passes and the command exits with 0.
    std::vector<std::string> expected;
    // What the check finds in the diagram saved after the import, when that differs.
    std::vector<std::string> expectedSaved = {"same"};
};

// Table and list of a case must describe the same record, since both are held to the same expected
// lines. In the case of long labels, 'Context-0001a' and 'Context-0001b' have thirteen characters
// and share the first twelve, while 'Context-0002' has exactly twelve and stays distinct, so just
// one pair is reported.
const std::vector<ImportCase> kImportCases = {
    {"redundant", "implied by a chain, and by a chain through another implied relation",
     "Context,Related context,Relationship\na,b,above\nb,c,above\nc,d,above\na,c,above\na,d,above\n",
     "a\n  below: b, c, d\nb\n  below: c\nc\n  below: d\nd\n",
     {}, {},
     {"Redundant relations: 'a' > 'c' follows from 'a' > 'b' > 'c'.",
      "Redundant relations: 'a' > 'd' follows from 'a' > 'c' > 'd'."}},
    {"redundant", "a sound sequence", "Context,Related context,Relationship\na,b,above\nb,c,above\n",
     "a\n  below: b\nb\n  below: c\nc\n", {}, {}, {}},
    {"isolated", "a unit named only in its description",
     "Context,Related context,Relationship\na,b,above\nc,loose find,description\nd,a,contemporary with\n",
     "a\n  below: b\n  contemporary with: d\nb\nc           loose find\nd\n", {}, {},
     {"Isolated units: 'c' has no relation to any other unit."}},
    {"open-ends", "a unit above the last level with nothing below",
     "Context,Related context,Relationship\na,b,above\nb,c,above\na,f,above\n",
     "a\n  below: b, f\nb\n  below: c\nc\nf\n", {}, {},
     {"Open ends: Nothing is earlier than 'f', which is not a bottom unit."}},
    {"open-ends", "top and bottom units marked, one of them not in the diagram",
     "Context,Related context,Relationship\na,b,above\nb,c,above\nd,c,above\nb,e,above\n",
     "a\n  below: b\nb\n  below: c, e\nc\nd\n  below: c\ne\n", {"a"}, {"c", "x"},
     {"Open ends: The unit 'x' marked as a top or bottom unit is not in the diagram.",
      "Open ends: Nothing is later than 'd', which is not a top unit.",
      "Open ends: Nothing is earlier than 'e', which is not a bottom unit."}},
    {"labels", "case, blanks and leading zeros; blanks that a list file turns into underscores",
     "Context,Related context,Relationship\n1001,01001,above\nA 7,a7,above\nx y,x_y,above\n",
     "1001\n  below: 01001\n01001\nA 7\n  below: a7\na7\nx y\n  below: x_y\nx_y\n", {}, {},
     {"Labels: '1001', '01001' differ only in case, blanks or leading zeros.",
      "Labels: 'A 7', 'a7' differ only in case, blanks or leading zeros.",
      "Labels: 'x y', 'x_y' are written as the same name 'x_y' in a list file (blanks become underscores, names "
      "end after twelve characters)."}},
    {"labels", "labels longer than a list file keeps",
     "Context,Related context,Relationship\nContext-0001a,Context-0001b,above\nContext-0002,Context-0001b,above\n",
     nullptr, {}, {},
     {"Labels: 'Context-0001a', 'Context-0001b' are written as the same name 'Context-0001' in a list file "
      "(blanks become underscores, names end after twelve characters)."}},
    {"equal", "a relation between strata later made equal",
     "Context,Related context,Relationship\na,b,above\nb,c,above\na,b,same as\n",
     "a\n  below: b\n  equal to: b\nb\n  below: c\nc\n", {}, {},
     {"Equal and in sequence: 'a' > 'b' was recorded, but the two were made equal in 'a=b' and the relation "
      "was dropped."},
     // The saved diagram keeps neither the relation nor that it was dropped.
     {}},
};

// Writes the marked units as command line options, each with a leading blank. Top {"a"} and bottom
// {"c", "x"} give " --top a --bottom c,x".
std::string MarkOptions(const ImportCase& c)
{
    // Joins with commas and no blanks, so that the shell passes the whole list on as one argument.
    auto list = [](const std::vector<std::string>& labels) {
        std::string text;
        for (const std::string& l : labels)
            text += (text.empty() ? "" : ",") + l;
        return text;
    };
    std::string extra;
    // An empty list leaves its option out altogether, since an option without labels would take
    // the next word of the command as its value.
    if (!c.top.empty())
        extra += " --top " + list(c.top);
    if (!c.bottom.empty())
        extra += " --bottom " + list(c.bottom);
    return extra;
}

// Takes each record along up to four ways: imported in this process, read by the command from the
// table, read from the list file, and read from the diagram saved after the import. Findings must
// agree among them, apart from what a saved diagram cannot keep.
TEST(RecordCheck, EachRuleOnImportedRecords)
{
    // One directory serves all cases, and each case writes over the files of the one before.
    TempDir dir;
    for (const ImportCase& c : kImportCases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
        const fs::path table = dir.Write("case.csv", c.table);
        // In this process, as the import makes the diagram.
        CHarrisMatrixDoc doc;
        {
            // The inner block limits the import mode to the making of the document. It is over
            // before the check and the save run.
            HM_ImportMode importing(HM_GetApp(), table);
            ASSERT_TRUE(doc.OnNewDocument());
        }
        HM_CheckOptions options = OnlyRule(c.rule);
        options.topLabels = c.top;
        options.bottomLabels = c.bottom;
        // This check sees the document straight from the import, which still knows of a relation
        // dropped when two strata were made equal. The same case passes once the diagram has been
        // saved and read again.
        EXPECT_EQ(HM_CheckRecordLines(doc, options), c.expected);

        const int status = c.expected.empty() ? 0 : 1;
        // Status and output are compared as one pair, so the right lines with the wrong exit
        // status fail as well.
        EXPECT_EQ(RunCli(c.rule, MarkOptions(c), table), std::make_pair(status, Joined(c.expected)));
        if (c.list) {
            // Where list is null this step is skipped, and a case.lst left by an earlier case is
            // not read.
            const fs::path list = dir.Write("case.lst", c.list);
            EXPECT_EQ(RunCli(c.rule, MarkOptions(c), list), std::make_pair(status, Joined(c.expected)));
        }
        const bool same = c.expectedSaved.size() == 1 && c.expectedSaved[0] == "same";
        // From here on the marker is resolved, and an empty list really means no findings.
        const std::vector<std::string>& saved = same ? c.expected : c.expectedSaved;
        ASSERT_TRUE(doc.OnSaveDocument(dir / "case.hm"));
        // The status follows from the saved findings, not from the variable above: the case of the
        // dropped relation exits with 1 for its table and with 0 for its saved diagram.
        EXPECT_EQ(RunCli(c.rule, MarkOptions(c), dir / "case.hm"),
                  std::make_pair(saved.empty() ? 0 : 1, Joined(saved)));
    }
}

// ---- rules on records that no import or edit makes, as files from elsewhere hold them ----

struct BuiltCase {
    const char* rule;
    const char* name;
    std::vector<std::string> strata;  // "a=b" is an equal set
    // Pairs of later and earlier stratum. Each end repeats the whole entry from strata, so an
    // equal set is named "a=b" and not by one of its members.
    std::vector<std::pair<std::string, std::string>> relations;
    // Groups of contemporary strata, named by whole entries in the same way.
    std::vector<std::vector<std::string>> groups;
    std::vector<std::string> expected;
};

// In the first case 'a' reaches 'b' only through 'c', which is outside the group, and 'd' reaches
// it directly. No chain joins 'a' and 'd', so the group of three gives two findings and not three.
const std::vector<BuiltCase> kBuiltCases = {
    {"contemporary", "two members of a group joined through a third unit",
     {"a", "b", "c", "d"}, {{"a", "c"}, {"c", "b"}, {"d", "b"}}, {{"a", "b", "d"}},
     {"Contemporary and in sequence: 'a' and 'b' are contemporary, but 'a' > 'c' > 'b'.",
      "Contemporary and in sequence: 'd' and 'b' are contemporary, but 'd' > 'b'."}},
    {"contemporary", "groups in sound sequence", {"a", "b", "c"}, {{"a", "c"}, {"b", "c"}}, {{"a", "b"}}, {}},
    {"equal", "a member of an equal set also a unit of its own below it",
     {"a=b", "x", "b", "c"}, {{"a=b", "x"}, {"x", "b"}, {"c", "a=b"}}, {},
     {"Equal and in sequence: 'b' is a member of the equal set 'a=b' and also a unit of its own in sequence with "
      "it: 'a=b' > 'x' > 'b'."}},
    {"labels", "a unit without a label and the same label twice", {"", "a", "a"}, {{"a", ""}}, {},
     {"Labels: 'a' is the label of 2 units.", "Labels: The unit at level 1, position 2 has no label."}},
    {"redundant", "relations in a cycle", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}, {"c", "a"}}, {},
     {"Redundant relations: The later-than relations form a cycle, so this rule cannot be applied: 'a' > 'b' > "
      "'c' > 'a'."}},
};

// Turns the labels of a case into the index form that BuildDocument takes. The strata go first,
// because relations and groups are stored as positions in that list.
SyntheticMatrix Build(const BuiltCase& c)
{
    SyntheticMatrix m;
    std::map<std::string, int32_t> index;
    for (const std::string& label : c.strata) {
        SyntheticMatrix::Stratum s;
        // Splits an entry at each '='. For "a=b" the first pass takes "a" and moves to 2, the
        // second finds no further sign and takes "b" up to the end. An empty entry still yields
        // one empty label, which the case of the unlabelled unit needs.
        for (std::size_t from = 0;;) {
            // find returns npos when no '=' is left, and min turns that into the end of the entry.
            const std::size_t to = std::min(label.find('=', from), label.size());
            s.labels.push_back(label.substr(from, to - from));
            if (to == label.size())
                break;
            from = to + 1;
        }
        // A repeated label overwrites the earlier index, so relations then mean the last stratum
        // of that name. With {"", "a", "a"} the relation from "a" starts at index 2.
        index[label] = static_cast<int32_t>(m.strata.size());
        m.strata.push_back(s);
    }
    // at() throws for a label that is not among the strata, where operator[] would quietly insert
    // index 0 and relate the wrong unit.
    for (const auto& [later, earlier] : c.relations)
        m.relations.push_back({index.at(later), index.at(earlier)});
    for (const auto& g : c.groups) {
        m.groups.emplace_back();
        for (const std::string& l : g)
            m.groups.back().push_back(index.at(l));
    }
    return m;
}

// These documents are built directly, without an import. Saving must keep everything the rules
// look at, so one list of expected lines serves for the document in memory and for the command
// reading the file.
TEST(RecordCheck, EachRuleOnRecordsFromElsewhere)
{
    TempDir dir;
    for (const BuiltCase& c : kBuiltCases) {
        SCOPED_TRACE(std::string(c.rule) + ": " + c.name);
        CHarrisMatrixDoc doc;
        BuildDocument(Build(c), doc);
        EXPECT_EQ(HM_CheckRecordLines(doc, OnlyRule(c.rule)), c.expected);
        ASSERT_TRUE(doc.OnSaveDocument(dir / "case.hm"));
        EXPECT_EQ(RunCli(c.rule, "", dir / "case.hm"), std::make_pair(c.expected.empty() ? 0 : 1, Joined(c.expected)));
    }
}

// ---- the phase rule ----

struct PhaseCase {
    const char* name;
    std::vector<std::string> strata;
    std::vector<std::pair<std::string, std::string>> relations;
    std::vector<std::vector<std::string>> groups;
    // Listed from the latest phase to the earliest, so a smaller index is a later phase.
    std::vector<std::string> phases;
    // Stratum label to index in phases. A stratum that is not named here has no phase.
    std::map<std::string, int32_t> phaseOf;
    std::vector<std::string> findings;
};

// With {"Late", "Early"}, 'a' in phase 1 above 'b' in phase 0 is a contradiction, while 'c' above
// 'b' in the same phase is none. In the unphased case 'a' and 'c' do contradict each other, but
// only through 'b', and the rule compares the two ends of single relations. The group across
// phases gives one finding, 'a' against 'c', although 'b' and 'c' differ too.
const std::vector<PhaseCase> kPhaseCases = {
    {"no phases", {"a", "b"}, {{"a", "b"}}, {}, {}, {}, {}},
    {"agreeing phasing", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {}, {"Late", "Early"},
     {{"a", 0}, {"b", 0}, {"c", 1}}, {}},
    {"unphased ends never contradict", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {}, {"Late", "Early"},
     {{"a", 1}, {"c", 0}}, {}},
    {"one relation against", {"a", "b", "c"}, {{"a", "b"}, {"c", "b"}}, {}, {"Late", "Early"},
     {{"a", 1}, {"b", 0}, {"c", 0}},
     {"Phases: Stratum 'a' is later than stratum 'b', but its phase 'Early' is earlier than phase 'Late'."}},
    {"every relation against, in list order", {"a", "b", "c"}, {{"a", "b"}, {"b", "c"}}, {}, {"P1", "P2", "P3"},
     {{"a", 2}, {"b", 1}, {"c", 0}},
     {"Phases: Stratum 'a' is later than stratum 'b', but its phase 'P3' is earlier than phase 'P2'.",
      "Phases: Stratum 'b' is later than stratum 'c', but its phase 'P2' is earlier than phase 'P1'."}},
    {"a group across phases", {"a", "b", "c"}, {}, {{"a", "b", "c"}}, {"Late", "Early"},
     {{"a", 0}, {"b", 0}, {"c", 1}},
     {"Phases: Stratum 'a' is contemporary with stratum 'c', but they lie in the phases 'Late' and 'Early'."}},
    {"empty phases", {"a"}, {}, {}, {"Late", "Middle", "Early"}, {{"a", 1}},
     {"Phases: Phase 'Late' holds no stratum.", "Phases: Phase 'Early' holds no stratum."}},
};

// Builds the strata first, then the phases, then the assignments, since each step refers to what
// the one before has made.
void Build(const PhaseCase& c, CHarrisMatrixDoc& doc)
{
    BuildDocument(MakeMatrix(c.strata, c.relations, c.groups), doc);
    // The order of these calls gives the phases the indexes that phaseOf uses below.
    for (const std::string& p : c.phases)
        doc.AddPhase(p);
    for (auto [label, p] : c.phaseOf)
        doc.AssignPhase({FindStratum(doc, label)}, p);
}

TEST(RecordCheck, PhaseRuleFindsExactlyTheContradictions)
{
    TempDir dir;
    for (const PhaseCase& c : kPhaseCases) {
        SCOPED_TRACE(c.name);
        CHarrisMatrixDoc doc;
        Build(c, doc);
        EXPECT_EQ(HM_CheckRecordLines(doc, OnlyRule("phases")), c.findings);
        ASSERT_TRUE(doc.OnSaveDocument(dir / "case.hm"));
        // Reading the saved file again also shows that phases and their assignments survive a
        // save.
        EXPECT_EQ(RunCli("phases", "", dir / "case.hm"), std::make_pair(c.findings.empty() ? 0 : 1, Joined(c.findings)));
    }
}

// ---- the whole report and the command line ----

TEST(RecordCheck, ReportComesGroupedByRuleAndFindingsNameTheirStrata)
{
    // The record is chosen to set off three rules at once: a > c follows from a > b > c, 'A' and
    // 'z' have no relations, and 'a' and 'A' differ only in case.
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"a", "b", "c", "A", "z"}, {{"a", "b"}, {"b", "c"}, {"a", "c"}}), doc);
    const std::vector<HM_CheckFinding> findings = HM_CheckRecord(doc);
    std::vector<std::string> rules;
    for (const HM_CheckFinding& f : findings)
        rules.push_back(f.rule);
    // Findings of one rule stay together, so both isolated units come before the labels.
    EXPECT_EQ(rules, (std::vector<std::string>{"redundant", "isolated", "isolated", "labels"}));
    // An ASSERT, because the lines below index into this list.
    ASSERT_EQ(findings[0].strata.size(), 2u);
    // For a redundant relation the later stratum comes first and the earlier one second.
    EXPECT_EQ(findings[0].strata[0]->GetJoinedLabel(), "a");
    EXPECT_EQ(findings[0].strata[1]->GetJoinedLabel(), "c");
    // The finding also carries the relation itself, not only its two ends.
    ASSERT_NE(findings[0].relation, nullptr);
    EXPECT_EQ(findings[0].relation->m_pEarlier->GetJoinedLabel(), "c");
    EXPECT_EQ(findings[3].strata.size(), 2u);  // 'a' and 'A'

    // --no-RULE leaves a rule out; the default runs them all.
    TempDir dir;
    ASSERT_TRUE(doc.OnSaveDocument(dir / "d.hm"));
    const std::string cli = std::string(VELMOR_CLI) + " check ";
    const std::string file = " '" + (dir / "d.hm").string() + "'";
    // Without rule options the command must print just what the check with default options returns
    // here.
    EXPECT_EQ(HM_RunShell(cli + file).second, Joined(HM_CheckRecordLines(doc)));
    // One finding is left after the two exclusions, so the status stays 1.
    const auto [status, out] = HM_RunShell(cli + "--no-redundant --no-isolated" + file);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, "Labels: 'a', 'A' differ only in case, blanks or leading zeros.\n");
}

// Separates the exit statuses: 0 for a record without findings, 2 for a call that is wrong in
// itself, and 1 for a file that gives nothing to check.
TEST(RecordCheck, CommandLineRefusesWrongCallsAndUnreadableFiles)
{
    TempDir dir;
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"a", "b"}, {{"a", "b"}}), doc);
    ASSERT_TRUE(doc.OnSaveDocument(dir / "d.hm"));
    const std::string cli = std::string(VELMOR_CLI) + " check ";
    const std::string file = " '" + (dir / "d.hm").string() + "'";
    EXPECT_EQ(HM_RunShell(cli + file), std::make_pair(0, std::string()));
    // In turn: an unknown rule after --rules, an unknown rule in --no-, a --rules that has only
    // the file path behind it, an unknown option, two files, and no file at all.
    for (const std::string& wrong : {std::string("--rules nonsense") + file, "--no-nonsense" + file,
                                     "--rules" + file, "--frobnicate" + file, file + file, std::string()})
        EXPECT_EQ(HM_RunShell(cli + wrong).first, 2) << wrong;
    // A file that cannot be read is no pass either, and a table that holds no unit neither.
    EXPECT_EQ(HM_RunShell(cli + "'" + (dir / "missing.hm").string() + "'").first, 1);
    // The table has its heading row and no records. The status alone tells that this is no pass,
    // since nothing goes to standard output.
    const fs::path empty = dir.Write("empty.csv", "Context,Related context,Relationship\n");
    EXPECT_EQ(HM_RunShell(cli + "'" + empty.string() + "'"), std::make_pair(1, std::string()));
    // Checking a table writes nothing next to it.
    const fs::path table = dir.Write("t.csv", "Context,Related context,Relationship\na,b,above\n");
    // Counted after t.csv was written, so the table itself does not show up as a change. Counting
    // uses up the iterator, and the later count therefore opens a new one.
    const auto before = std::distance(fs::directory_iterator(dir / ""), fs::directory_iterator());
    EXPECT_EQ(HM_RunShell(cli + "'" + table.string() + "'").first, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / ""), fs::directory_iterator()), before);
}

// ---- removing the redundant relations ----

TEST(RecordCheck, RemovingRedundantRelationsIsOneUndoStep)
{
    // The chain a > b > c > d carries the whole order. The relations a > c, a > d and b > d only
    // repeat it, so three of the six are redundant.
    CHarrisMatrixDoc doc;
    BuildDocument(MakeMatrix({"a", "b", "c", "d"}, {{"a", "b"}, {"b", "c"}, {"c", "d"}, {"a", "c"}, {"a", "d"}, {"b", "d"}}),
                  doc);
    ASSERT_TRUE(doc.GenerateDrawing());
    // Starts from an empty undo list, so the count of 1 further down can only be the removal.
    doc.ClearUndo();
    EXPECT_EQ(HM_FindRedundantRelations(doc).size(), 3u);
    EXPECT_EQ(HM_RemoveRedundantRelations(doc), 3u);
    EXPECT_EQ(doc.m_relationList.GetCount(), 3u);
    // The removal must leave nothing for the rule to find, also among relations that were implied
    // through other removed ones.
    EXPECT_TRUE(HM_CheckRecordLines(doc, OnlyRule("redundant")).empty());
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Remove redundant relations");
    // A single undo has to bring back all three relations, and with them the findings.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.m_relationList.GetCount(), 6u);
    EXPECT_EQ(HM_FindRedundantRelations(doc).size(), 3u);
    ASSERT_TRUE(doc.Redo());
    EXPECT_EQ(doc.m_relationList.GetCount(), 3u);
    // Nothing to remove is no step at all.
    EXPECT_EQ(HM_RemoveRedundantRelations(doc), 0u);
    // The one entry is the removal that was redone above.
    EXPECT_EQ(doc.m_undoList.GetCount(), 1u);
}

}  // namespace
