#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TableTestUtil.h"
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

// Found by fuzzing the exports: a NUL in a comment (a file's text may hold one) made the whole
// table look binary, and the import refused it.
TEST(RelationsTableExport, ANulInATextLeavesTheTableReadable)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    HMCStratum* a = AddStratum(doc, std::string("A\0", 2), 2);
    a->m_strComment = std::string("C\x1B\0\0f ditch", 11);
    ASSERT_NE(doc.CreateRelation(REL_LATER, a, AddStratum(doc, "B", 10)), nullptr);
    CHarrisMatrixDoc back;
    ReadTable(back, Table(doc));
    EXPECT_EQ(ProblemLines(back), Lines());
    EXPECT_EQ(Facts(back), "A?>B");
    EXPECT_EQ(ByLabel(back, "A?")->m_strComment, "C\x1B??f ditch");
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
