// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "TableTestUtil.h"
#include "io/TableLayout.h"
#include "support/CliRun.h"
#include "platform/StringTable.h"
#include "support/DocChecker.h"

using namespace listtest;
using namespace tabletest;
using Lines = std::vector<std::string>;

// Every relation word of the field, with the variants of spelling people type.
TEST(TableImport, RelationWords)
{
    struct Case {
        const char* word;
        const char* facts;
    } cases[] = {
        {"above", "A>B"},          {"Later", "A>B"},          {"over", "A>B"},
        {"COVERS", "A>B"},         {"overlies", "A>B"},       {"seals", "A>B"},
        {"cuts", "A>B"},           {"fills", "A>B"},          {"abuts", "A>B"},
        {"is above", "A>B"},       {"is_above", "A>B"},       {"below", "B>A"},
        {"earlier", "B>A"},        {"under", "B>A"},          {"covered by", "B>A"},
        {"Covered-By", "B>A"},     {"underlies", "B>A"},      {"sealed_by", "B>A"},
        {"cut by", "B>A"},         {"filled by", "B>A"},      {"abutted by", "B>A"},
        {"same as", "A=B"},        {"SameAs", "A=B"},         {"equal", "A=B"},
        {"equal to", "A=B"},       {"=", "A=B"},              {"contemporary", "A~B"},
        {"contemporary with", "A~B"}, {"bonded with", "A~B"}, {"Bonds-With", "A~B"},
    };
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadTable(doc, std::string("A,B,") + c.word + "\n");
        EXPECT_EQ(Facts(doc), c.facts) << c.word;
        EXPECT_TRUE(ProblemLines(doc).empty()) << c.word;
    }
}

// Separators, quoting, line ends and encodings as spreadsheets write them.
TEST(TableImport, QuotingLineEndsAndEncodings)
{
    struct Case {
        const char* name;
        std::string text;
        const char* facts;
        const char* commentOfA;  // null: not checked
    } cases[] = {
        {"LF", "A,B,above\nB,C,above\n", "A>B B>C", nullptr},
        {"CR LF, no final end", "A,B,above\r\nB,C,above", "A>B B>C", nullptr},
        {"CR only", "A,B,above\rB,C,above\r", "A>B B>C", nullptr},
        {"BOM and header", "\xEF\xBB\xBF" "Context,Related,Relation\r\nA,B,above\r\n", "A>B", nullptr},
        {"tabs", "from\tto\trelation\nA\tB\tabove\n", "A>B", nullptr},
        {"semicolons", "A;B;above\n", "A>B", nullptr},
        {"blanks around fields", " A ,  B , above \n", "A>B", nullptr},
        {"blank rows and short spreadsheet rows", "A,B,above\n\n,,\nB,C,above\n", "A>B B>C", nullptr},
        {"quoted comma and doubled quote", "\"A, north\",\"B \"\"x\"\"\",above\n", "A, north>B \"x\"", nullptr},
        {"quoted line break in a comment", "A,\"first\r\nsecond\",description\nA,B,above\n", "A>B",
         "first\r\nsecond"},
        {"two description rows", "A,Fill,note\nA,Pit fill,comment\nA,B,above\n", "A>B", "Fill; Pit fill"},
        {"UTF-8", "\xC3\x84" "1,B,above\nA,\xE2\x82\xAC 5,description\n", "\xC4" "1>B", "\x80 5"},
        {"Windows-1252 bytes", "\xC4" "1,B,above\n", "\xC4" "1>B", nullptr},
    };
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadTable(doc, c.text);
        EXPECT_EQ(Facts(doc), c.facts) << c.name;
        EXPECT_EQ(ProblemLines(doc), Lines()) << c.name;
        if (c.commentOfA) {
            HMCStratum* a = ByLabel(doc, "A");
            ASSERT_NE(a, nullptr) << c.name;
            EXPECT_EQ(a->m_strComment, c.commentOfA) << c.name;
        }
    }
}

namespace {
// The text as a spreadsheet saves "Unicode text": UTF-16, little- or big-endian, with or without
// a byte-order mark.
std::string Utf16(const std::u16string& text, bool bigEndian, bool bom)
{
    std::string out;
    auto put = [&](char16_t u) {
        char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    if (bom)
        put(0xFEFF);
    for (char16_t u : text)
        put(u);
    return out;
}
}  // namespace

// Headers with stray quotes, damaged UTF-8, UTF-16 tables and ambiguous separators: each table
// is read, and what the reader had to decide or replace is said in a problem line.
TEST(TableImport, ReaderDecisionsAreTakenAndTold)
{
    const std::u16string unicodeTable = u"Context\tRelated\tRelation\r\n\u00C41\tB\tabove\r\n\U0001F600\tC\tabove\r\n";
    const Lines emojiLost{"Row 3: '?' has characters without a Windows-1252 form; they became '?'."};
    struct Case {
        const char* name;
        std::string text;
        const char* facts;
        Lines problems;
    } cases[] = {
        // A quote inside an unquoted cell is text, as the field reader takes it.
        {"quote in an unquoted header cell", "Depth 5\";Related;Relationship\nA;B;above\n", "A>B", {}},
        {"quote in a tab header", "Depth 5\"\tRelated\tRelationship\nA\tB\tabove\n", "A>B", {}},
        {"quoted separators do not count", "\"Unit, id\";Related;Relation\nA;B;above\n", "A>B", {}},
        // With a byte-order mark the file is UTF-8 even with a damaged byte.
        {"BOM and one invalid byte", "\xEF\xBB\xBF" "Grube \xC3\xA4,B,above\nC \xE4,D,above\n",
         "C ?>D Grube \xE4>B", {"Row 2: 'C ?' holds bytes that are not UTF-8; they became '?'."}},
        {"BOM and an overlong NUL", "\xEF\xBB\xBF" "A\xC0\x80,B,above\n", "A??>B",
         {"Row 1: 'A??' holds bytes that are not UTF-8; they became '?'."}},
        {"UTF-16 LE with BOM", Utf16(unicodeTable, false, true), "?>C \xC4" "1>B", emojiLost},
        {"UTF-16 BE with BOM", Utf16(unicodeTable, true, true), "?>C \xC4" "1>B", emojiLost},
        {"UTF-16 LE without BOM", Utf16(unicodeTable, false, false), "?>C \xC4" "1>B", emojiLost},
        {"UTF-16 BE without BOM", Utf16(unicodeTable, true, false), "?>C \xC4" "1>B", emojiLost},
        {"UTF-16 unpaired surrogate", Utf16(u"A,B,above\n\xD800x,C,above\n", false, true), "?x>C A>B",
         {"Row 2: '?x' has characters without a Windows-1252 form; they became '?'."}},
        // Both separators in the first row: the table is read by the one counted more often,
        // and the user is told which.
        {"more commas than semicolons", "Unit;Related unit, or not;Relation, kind, note\nA;B;above\n", "",
         {"Row 1: the row holds commas (3) and semicolons (2); the table was read as comma-separated.",
          "The header row names no columns that can be read ('Unit;Related unit', 'or not;Relation', 'kind', "
          "'note'): nothing was imported. Columns that work: " + HM_LayoutColumnNames() + "."}},
        {"more semicolons than commas", "\n\nUnit;Related unit, or not;Relation\nA;B;above\n", "A>B",
         {"Row 3: the row holds commas (1) and semicolons (2); the table was read as semicolon-separated."}},
        // An apostrophe is only taken off the export's own cells.
        {"apostrophe of another table", "'=A,'+B,above\n", "'=A>'+B", {}},
    };
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadTable(doc, c.text);
        EXPECT_EQ(Facts(doc), c.facts) << c.name;
        EXPECT_EQ(ProblemLines(doc), c.problems) << c.name;
    }
}

// Faulty rows become problem lines with their row numbers; everything else is imported, units in
// the order they first appear.
TEST(TableImport, ProblemsNameTheirRowsAndTheRestIsImported)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc,
              "Context,Related,Relationship\n"  // 1
              "A,B,above\n"                     // 2
              "B,C,next to\n"                   // 3
              "C,D\n"                           // 4
              "D,D,above\n"                     // 5
              "B,C,above\n"                     // 6
              "C,A,same as\n"                   // 7: A > B > C, so not equal
              "E,lonely unit,description\n"     // 8
              "A,B,above\n"                     // 9: given again, no problem
              "B,A,below\n"                     // 10: the same from the other end
              "\xE2\x84\xA6" "1,F,above\n"      // 11: Omega has no Windows-1252 form
              "G,\"H,above\n"                   // 12: the quote is never closed
              "I,J,above\n");
    Lines problems = ProblemLines(doc);
    ASSERT_EQ(problems.size(), 7u) << ::testing::PrintToString(problems);
    // In the order of their rows, whichever phase of the import found them.
    EXPECT_EQ(problems[0], "Row 3: the relation word 'next to' is not known.");
    EXPECT_EQ(problems[1], "Row 4: a row needs two units and a relation word.");
    EXPECT_EQ(problems[2], "Row 5: Reflexive relations are not allowed: 'D' is related to itself.");
    // The line names the cycle in the sentences of the cycle dialog, since it cannot show it.
    EXPECT_EQ(problems[3], "Row 7: " + HM_LoadString(40016) +
                               ": Stratum 'C' is equal with stratum 'A'; Stratum 'A' is later than stratum 'B'; "
                               "Stratum 'B' is later than stratum 'C'");
    EXPECT_EQ(problems[4], "Row 11: '?1' has characters without a Windows-1252 form; they became '?'.");
    EXPECT_EQ(problems[5], "Row 12: a quoted field is not closed.");
    // The open quote took the rest of the text into the row's second field.
    EXPECT_EQ(problems[6], "Row 12: a row needs two units and a relation word.");
    EXPECT_EQ(doc.m_pError->m_strText, HM_LoadString(40013));

    EXPECT_EQ(Facts(doc), "?1>F A>B B>C");
    Lines order;
    for (HMCStratum* s : Strata(doc))
        order.push_back(s->GetJoinedLabel());
    EXPECT_EQ(order, (Lines{"A", "B", "D", "C", "E", "?1", "F"}));
    EXPECT_EQ(ByLabel(doc, "E")->m_strComment, "lonely unit");
}

// A step that names no relation (the pair a contemporary relation would join to itself) has no
// sentence; a contemporary step has the dialog's words too.
TEST(TableImport, CycleThroughAGroupIsWordedLikeTheDialog)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "A,B,above\nA,B,contemporary\n");
    EXPECT_EQ(ProblemLines(doc), (Lines{"Row 2: " + HM_LoadString(40016) +
                                        ": Stratum 'A' is later than stratum 'B'; Stratum 'B' is contemporary with "
                                        "stratum 'A'"}));
}

// One row per unit, with the units above, below, equal and contemporary listed in cells, gives
// the same diagram as the same facts in a relations table.
TEST(TableImport, PerUnitTableMatchesRelationsTable)
{
    RecordingServices ui;
    CHarrisMatrixDoc perUnit, relations;
    ReadTable(perUnit,
              "Context,Above,Below,Same as,Contemporary,Description,Type,Phase\n"
              "1,,\"2, 3\",,,Topsoil,Layer,1\n"
              "2,1,4,,,Fill,Pit fill,Phase 2\n"
              "3,1,,5,,,,\n"
              "4,,,,6;7,,,\n");
    ReadTable(relations,
              "1,2,above\n1,3,above\n2,4,above\n3,5,same as\n4,6,contemporary\n4,7,contemporary\n"
              "1,Topsoil; Layer,description\n2,Fill; Pit fill,description\n1,Phase 1,phase\n2,Phase 2,phase\n");
    EXPECT_EQ(ProblemLines(perUnit), Lines());
    EXPECT_EQ(Facts(perUnit), "1>2 1>3=5 2>4 4~6~7 3=5");
    EXPECT_EQ(LabelsAndComments(perUnit), LabelsAndComments(relations));
    // The phase column makes phases, latest first.
    EXPECT_EQ(PhaseTexts(perUnit), (Lines{"Phase 1: 1", "Phase 2: 2"}));
    EXPECT_EQ(PhaseTexts(relations), PhaseTexts(perUnit));
    ASSERT_TRUE(perUnit.GenerateDrawing());
    ASSERT_TRUE(relations.GenerateDrawing());
    EXPECT_EQ(perUnit.SaveToMemory(), relations.SaveToMemory());
}

// The file's extension chooses the reader; text that is no table is refused whole.
TEST(TableImport, FilesByExtensionAndBinaryGarbage)
{
    ScratchDir dir("table_files");
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir / name;
    };
    {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_TRUE(ImportFile(doc, write("t.TSV", "A\tB\tabove\n")));
        EXPECT_EQ(Facts(doc), "A>B");
        EXPECT_TRUE(ui.messages.empty());
    }
    {
        // A text file counts as a table when tab-separated (a list file of that name is refused).
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_TRUE(ImportFile(doc, write("t.txt", "\nA\tB\tabove\n")));
        EXPECT_EQ(Facts(doc), "A>B");
    }
    {
        // "Unicode text" of a spreadsheet is a tab-separated .txt in UTF-16.
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_TRUE(ImportFile(doc, write("unicode.txt", Utf16(u"\nA\tB\tabove\r\n", false, true))));
        EXPECT_EQ(Facts(doc), "A>B");
        EXPECT_TRUE(ui.messages.empty());
    }
    {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_FALSE(ImportFile(doc, write("empty.csv", "")));
        EXPECT_TRUE(Strata(doc).empty());
    }
    for (const std::string& garbage : {std::string("A,B,above\n\x00\x01\xFF\xFE\x00", 15),
                                       Utf16(std::u16string(u"A,B,above\n\0x", 12), false, true)}) {
        // Random bytes, and UTF-16 text holding a NUL character, are no table.
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_FALSE(ImportFile(doc, write("garbage.csv", garbage)));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].first.find(HM_LoadString(2101)), std::string::npos) << ui.messages[0].first;
        EXPECT_TRUE(Strata(doc).empty());
    }
    {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        EXPECT_FALSE(ImportFile(doc, write("t.dat", "A,B,above\n")));
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_NE(ui.messages[0].first.find(HM_LoadString(1907)), std::string::npos);
    }
}

// Shapes of hostile tables, small: a long cycle gives one short problem line, a shuffled chain
// leaves a consistent diagram before the layout, and a row far wider than any table keeps its
// first columns.
TEST(TableImport, HostileShapes)
{
    std::mt19937 rng(18);
    auto shuffledRows = [&](int units, bool ring) {
        std::vector<std::string> rows;
        for (int i = 0; i + 1 < units + (ring ? 1 : 0); ++i)
            rows.push_back("u" + std::to_string(i) + ",u" + std::to_string((i + 1) % units) + ",above\n");
        std::shuffle(rows.begin(), rows.end(), rng);
        std::string text;
        for (const std::string& r : rows)
            text += r;
        return text;
    };
    {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadTable(doc, shuffledRows(300, true));
        Lines problems = ProblemLines(doc);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(HM_LoadString(40016)), std::string::npos) << problems[0];
        EXPECT_EQ(problems[0].substr(problems[0].size() - 13), " (300 in all)") << problems[0];
        EXPECT_LT(problems[0].size(), 400u);
        EXPECT_EQ(doc.m_relationList.GetCount(), 299u);
    }
    {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadTable(doc, shuffledRows(3000, false));
        EXPECT_EQ(ProblemLines(doc), Lines());
        EXPECT_EQ(doc.m_relationList.GetCount(), 2999u);
        EXPECT_EQ(CheckDocument(doc), "");
        ASSERT_TRUE(doc.GenerateDrawing());
        EXPECT_EQ(CheckDocument(doc), "");
        for (HMCRelation* r : doc.m_relationList)
            EXPECT_LT(r->m_pLater->m_nLevel, r->m_pEarlier->m_nLevel);
    }
    {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        std::string wide = "A,B,above";
        for (int i = 0; i < 5000; ++i)
            wide += ",x";
        ReadTable(doc, wide + "\nB,C,above\n");
        EXPECT_EQ(ProblemLines(doc), Lines{"Columns 4 to 1000 are not used."});
        EXPECT_EQ(Facts(doc), "A>B B>C");
    }
    // One endless row of commas is read as the header row; a header alone names no unit, and the
    // user is told that nothing was imported rather than given an empty diagram without a word.
    for (const std::string& table : {std::string(20000, ',') + "a\n", std::string("context,above,below\n")}) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ReadTable(doc, table);
        EXPECT_EQ(ProblemLines(doc), Lines{HM_LoadString(1927)});
        EXPECT_EQ(doc.m_nodeList.GetCount(), 0u);
    }
}
