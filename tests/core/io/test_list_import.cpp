// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <unistd.h>

#include "support/ListTestUtil.h"
#include "platform/StringTable.h"

using namespace listtest;
using Lines = std::vector<std::string>;

namespace {
// Expected problem line for a name in a relation list that no stratum carries: first the stratum
// that owns the list, then the unknown name. Taking the text from the string table keeps the tests
// independent of its wording.
std::string Missing(const std::string& a, const std::string& b) { return HM_FormatMessage(40012, {a, b}); }
// The counterpart for contemporary lists, which reports the unknown name alone, without the owner
// of the list.
std::string NoMember(const std::string& a) { return HM_FormatMessage(40015, {a}); }
}  // namespace

// A clean import sets no error and leaves the document unmodified. Strata named equal end up in
// one composite whose labels and comments are joined by "=", so 4 and 5 count as one of the four
// strata and their relations attach to the set "4=5". Relation texts put the later stratum first.
TEST(ListImport, ReadsAnExportedTrenchFile)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, DataFile("valid/listfiles_trench.lst")));

    EXPECT_EQ(doc.GetTitle(), "Trench 4");
    EXPECT_EQ(doc.m_pError, nullptr);
    EXPECT_FALSE(doc.IsModified());
    ASSERT_NE(ByLabel(doc, "1"), nullptr);
    EXPECT_EQ(ByLabel(doc, "1")->GetComment(0), "topsoil");
    EXPECT_EQ(ByLabel(doc, "2")->GetComment(0), "pit fill");
    HMCStratum* set = ByLabel(doc, "4=5");
    ASSERT_NE(dynamic_cast<HMCComposite*>(set), nullptr);
    EXPECT_EQ(set->GetJoinedComment(), "floor=floor b");
    EXPECT_EQ(Strata(doc).size(), 4u);
    EXPECT_EQ(RelationTexts(doc), (Lines{"1>2", "1>3", "2>4=5", "3>4=5"}));
    EXPECT_EQ(GroupTexts(doc), (Lines{"2~3"}));

    EXPECT_EQ(ui.progressTexts, (Lines{"Importing strata:", "Importing relations:"}));
    for (int pos : ui.positions)
        EXPECT_TRUE(pos >= 0 && pos <= 50) << pos;
    EXPECT_GE(ui.progressEnds, 1);
    EXPECT_TRUE(ui.messages.empty());
}

// Keywords anywhere in a line decide its kind before anything else; lists before the first
// stratum are dropped; a repeated label leads to its last stratum; an item keeps its first group.
TEST(ListImport, ClassifiesOddLinesByTheirFirstKeyword)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, DataFile("valid/listfiles_odd_lines.lst")));

    EXPECT_EQ(doc.GetTitle(), "x");
    Lines labels;
    // Label and comment are joined into one text and sorted, so the comparison does not depend on
    // the order of the strata in the document and still tells the two D strata apart.
    for (HMCStratum* s : Strata(doc))
        labels.push_back(s->GetJoinedLabel() + "/" + s->GetJoinedComment());
    std::sort(labels.begin(), labels.end());
    EXPECT_EQ(labels, (Lines{"D/first D", "D/second D", "F/", "G=J/g=j", "H=I/h=i", "K/k"}));

    std::vector<HMCStratum*> ds;
    for (HMCStratum* s : Strata(doc))
        if (s->GetJoinedLabel() == "D")
            ds.push_back(s);
    ASSERT_EQ(ds.size(), 2u);
    // The two are told apart by comment because they share a label and their order is not taken
    // for granted.
    HMCStratum* second = ds[0]->GetComment(0) == "second D" ? ds[0] : ds[1];
    HMCStratum* first = second == ds[0] ? ds[1] : ds[0];
    // Nothing may refer to the first D: both relations that involve the label, D>G=J and F>D, must
    // hang on the second one.
    EXPECT_TRUE(first->m_laterRelations.empty() && first->m_earlierRelations.empty());
    EXPECT_EQ(first->m_pConRelation, nullptr);
    EXPECT_EQ(second->m_laterRelations.size() + second->m_earlierRelations.size(), 2u);

    EXPECT_EQ(RelationTexts(doc), (Lines{"D>G=J", "F>D"}));
    EXPECT_EQ(GroupTexts(doc), (Lines{"G=J~K"}));
    // The import above returned true, so unresolved names do not make it fail; they are collected
    // in the document's error instead.
    ASSERT_NE(doc.m_pError, nullptr);
    EXPECT_EQ(doc.m_pError->m_nCode, HM_ERR_PROBLEMS);
    EXPECT_EQ(doc.m_pError->m_strText, "There were import errors");
    // The unknown Z is reported under J, the stratum whose list named it, not under the set G=J
    // that J became part of.
    EXPECT_EQ(ProblemLines(doc), (Lines{Missing("F", "E"), Missing("J", "Z"), NoMember("Y")}));
}

// Five entries fail, and the import goes on after each one. The cycle takes four lines, its
// heading and the steps c to a, a to b and b to c, which makes 1 + 4 + 1 + 1 + 1 = 8. The
// relations that were possible remain, with c>d present once.
TEST(ListImport, CollectsFailedCreationsInOrder)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadText(doc,
             "a\n            below: b, x\n"
             "b\n            below: c\n"
             "c\n            below: a, d, d\n"          // a closes a cycle, the second d repeats
             "d\n            contemporary with: q, d\n"  // q unknown; d, already in the group, is skipped
             "e\n            equal to: e\n");            // e equal to itself
    Lines lines = ProblemLines(doc);
    // The cycle's heading is followed by its steps.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], Missing("a", "x"));
    EXPECT_NE(lines[1].find(HM_LoadString(40016)), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], "  Stratum 'c' is later than stratum 'a'");
    EXPECT_EQ(lines[3], "  Stratum 'a' is later than stratum 'b'");
    EXPECT_EQ(lines[4], "  Stratum 'b' is later than stratum 'c'");
    EXPECT_EQ(lines[5], HM_FormatMessage(40000, {"c", "d"}));
    EXPECT_EQ(lines[6], NoMember("q"));
    EXPECT_EQ(lines[7], "Reflexive relations are not allowed: 'e' is related to itself.");
    EXPECT_EQ(RelationTexts(doc), (Lines{"a>b", "b>c", "c>d"}));
    // With q unknown and d already present, d would be the only member, and no group is left for a
    // single stratum.
    EXPECT_TRUE(doc.m_groupList.IsEmpty());
    EXPECT_EQ(Strata(doc).size(), 5u);
}

// A stratum the document refuses is reported, and the lists that follow it belong to nobody.
TEST(ListImport, RefusedStratumIsReportedAndItsListsIgnored)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    // The steps of an import are done by hand here because the blocking node has to be in the
    // document before the list is read.
    PrepareImportDocument(doc);
    // A tied node at position 4 of level 1 refuses anything inserted in front of it.
    auto* blocker = new HMCDummy(1, 4);
    blocker->m_nFlags |= HMC_FLAG_TIED;
    ASSERT_TRUE(doc.InsertIntoLevel(blocker));
    ImportMode mode;
    std::istringstream in("a\n            below: b\n            equal to: b\nb\n");
    doc.ReadListFile(in);
    // The refusal is the only problem line. The two lists after a name b, which does exist, yet
    // they produce neither a relation nor a further message.
    EXPECT_EQ(ProblemLines(doc), (Lines{HM_FormatMessage(45005, {"a"})}));
    ASSERT_EQ(Strata(doc).size(), 1u);
    EXPECT_EQ(Strata(doc)[0]->GetJoinedLabel(), "b");
    EXPECT_TRUE(doc.m_relationList.IsEmpty());
}

// The first 12 columns are the label and the rest is the comment, each trimmed of blanks and tabs
// afterwards. Leading blanks count as columns: in the first case two blanks, "12" and eight more
// blanks fill the label part, so the comment starts at "a". A carriage return inside the line
// stays in the label.
TEST(ListImport, StratumLinesAreCutByColumns)
{
    struct Case {
        const char* line;
        const char* label;
        const char* comment;
    } cases[] = {
        {"  12        a comment  ", "12", "a comment"},
        {"abcdefghijklmnop", "abcdefghijkl", "mnop"},
        {"short", "short", ""},
        {"\t x \t", "x", ""},
        {"lone\rcr", "lone\rcr", ""},
    };
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadText(doc, std::string(c.line) + "\n");
        ASSERT_EQ(Strata(doc).size(), 1u) << c.line;
        HMCStratum* s = Strata(doc)[0];
        EXPECT_EQ(s->GetJoinedLabel(), c.label);
        EXPECT_EQ(s->GetComment(0), c.comment);
        // The width is the label length plus 4, so "12" gives 6 and the 12 characters left of the
        // long label give 16.
        EXPECT_EQ(s->GetWidth(), static_cast<int32_t>(std::string(c.label).size()) + 4);
        EXPECT_EQ(s->m_nLevel, 1);
        EXPECT_EQ(s->m_nPosition, 2);
        EXPECT_EQ(doc.m_pError, nullptr);
    }
}

// The input mixes CR LF, a blank line and a missing last line end. The blank line creates no
// stratum and takes up no room, so cc follows bbb directly.
TEST(ListImport, PlacesStrataSideBySideOnLevelOne)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadText(doc, "a\r\nbbb\r\n\r\ncc");  // the last line has no end
    std::vector<HMCStratum*> s = Strata(doc);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[0]->m_nPosition, 2);
    EXPECT_EQ(s[1]->m_nPosition, 8);   // 2 + (1 + 4) + 1
    EXPECT_EQ(s[2]->m_nPosition, 16);  // 8 + (3 + 4) + 1
    EXPECT_EQ(s[2]->GetJoinedLabel(), "cc");
}

TEST(ListImport, FileChecks)
{
    namespace fs = std::filesystem;
    // The process id keeps test processes that run at the same time out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("velmor_listfiles_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Overwriting is allowed because a failed ASSERT leaves the test before the directory is
    // removed, and a later process may get the same id.
    fs::copy_file(DataFile("valid/listfiles_trench.lst"), dir / "trench.txt", fs::copy_options::overwrite_existing);
    { std::ofstream(dir / "empty.txt"); }

    {  // a valid list under another extension is refused, and nothing stays behind
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_FALSE(ImportFile(doc, dir / "trench.txt"));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first,
                  "Failed to import from the diagram " + (dir / "trench.txt").string() + ".\nUnidentified file format.");
        EXPECT_EQ(ui.messages[0].second, 1900u);
        // The refusal comes before any stratum is created, so the document stays empty.
        EXPECT_TRUE(doc.m_nodeList.IsEmpty());
    }
    {  // an empty file imports nothing, whatever its name: a failure that says so
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        // The extension is the one refused above, yet the report differs, so emptiness is decided
        // before the format. The texts arrive through the details and not as a message.
        EXPECT_FALSE(ImportFile(doc, dir / "empty.txt"));
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_EQ(ui.details, (std::vector<std::string>{HM_LoadString(40013), HM_LoadString(1955)}));
        EXPECT_TRUE(doc.m_nodeList.IsEmpty());
        EXPECT_EQ(doc.m_pError, nullptr);
    }
    {  // a file that cannot be opened
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        // The name has the accepted extension, so the message must come from the failed opening
        // and not from the format check.
        EXPECT_FALSE(ImportFile(doc, dir / "missing.lst"));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].first, "Failed to import from the diagram " + (dir / "missing.lst").string() +
                                            ".\n" + HM_LoadString(2106));
    }
    fs::remove_all(dir);
}
