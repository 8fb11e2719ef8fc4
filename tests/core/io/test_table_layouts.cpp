// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>

#include "TableTestUtil.h"
#include "io/RelationVocabulary.h"
#include "io/GraphExport.h"
#include "io/TableLayout.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"
#include "support/CliRun.h"

using namespace listtest;
using namespace tabletest;
using Lines = std::vector<std::string>;

namespace {
std::string Surfaces(const CHarrisMatrixDoc& doc)
{
    Lines labels;
    for (HMCStratum* s : Strata(doc))
        if (s->m_nKind == 1)
            labels.push_back(s->GetJoinedLabel());
    std::sort(labels.begin(), labels.end());
    std::string out;
    for (const std::string& l : labels)
        out += (out.empty() ? "" : " ") + l;
    return out;
}
}  // namespace

// The layouts records come in, each file imported by its name as the Import command does: the
// facts, the surfaces, the comments that matter, the title and the problem lines.
TEST(TableLayouts, FieldRecordsImportAsTheyAre)
{
    struct Case {
        const char* file;
        const char* facts;
        const char* surfaces;
        Lines comments;  // "label|comment", only those listed
        const char* title;
        Lines problems;
        Lines phases = {};
    } cases[] = {
        // Two columns, header names the direction (either order), or none: first above second;
        // an empty first cell continues the chain.
        {"pairs_later_earlier.csv", "1001>1002 1001>1005 1002>1003 1003>1004", "", {}, "", {}},
        {"pairs_older_younger.csv", "1>2 2>3 2>4", "", {}, "", {}},
        {"pairs_headerless.csv", "1001>1002 1002>1003 1003>1004 1005>1003", "", {}, "", {}},
        // Four columns in another order, a site column that names the record, a column not used.
        {"relations_reordered.csv", "1001>1002=1004 1002=1004>1003 1003~1005 1002=1004", "", {}, "KT24",
         {"Column 'url' is not used."}},
        // Metadata rows: site and dataset (the first names the title), class and type (an
        // interface makes a surface), description, comment, note, status, label (kept in the
        // comment), subgroup and group (phase and period); relation tags; chaining.
        {"tagged.csv", "1002>1003 1003>1004=1005 1006=1001>1002 1006=1001~1007 1004=1005 1006=1001", "1003",
         {"1001|layer", "1002|Dark silty fill; void", "1003|interface", "1007|Topsoil", "1004|Charcoal-rich",
          "1005|fill", "1006|Label Pit 12"},
         "Kelton Trench 24", {},
         {"P2: 1006=1001", "G1: 1003"}},
        {"words_italian.csv", "1>2 2>8 3>1 3>4 5=6>4 2~7 5=6", "", {}, "", {}},
        {"words_german.csv", "1>2 3>1 3>4 5=6>4 8>2 2~7 5=6", "", {}, "", {}},
        {"words_french.tsv", "1>2 2>8 3>1 3>4 5=6>4 2~7 5=6", "", {}, "", {}},
        {"words_spanish.csv", "1>2 3>1 3>4 5=6>4 2~7~8 5=6", "", {}, "", {}},
        {"interface_types.csv", "1>2 2>3 3>4 5>4", "2 3 4 5", {"1|Layer", "4|Interface"}, "",
         {"Column 'Structure' is not used."}, {"Roman: 1", "Iron Age: 4"}},
        // The final extension decides: a table, whatever ".lst" the name holds.
        {"named.lst.csv", "1>2 2>3", "", {}, "", {}},
        // A typo in the first row is a typo, not a header.
        {"first_row_typo.csv", "B>C", "", {}, "",
         {"Row 1: the relation word 'abvoe' is not known.", "Row 3: the relation word 'belwo' is not known."}},
    };
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ASSERT_TRUE(ImportFile(doc, DataFile(std::string("tables/layouts/") + c.file))) << c.file;
        EXPECT_EQ(Facts(doc), c.facts) << c.file;
        EXPECT_EQ(Surfaces(doc), c.surfaces) << c.file;
        Lines all = LabelsAndComments(doc);
        for (const std::string& comment : c.comments)
            EXPECT_NE(std::find(all.begin(), all.end(), Cp1252FromUtf8(comment)), all.end())
                << c.file << ": " << comment << " in " << ::testing::PrintToString(all);
        // A record that names no site is titled after its file.
        EXPECT_EQ(doc.GetTitle(), *c.title ? std::string(c.title) : std::filesystem::path(c.file).stem().string()) << c.file;
        EXPECT_EQ(ProblemLines(doc), c.problems) << c.file;
        EXPECT_EQ(PhaseTexts(doc), c.phases) << c.file;
    }
}

// A file that yields no unit is a failure that says why: the desktop opens no window, the
// command line writes no file and exits 1.
TEST(TableLayouts, NothingImportedFails)
{
    struct Case {
        const char* file;
        std::string cause;
    } cases[] = {
        {"header_only.csv", HM_LoadString(1927)},
        {"header_unreadable.csv", "The header row names no columns that can be read ('Context', 'Related', "
                                  "'Relatoinship'): nothing was imported."},
    };
    ScratchDir dir("table_layouts_fail");
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_FALSE(ImportFile(doc, DataFile(std::string("tables/layouts/") + c.file))) << c.file;
        ASSERT_EQ(ui.details.size(), 2u) << c.file;
        EXPECT_EQ(ui.details[1].rfind(c.cause, 0), 0u) << ui.details[1];
        EXPECT_TRUE(doc.m_nodeList.IsEmpty());

        std::filesystem::path out = dir / "out.hm";
        CliResult r = RunCli("import " + Quote(DataFile(std::string("tables/layouts/") + c.file).string()) + " " +
                                 Quote(out.string()),
                             dir.Path());
        EXPECT_EQ(r.status, 1) << c.file << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("laid out"), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.file;
    }
}

// Every entry of the vocabulary, as a user types it and without its accents, reads as the
// relation it names.
TEST(TableLayouts, EveryVocabularyEntryIsRead)
{
    auto facts = [](HM_Relation r) {
        switch (r) {
        case HM_Relation::later: return "A>B";
        case HM_Relation::earlier: return "B>A";
        case HM_Relation::equal: return "A=B";
        case HM_Relation::contemporary: return "A~B";
        default: return "";
        }
    };
    for (const HM_VocabularyEntry& e : HM_RelationVocabulary()) {
        // Without accents: the entry folded to plain letters, as people type on other keyboards.
        std::string plain;
        for (char c : Cp1252FromUtf8(e.text))
            plain += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : HM_NormaliseTerm(std::string(1, c));
        for (const std::string& word : {std::string(e.text), Utf8FromCp1252(plain)}) {
            RecordingServices ui;
            CHarrisMatrixDoc doc;
            // Quoted: ">>" and "s'appuie sur" are cells like any other.
            ReadTable(doc, "A,B,\"" + word + "\"\n");
            EXPECT_EQ(Facts(doc), facts(e.relation)) << word;
            EXPECT_EQ(ProblemLines(doc), Lines()) << word;
        }
    }
    EXPECT_EQ(HM_RelationOf("is cut by"), HM_Relation::earlier);
    EXPECT_EQ(HM_RelationOf(Cp1252FromUtf8("è coperto da")), HM_Relation::earlier);
    EXPECT_EQ(HM_RelationOf("is unknown"), HM_Relation::none);
    for (const char* type : HM_InterfaceTypes())
        EXPECT_TRUE(HM_IsInterfaceType(Cp1252FromUtf8(type))) << type;
    EXPECT_FALSE(HM_IsInterfaceType("layer"));
}

// Which first rows are column names: names make a header, a relation row is data however many
// of its words are also column names.
TEST(TableLayouts, HeaderRowsAreToldFromData)
{
    struct Case {
        Lines cells;
        bool header;
    } cases[] = {
        {{"Context", "Related", "Relationship"}, true},
        {{"later", "earlier"}, true},
        {{"unit", "value", "tag"}, true},
        {{"context", "belo"}, true},
        {{"A", "B", "above"}, false},
        {{"1001", "Pit fill", "description"}, false},
        {{"KT24", "Kelton", "site"}, false},
        {{"1001", "1002"}, false},
        {{"A", "B", "abvoe"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HM_IsHeaderRow(c.cells), c.header) << ::testing::PrintToString(c.cells);
}

// Strata made equal although a relation joins them: the relation goes, with a line that says so.
TEST(TableLayouts, ContradictingFactsAreNamed)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "1,2,above\n1,2,same as\n2,3,above\n");
    EXPECT_EQ(Facts(doc), "1=2>3 1=2");
    EXPECT_EQ(ProblemLines(doc), Lines{"Row 2: The relation 1 > 2 joins strata made equal; it was dropped."});
}

// The list import makes equal sets the same way and says the same.
TEST(TableLayouts, ContradictingFactsInAListFile)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadText(doc, "               Stratigraphic Dataset x\r\n\r\n  Name\r\n"
                      "1           \r\n            equal to: 2\r\n            below: 2\r\n"
                      "2           \r\n            below: \r\n");
    EXPECT_EQ(ProblemLines(doc), Lines{"The relation 1 > 2 joins strata made equal; it was dropped."});
}

// A phased diagram's relations table reads back into the same phases.
TEST(TableLayouts, PhasesRoundTripThroughTheTableExport)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "context,below,phase,period\n1,2,Post-medieval,\n2,3,Phase 2,Roman\n3,4,Phase 2,Roman\n4,,1,Iron Age\n");
    ASSERT_EQ(PhaseTexts(doc), (Lines{"Post-medieval: 1", "Phase 2 (Roman): 2 3", "Phase 1 (Iron Age): 4"}));
    std::ostringstream table;
    HM_WriteRelationsTable(doc, table);
    CHarrisMatrixDoc back;
    ReadTable(back, table.str());
    EXPECT_EQ(ProblemLines(back), Lines());
    EXPECT_EQ(Facts(back), Facts(doc));
    // The table carries the phases' names; their periods stay with the diagram.
    EXPECT_EQ(PhaseTexts(back), (Lines{"Post-medieval: 1", "Phase 2: 2 3", "Phase 1: 4"}));
}
