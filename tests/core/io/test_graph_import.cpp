// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "TableTestUtil.h"
#include "io/GraphExport.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "support/CliRun.h"
#include "view/CHarrisMatrixViewCore.h"

using namespace listtest;
using namespace tabletest;
using Lines = std::vector<std::string>;

namespace {
// The labels of the surfaces, sorted.
Lines Surfaces(const CHarrisMatrixDoc& doc)
{
    Lines out;
    for (HMCStratum* s : Strata(doc))
        if (s->m_nKind == 1 && !dynamic_cast<HMCComposite*>(s))
            out.push_back(s->m_strLabel);
    std::sort(out.begin(), out.end());
    return out;
}

std::string Write(const ScratchDir& dir, const std::string& name, const std::string& text)
{
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
}

// The diagram's GraphML or DOT as our export writes it.
std::string Exported(CHarrisMatrixDoc& doc, bool graphml)
{
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    std::ostringstream out;
    if (graphml)
        HM_WriteGraphML(view, out);
    else
        HM_WriteDot(view, out);
    return out.str();
}
}  // namespace

// yEd's own layout: labels in the node graphics, a description as data, a group node as a phase,
// relation words as edge labels, one unit drawn twice. What is not used is told once per kind.
TEST(GraphImport, YedGraphML)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, DataFile("graphs/yed_matrix.graphml")));
    EXPECT_EQ(Facts(doc), "1001>1002 1002>1003 1002>1004 1003>1005=1006 1004>1003 1005=1006");
    EXPECT_EQ(LabelsAndComments(doc),
              (Lines{"1001|Topsoil", "1002|Demolition rubble; Demolition rubble, south of the wall",
                     "1003|Pit cut", "1004|", "1005|", "1006|"}));
    EXPECT_EQ(PhaseTexts(doc), (Lines{"Medieval: 1003 1004"}));
    EXPECT_EQ(ProblemLines(doc), (Lines{HM_FormatMessage(1960, {"url", "1"}), HM_FormatMessage(1961, {"label", "1"}),
                                        HM_FormatMessage(1965, {"n9", "1"}), HM_FormatMessage(1964, {"1006", "1006", "Reflexive relations are not allowed: '1006' is related to itself."})}));
    // The units in the order the file first names them.
    Lines order;
    for (HMCStratum* s : Strata(doc))
        order.push_back(s->GetJoinedLabel());
    EXPECT_EQ(order, (Lines{"1001", "1002", "1003", "1004", "1005=1006"}));
}

// The Extended Matrix's layout: epochs as swimlane rows, documents and continuity markers that
// are no units, a double line for units of the same time.
TEST(GraphImport, ExtendedMatrixGraphML)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, DataFile("graphs/extended_matrix.graphml")));
    EXPECT_EQ(Facts(doc), "USM01>USM02 USM01>USM03 USM02>USV100 USV100>USM04 USM02~USM03");
    EXPECT_EQ(LabelsAndComments(doc),
              (Lines{"USM01|Collapse layer of the curtain wall", "USM02|Curtain wall, north stretch",
                     "USM03|Curtain wall, east stretch", "USM04|Rampart core", "USV100|Reconstructed rampart top"}));
    EXPECT_EQ(PhaseTexts(doc), (Lines{"Modern: USM01", "Roman: USM02 USM03", "Iron Age: USV100 USM04"}));
    EXPECT_EQ(ProblemLines(doc),
              (Lines{HM_FormatMessage(1979, {"Bronze Age"}), HM_FormatMessage(1960, {"url", "1"}),
                     HM_FormatMessage(1963, {"com.yworks.bpmn.Artifact.withShadow", "1"}),
                     HM_FormatMessage(1963, {"SVGNode", "1"})}));
}

// DOT read by Graphviz's cgraph: attribute labels, an entity, a cut as surface, dir=none and
// rank=same for contemporary units, dir=back, a cluster as phase.
TEST(GraphImport, DotThroughCgraph)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, DataFile("graphs/trench.gv")));
    EXPECT_EQ(Facts(doc), "101>102 102>103 102>106 103>Mauer \xC4 105>107=108 105~106~Mauer \xC4 107=108");
    EXPECT_EQ(LabelsAndComments(doc),
              (Lines{"101|Topsoil", "102|Rubble\r\nwith mortar", "103|Robber trench", "105|", "106|",
                     "107|", "108|", "Mauer \xC4|", "c109|", "c110|"}));
    EXPECT_EQ(PhaseTexts(doc), (Lines{"Roman: 107=108"}));
    EXPECT_EQ(Surfaces(doc), Lines{"103"});
    EXPECT_EQ(ProblemLines(doc), (Lines{HM_FormatMessage(1960, {"sector", "1"}), HM_FormatMessage(1983, {"", "1"}),
                                        HM_FormatMessage(1961, {"label", "1"}), HM_FormatMessage(1964, {"108", "108", "Reflexive relations are not allowed: '108' is related to itself."})}));
}

// A phasing tool's Cytoscape.js elements: contexts become units, phases and groups (as compound
// parents or linked by an edge) phases, a cut a surface.
TEST(GraphImport, CytoscapeElements)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(ImportFile(doc, DataFile("graphs/phasing.json")));
    EXPECT_EQ(Facts(doc), "1001>1002 1002>1004 1003>1005=1006 1004>1003 1004~1007 1005=1006");
    EXPECT_EQ(LabelsAndComments(doc),
              (Lines{"1001|Topsoil", "1002|", "1003|Pit cut", "1004|deposit", "1005|", "1006|", "1007|"}));
    EXPECT_EQ(PhaseTexts(doc), (Lines{"Post-medieval: 1001", "Phase 2: 1002 1003 1004", "Prehistoric: 1005=1006"}));
    EXPECT_EQ(Surfaces(doc), Lines{"1003"});
    EXPECT_EQ(ProblemLines(doc), (Lines{HM_FormatMessage(1960, {"finds", "2"}), HM_FormatMessage(1962, {"overlaps", "1"}),
                                        HM_FormatMessage(1978, {"", "1"}), HM_FormatMessage(1965, {"c9", "1"})}));

    // The other layout Cytoscape.js takes: one list of elements, told apart by "group".
    ScratchDir dir("graph_cytoscape");
    CHarrisMatrixDoc list;
    ASSERT_TRUE(ImportFile(list, Write(dir, "list.json",
                                       R"([{"group": "nodes", "data": {"id": "a", "label": "A"}},
                                           {"group": "nodes", "data": {"id": "b"}, "classes": ["interface"]},
                                           {"group": "edges", "data": {"source": "a", "target": "b"}},
                                           {"data": {"source": "b", "target": "a", "directed": false}}])")));
    EXPECT_EQ(Facts(list), "A>b");
    EXPECT_EQ(Surfaces(list), Lines{"b"});
    // A contemporary fact between units related by time is refused by the document.
    ASSERT_EQ(ProblemLines(list).size(), 1u);
    EXPECT_EQ(ProblemLines(list)[0].rfind(HM_FormatMessage(1964, {"b", "A", ""}), 0), 0u) << ProblemLines(list)[0];
}

// GraphML's own means: undirected graphs and edges, key defaults, another encoding, elements
// the diagram has no place for, labels it cannot hold.
TEST(GraphImport, GraphMLCases)
{
    const std::string head = "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\">"
                             "<key id=\"t\" for=\"node\" attr.name=\"type\"><default>Cut</default></key>"
                             "<key id=\"l\" for=\"node\" attr.name=\"label\"/>";
    struct Case {
        const char* name;
        std::string text;
        const char* facts;
        Lines problems;
    } cases[] = {
        {"undirected graph", head + "<graph edgedefault=\"undirected\"><node id=\"a\"/><node id=\"b\"/>"
                                    "<edge source=\"a\" target=\"b\"/></graph></graphml>",
         "a~b", {}},
        {"undirected edge", head + "<graph edgedefault=\"directed\"><node id=\"a\"/><node id=\"b\"/><node id=\"c\"/>"
                                   "<edge source=\"a\" target=\"b\" directed=\"false\"/><edge source=\"c\" target=\"a\"/>"
                                   "</graph></graphml>",
         "c>a a~b", {}},
        {"Windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + head +
                             "<graph><node id=\"a\"><data key=\"l\">\xC4gypt \x80</data></node></graph></graphml>",
         "", {}},
        {"beyond Windows-1252", head + "<graph><node id=\"a\"><data key=\"l\">\xCE\xA9" "1</data></node></graph></graphml>",
         "", {HM_FormatMessage(1966, {"?1"})}},
        {"hyperedge and a label too long",
         head + "<graph><node id=\"a\"/><node id=\"b\"><data key=\"l\">" + std::string(300, 'x') +
             "</data></node><edge source=\"a\" target=\"b\"/><hyperedge><endpoint node=\"a\"/></hyperedge>"
             "</graph></graphml>",
         "", {HM_FormatMessage(1968, {"b", "255"}), HM_FormatMessage(1980, {"hyperedge", "1"})}},
    };
    ScratchDir dir("graph_graphml_cases");
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        ASSERT_TRUE(ImportFile(doc, Write(dir, "case.graphml", c.text))) << c.name;
        EXPECT_EQ(Facts(doc), c.facts) << c.name;
        EXPECT_EQ(ProblemLines(doc), c.problems) << c.name;
        // The type of every node comes from the key's default: all are surfaces.
        EXPECT_EQ(Surfaces(doc).size(), Strata(doc).size()) << c.name;
        if (std::string(c.name) == "Windows-1252")
            EXPECT_NE(ByLabel(doc, "\xC4gypt \x80"), nullptr);
    }
}

// Our own GraphML export reads back into the same diagram, with or without yEd's graphics beside
// the data keys (the data wins), and from yEd's labels alone.
TEST(GraphImport, OwnGraphMLExportReadsBack)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(DataFile("../../examples/excavation.hm")));
    CreateStratumRequest request;
    request.nLevel = 1;
    request.nPosition = 400;
    request.nFlags = CSR_LABEL | CSR_COMMENT | CSR_SURFACE;
    request.strLabel = "<S & \xC4>";
    request.strComment = "Interface \"a\"\r\nsecond line";
    request.bNotify = false;
    ASSERT_NE(doc.CreateStratum(request), nullptr);
    ASSERT_TRUE(doc.GenerateDrawing());
    const std::string plain = Exported(doc, true);

    // The export writes yEd's graphics beside its data: a decoy label there changes nothing, and
    // without the data's labels the graphics' labels serve.
    ASSERT_NE(plain.find("<y:NodeLabel"), std::string::npos);
    std::string decoy = std::regex_replace(plain, std::regex("(<y:NodeLabel[^>]*>)[^<]*(</y:NodeLabel>)"), "$1decoy$2");
    std::string yedLabels = std::regex_replace(plain, std::regex("\\s*<data key=\"label\">[^<]*</data>"), "");
    ASSERT_NE(decoy.find("decoy"), std::string::npos);
    ASSERT_EQ(yedLabels.find("key=\"label\">"), std::string::npos);

    ScratchDir dir("graph_own_export");
    for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"plain.graphml", &plain},
                                     {"decoy.graphml", &decoy}, {"yed.graphml", &yedLabels}}) {
        CHarrisMatrixDoc back;
        ASSERT_TRUE(ImportFile(back, Write(dir, name, *text))) << name;
        EXPECT_EQ(ProblemLines(back), Lines()) << name;
        EXPECT_EQ(Facts(back), Facts(doc)) << name;
        EXPECT_EQ(LabelsAndComments(back), LabelsAndComments(doc)) << name;
        EXPECT_EQ(Surfaces(back), Surfaces(doc)) << name;
    }
    EXPECT_NE(Facts(doc).find("1027=1028"), std::string::npos);
    EXPECT_EQ(Surfaces(doc), Lines{"<S & \xC4>"});
}

// Our DOT export read back through cgraph: labels and comments with quotes, backslashes and
// characters beyond ASCII, surfaces as ellipses among boxes, groups as rank=same subgraphs.
TEST(GraphImport, OwnDotExportReadsBack)
{
    RecordingServices ui;
    CHarrisMatrixDoc doc;
    ReadTable(doc, "\"Q\"\"\\N &amp; \xC3\xA9\",B,above\nB,C,above\nB,D,above\nC,D,contemporary\n"
                   "C,\"tw\\o\r\nlines\",description\n");
    ASSERT_EQ(ProblemLines(doc), Lines());
    CreateStratumRequest request;
    request.nLevel = 1;
    request.nPosition = 200;
    request.nFlags = CSR_LABEL | CSR_SURFACE;
    request.strLabel = "S";
    request.bNotify = false;
    ASSERT_NE(doc.CreateStratum(request), nullptr);
    ASSERT_TRUE(doc.GenerateDrawing());

    ScratchDir dir("graph_own_dot");
    CHarrisMatrixDoc back;
    ASSERT_TRUE(ImportFile(back, Write(dir, "own.dot", Exported(doc, false))));
    EXPECT_EQ(ProblemLines(back), Lines());
    EXPECT_EQ(Facts(back), Facts(doc));
    EXPECT_EQ(Facts(back), "B>C B>D Q\"\\N &amp; \xE9>B C~D");
    EXPECT_EQ(LabelsAndComments(back), LabelsAndComments(doc));
    EXPECT_EQ(Surfaces(back), Lines{"S"});
}

// A file its reader cannot parse is refused whole, with the reader's account of the fault in
// the one message, and no diagram.
TEST(GraphImport, DamagedFilesAreRefused)
{
    struct Case {
        const char* name;
        const char* text;
        std::string reason;  // the start of the message's last line
    } cases[] = {
        {"broken.graphml", "<graphml>\n<graph><node id=\"a\"></graph></graphml>",
         HM_FormatMessage(1970, {"2", "23", "mismatched tag"})},
        {"empty.graphml", "", HM_FormatMessage(1970, {"1", "1", "no element found"})},
        {"picture.graphml", "<svg xmlns=\"http://www.w3.org/2000/svg\"><g/></svg>", HM_FormatMessage(1971, {"svg"})},
        {"broken.dot", "digraph {\n  a -> ;\n}\n", HM_FormatMessage(1973, {"Error: syntax error in line 2"})},
        {"words.gv", "just some words", HM_FormatMessage(1973, {"Error: syntax error in line 1"})},
        {"empty.gv", "\n", HM_FormatMessage(1973, {HM_LoadString(1982)})},
        {"broken.json", "{\"elements\": [", HM_FormatMessage(1975, {"parse error at line 1, column 15"})},
        {"other.json", "{\"name\": \"no graph\"}", HM_LoadString(1976)},
    };
    ScratchDir dir("graph_damaged");
    for (const Case& c : cases) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        std::string path = Write(dir, c.name, c.text);
        EXPECT_FALSE(ImportFile(doc, path)) << c.name;
        ASSERT_EQ(ui.messages.size(), 1u) << c.name;
        const std::string& message = ui.messages[0].first;
        EXPECT_EQ(message.rfind(HM_FormatMessage(1900, {path}) + "\n", 0), 0u) << message;
        EXPECT_NE(message.find("\n" + c.reason), std::string::npos) << message;
        EXPECT_TRUE(Strata(doc).empty()) << c.name;
        EXPECT_EQ(doc.m_pError, nullptr) << c.name;
    }
}

// A graph that gives no unit is a failed import: the problem list says so, and no diagram is
// made, at the desktop as at the command line.
TEST(GraphImport, NothingImportedIsAFailure)
{
    ScratchDir dir("graph_nothing");
    const char* files[][2] = {
        {"nodes.graphml", "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\"><graph edgedefault=\"directed\"/></graphml>"},
        {"empty.dot", "digraph { }"},
        {"empty.json", "{\"elements\": {\"nodes\": [], \"edges\": []}}"},
        {"phases.json", "[{\"data\": {\"id\": \"p\", \"class\": \"phase\"}}]"},
    };
    for (const auto& [name, text] : files) {
        RecordingServices ui;
        CHarrisMatrixDoc doc;
        std::string path = Write(dir, name, text);
        EXPECT_FALSE(ImportFile(doc, path)) << name;
        EXPECT_TRUE(ui.messages.empty()) << name;
        ASSERT_GE(ui.details.size(), 2u) << name;
        EXPECT_EQ(ui.details.front(), HM_LoadString(40013)) << name;
        EXPECT_EQ(ui.details.back(), HM_LoadString(1955)) << name;
        EXPECT_EQ(doc.m_nodeList.GetCount(), 0u) << name;
    }

    CliResult r = RunCli("import " + Quote((dir / "empty.json").string()) + " " + Quote((dir / "out.hm").string()),
                         dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(HM_LoadString(1955)), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.hm"));

    r = RunCli("import " + Quote((dir / "phases.json").string()) + " " + Quote((dir / "out.hm").string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    // The list of what was left out comes first.
    EXPECT_NE(r.err.find(HM_FormatMessage(1979, {"p"})), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.hm"));

    r = RunCli("import " + Quote(DataFile("graphs/trench.gv").string()) + " " + Quote((dir / "out.hm").string()),
               dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    RecordingServices ui;
    CHarrisMatrixDoc saved;
    ASSERT_TRUE(saved.OnOpenDocument(dir / "out.hm"));
    EXPECT_EQ(Strata(saved).size(), 9u);
}
