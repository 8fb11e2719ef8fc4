#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TableTestUtil.h"
#include "io/ExportLabelNotes.h"
#include "io/GraphExport.h"
#include "support/CliRun.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

using namespace listtest;
using namespace tabletest;
using Lines = std::vector<std::string>;

namespace {
HMCStratum* AddStratum(CHarrisMatrixDoc& doc, const std::string& label, int32_t position, bool surface = false)
{
    CreateStratumRequest request;
    request.nLevel = 1;
    request.nPosition = position;
    request.nFlags = CSR_LABEL | (surface ? CSR_SURFACE : 0);
    request.strLabel = label;
    request.bNotify = false;
    return doc.CreateStratum(request);
}

std::string Table(CHarrisMatrixDoc& doc)
{
    std::ostringstream out;
    HM_WriteRelationsTable(doc, out);
    return out.str();
}
}  // namespace

// Labels and comments that need quoting, equal sets with their members' comments, a group, a
// stratum that nothing else names: the table reads back into the same diagram.
TEST(RelationsTableExport, ReadsBackIntoTheSameDiagram)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc,
              "\" A, north\",\"B \"\"x\"\"\",above\n"
              "\"B \"\"x\"\"\",C,above\n"
              "C,D,same as\n"
              "D,E;F,same as\n"
              "E;F,G,contemporary\n"
              "G,H,bonded with\n"
              "D,\"two\nlines\",description\n"
              "\xC4gypt,\xE9t\xE9,description\n");
    ASSERT_EQ(ProblemLines(doc), Lines());
    ASSERT_NE(AddStratum(doc, "lone", 200), nullptr);
    ASSERT_TRUE(doc.GenerateDrawing());

    std::string table = Table(doc);
    EXPECT_EQ(table.rfind("unit,related unit,relation\r\n", 0), 0u);
    EXPECT_NE(table.find("\" A, north\",\"B \"\"x\"\"\",above\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\xC3\x84gypt,\xC3\xA9t\xC3\xA9,description\r\n"), std::string::npos) << table;

    CHarrisMatrixDoc back;
    ReadTable(back, table);
    EXPECT_EQ(ProblemLines(back), Lines());
    EXPECT_EQ(Facts(back), Facts(doc));
    EXPECT_EQ(LabelsAndComments(back), LabelsAndComments(doc));
}

// Cells a spreadsheet would take for a formula are written as text with a leading apostrophe,
// and a NUL as a visible sign; both read back into the labels and comments they came from.
TEST(RelationsTableExport, FormulaCellsAndNulsRoundTrip)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    const std::string labels[] = {
        "1=2", "=HYPERLINK(\"http://x\",\"y\")", "+1", "-2", "@SUM(A1)", "\tTab", "\rCR", "'=quoted", "''+two",
        "'plain", "it's", std::string("a\0b", 3), std::string(1, '\0'),
    };
    int32_t position = 2;
    HMCStratum* previous = nullptr;
    for (const std::string& label : labels) {
        HMCStratum* s = AddStratum(doc, label, position);
        ASSERT_NE(s, nullptr) << label;
        position += 10;
        if (previous)
            ASSERT_NE(doc.CreateRelation(REL_LATER, previous, s), nullptr) << label;
        previous = s;
    }
    ByLabel(doc, "+1")->m_strComment = "=1+1";
    ByLabel(doc, "-2")->m_strComment = std::string("nul\0inside", 10);

    std::string table = Table(doc);
    EXPECT_EQ(table.find('\0'), std::string::npos);
    EXPECT_NE(table.find("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\",\"'+1\",above\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\"'-2\",\"'@SUM(A1)\",above\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\"'\tTab\",\"'\rCR\",above\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\"''=quoted\",\"'''+two\",above\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("'plain,it's,above\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("\"'+1\",\"'=1+1\",description\r\n"), std::string::npos) << table;
    EXPECT_NE(table.find("a\xE2\x90\x80" "b,\xE2\x90\x80,above\r\n"), std::string::npos) << table;

    CHarrisMatrixDoc back;
    ReadTable(back, table);
    EXPECT_EQ(ProblemLines(back), Lines());
    EXPECT_EQ(Facts(back), Facts(doc));
    EXPECT_EQ(LabelsAndComments(back), LabelsAndComments(doc));
}

// Two strata with one label stay two strata.
TEST(RelationsTableExport, DuplicateLabelsAreNumbered)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    HMCStratum* a = AddStratum(doc, "C", 2);
    HMCStratum* b = AddStratum(doc, "C", 10);
    AddStratum(doc, "C_1", 20);
    ASSERT_NE(doc.CreateRelation(REL_LATER, a, b), nullptr);
    CHarrisMatrixDoc back;
    ReadTable(back, Table(doc));
    EXPECT_EQ(Facts(back), "C>C_2");
    EXPECT_EQ(Strata(back).size(), 3u);
}

// A label longer than the import reads is written shortened, and one that is empty cannot be
// written at all: both are named. Everything else reads back, the long label's relations too.
TEST(RelationsTableExport, LabelsTooLongForTheImportAreShortenedAndNamed)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    const std::string longest(HMC_MAX_LABEL, 'm');
    const std::string longer(300, 'l');
    CreateStratumRequest above;
    above.nFlags = CSR_LABEL;
    above.strLabel = "top";
    HMCStratum* top = doc.CreateStratum(above);
    HMCStratum* a = AddStratum(doc, longer, 10);
    HMCStratum* b = AddStratum(doc, longest, 400);
    HMCStratum* c = AddStratum(doc, longest, 700);
    HMCStratum* unnamed = AddStratum(doc, "", 1000);
    for (HMCStratum* s : {a, b, c, unnamed})
        ASSERT_NE(doc.CreateRelation(REL_LATER, top, s), nullptr);
    ASSERT_NE(doc.CreateRelation(REL_CONTEMPORARY, a, b), nullptr);

    HM_ExportLabelNotes notes;
    std::ostringstream out;
    HM_WriteRelationsTable(doc, out, &notes);
    const std::string shortened = longest.substr(0, HMC_MAX_LABEL - 2) + "_1";
    EXPECT_EQ(notes.Lines(),
              (Lines{"'" + longer + "' was shortened to '" + longer.substr(0, HMC_MAX_LABEL) +
                         "' (names of at most 255 characters).",
                     "'" + longest + "' was shortened to '" + shortened + "' (names of at most 255 characters).",
                     "A stratum without a label (level 1, position 1000) cannot be read back, nor its relations."}));

    CHarrisMatrixDoc back;
    ReadTable(back, out.str());
    // Only the rows of the unnamed stratum are refused.
    for (const std::string& line : ProblemLines(back))
        EXPECT_NE(line.find("a row needs two units"), std::string::npos) << line;
    EXPECT_EQ(back.m_relationList.GetCount(), 3u);
    EXPECT_EQ(back.m_groupList.GetCount(), 1u);
    EXPECT_NE(ByLabel(back, longer.substr(0, HMC_MAX_LABEL)), nullptr);
    EXPECT_NE(ByLabel(back, longest), nullptr);
    EXPECT_NE(ByLabel(back, shortened), nullptr);
}

// Every character of a label reaches Graphviz as itself, through ASCII-only DOT text.
TEST(DotExport, LabelsSurviveAsciiQuoting)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "\"Q\"\"\\N &amp; \xC3\xA9\",B,above\nB,\"a\nb\",description\n");
    AddStratum(doc, "S", 100, true);
    ASSERT_TRUE(doc.GenerateDrawing());
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    std::ostringstream dot;
    HM_WriteDot(view, dot);
    std::string text = dot.str();
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_NE(text.find("shape=ellipse"), std::string::npos);

    ScratchDir dir("dot_quoting");
    std::ofstream(dir / "q.dot", std::ios::binary) << text;
    std::string command = "dot -Tsvg " + Quote((dir / "q.dot").string()) + " > " + Quote((dir / "q.svg").string());
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string svg = ReadAll(dir / "q.svg");
    // Graphviz writes the label back in XML with its own escapes, the é as UTF-8.
    EXPECT_NE(svg.find(">Q&quot;\\N &amp;amp; \xC3\xA9</text>"), std::string::npos) << svg;
}
