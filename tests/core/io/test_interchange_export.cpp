// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "MatrixGenerator.h"
#include "TableTestUtil.h"
#include "io/ExportLabelNotes.h"
#include "io/GraphExport.h"
#include "io/HM_Export.h"
#include "support/CliRun.h"
#include "support/RunShell.h"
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

// The DOT file of a diagram laid out anew, as a view at its first zoom places it.
std::string LaidOutDot(CHarrisMatrixDoc& doc)
{
    EXPECT_TRUE(doc.GenerateDrawing());
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    std::ostringstream dot;
    HM_WriteDot(view, dot);
    return dot.str();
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

// Found by fuzzing the exports: a NUL in a comment (a file's text may hold one) made the whole
// table look binary, and the import refused it. It is written as a sign and read back as a NUL.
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
    EXPECT_EQ(Facts(back), std::string("A\0>B", 4));
    HMCStratum* nul = ByLabel(back, std::string("A\0", 2));
    ASSERT_NE(nul, nullptr);
    EXPECT_EQ(nul->m_strComment, a->m_strComment);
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
    std::string text = LaidOutDot(doc);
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

namespace {
double DistanceToLine(const std::vector<HM_GraphPoint>& line, HM_GraphPoint p)
{
    double best = 1e300;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const HM_GraphPoint a = line[i - 1], b = line[i];
        const double dx = b.x - a.x, dy = b.y - a.y, length = dx * dx + dy * dy;
        const double t = length > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / length, 0.0, 1.0) : 0.0;
        best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

bool OnBoxEdge(const HM_Rect& r, HM_GraphPoint p)
{
    const double k = 72.0 / 1000.0, e = 1e-6;
    const double left = r.left * k, right = r.right * k, top = r.top * k, bottom = r.bottom * k;
    const bool inside = p.x >= left - e && p.x <= right + e && p.y >= bottom - e && p.y <= top + e;
    return inside && (std::abs(p.x - left) < e || std::abs(p.x - right) < e || std::abs(p.y - top) < e ||
                      std::abs(p.y - bottom) < e);
}
}  // namespace

// The line of every relation, straight and orthogonal: from the edge of the later box through the
// stroke of each of its dummies to the edge of the earlier box, in right angles when orthogonal,
// with the direction box's depth for the arrowhead.
TEST(GraphRoutes, FollowTheDrawnLineThroughEveryDummy)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    MatrixGeneratorOptions o;
    o.strata = 300;
    o.seed = 4;
    o.groupShare = 0.1;
    o.equalShare = 0.05;
    BuildDocument(GenerateMatrix(o), doc);
    ASSERT_TRUE(doc.GenerateDrawing());
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    const double k = 72.0 / 1000.0;
    std::size_t dummies = 0;
    for (bool orthogonal : {false, true}) {
        view.m_bOrthogonal = orthogonal;
        for (const HMCRelation* r : doc.m_relationList) {
            const HM_GraphRoute route = HM_GraphRouteOf(view, r);
            ASSERT_GE(route.points.size(), 2u);
            EXPECT_TRUE(OnBoxEdge(view.NodeRect(r->m_pLater), route.points.front()));
            EXPECT_TRUE(OnBoxEdge(view.NodeRect(r->m_pEarlier), route.points.back()));
            for (const HMCDummy* d : r->m_dummies) {
                const double x = view.AttachX(d) * k;
                EXPECT_LT(DistanceToLine(route.points, {x, view.BoxUpper(d) * k}), 1e-6);
                EXPECT_LT(DistanceToLine(route.points, {x, view.BoxLower(d) * k}), 1e-6);
                ++dummies;
            }
            for (std::size_t i = 1; orthogonal && i < route.points.size(); ++i)
                EXPECT_TRUE(route.points[i].x == route.points[i - 1].x || route.points[i].y == route.points[i - 1].y);
            const HM_Rect box = view.DirectionBoxRect(r);
            EXPECT_DOUBLE_EQ(route.arrowDepth, (box.top - box.bottom) * k);
        }
    }
    EXPECT_GT(dummies, 200u);
    view.m_bShowDirection = false;
    EXPECT_EQ(HM_GraphRouteOf(view, doc.m_relationList.GetHead()).arrowDepth, 0.0);
}

// Graphviz reads no quoted string over 16,384 characters: a 20,000-character comment goes out in
// pieces joined by '+', and Graphviz puts it together again, every character as it was.
TEST(DotExport, LongStringsReachGraphvizWhole)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "A,B,above\n");
    std::string comment;
    while (comment.size() < 20000)
        comment += "Pit \"7\" & caf\xE9 \\ " + std::to_string(comment.size()) + "\r\n";
    HMCStratum* a = Strata(doc).front();
    a->SetComment(comment, -1);
    const std::string text = LaidOutDot(doc);
    // No piece between quotes reaches the limit.
    std::size_t longest = 0, pieces = 0;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t open = text.find('"', at);
        if (open == std::string::npos)
            break;
        std::size_t close = open + 1;
        while (close < text.size() && text[close] != '"')
            close += text[close] == '\\' ? 2 : 1;
        longest = std::max(longest, close - open - 1);
        ++pieces;
        at = close + 1;
    }
    EXPECT_LE(longest, 8192u);
    EXPECT_GT(pieces, 3u);

    ScratchDir dir("dot_long");
    std::ofstream(dir / "long.dot", std::ios::binary) << text;
    const std::string read =
        "/usr/bin/python3 -c \"import sys, xml.etree.ElementTree as E; "
        "print(next(a.get('{http://www.w3.org/1999/xlink}title') for a in E.parse(sys.argv[1]).iter("
        "'{http://www.w3.org/2000/svg}a')), end='')\" ";
    const std::string command = "dot -Tsvg " + Quote((dir / "long.dot").string()) + " > " +
                                Quote((dir / "long.svg").string()) + " && " + read + Quote((dir / "long.svg").string());
    const auto [status, title] = HM_RunShell(command);
    ASSERT_EQ(status, 0);
    std::string expected;
    for (std::size_t i = 0; i < comment.size(); ++i)
        if (comment[i] == '\xE9')
            expected += "\xC3\xA9";
        else if (comment[i] != '\r')
            expected += comment[i];
    EXPECT_EQ(title.size(), expected.size());
    EXPECT_TRUE(title == expected);
}

// Exported from a window, the lines are the window's own: here orthogonal and without direction
// boxes, every piece upright or level and no arrowhead.
TEST(DotExport, LinesFollowTheWindow)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "A,B,above\nA,C,above\nA,D,above\nB,E,above\nD,E,above\nC,E,above\n");
    ASSERT_TRUE(doc.GenerateDrawing());
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore window(&doc);
    window.InitialUpdate(HM_GetApp(), screen);
    window.m_bOrthogonal = true;
    window.m_bShowDirection = false;
    ScratchDir dir("dot_window");
    HM_ExportRequest request;
    request.pDoc = &doc;
    request.pView = &window;
    request.pReference = &screen;
    request.path = dir / "window.dot";
    ASSERT_TRUE(HM_ExportDot(request));
    std::istringstream in(ReadAll(request.path));
    int edges = 0, bent = 0;
    for (std::string line; std::getline(in, line);) {
        const std::size_t pos = line.find("pos=\"");
        if (line.find("->") == std::string::npos || pos == std::string::npos)
            continue;
        ++edges;
        EXPECT_NE(line.find("arrowhead=none"), std::string::npos) << line;
        std::istringstream words(line.substr(pos + 5, line.find('"', pos + 5) - pos - 5));
        std::vector<std::pair<double, double>> corners;
        std::string word;
        for (int k = 0; words >> word; ++k) {
            ASSERT_NE(word.rfind("e,", 0), 0u) << line;
            if (k % 3 == 0)
                corners.emplace_back(std::stod(word), std::stod(word.substr(word.find(',') + 1)));
        }
        for (std::size_t i = 1; i < corners.size(); ++i)
            EXPECT_TRUE(corners[i].first == corners[i - 1].first || corners[i].second == corners[i - 1].second) << line;
        bent += corners.size() > 2;
    }
    EXPECT_EQ(edges, 6);
    EXPECT_GT(bent, 0);
}
