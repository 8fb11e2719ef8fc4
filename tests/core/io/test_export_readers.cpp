// SPDX-License-Identifier: GPL-3.0-or-later
// Every drawing and picture velmor-cli writes for a corpus of diagrams opened by a real reader of
// its format: ezdxf (with its auditor) for DXF, emf2svg for the enhanced metafile, poppler for PDF,
// ImageMagick for the bitmap, an XML parser for SVG.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "support/CliRun.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "model/HMCComposite.h"
#include "model/HMCConRelation.h"
#include "model/HMCDummy.h"
#include "model/HMCRelation.h"
#include "document/HM_AppContext.h"
#include "io/GraphExport.h"
#include "platform/Codepage.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

using namespace listtest;

namespace {
// Standard output of a shell command; empty when it cannot run.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;)
            out.append(buffer, n);
        ::pclose(p);
    }
    return out;
}

bool Have(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

const char* kPython = "/usr/bin/python3";

bool HaveEzdxf() { return std::system((std::string(kPython) + " -c 'import ezdxf' 2>/dev/null").c_str()) == 0; }

// What the drawing of a diagram holds with the default switches (direction boxes and group
// names on, straight relations).
struct Expected {
    std::map<std::string, int> dxf;
    std::vector<std::string> labels;
};

Expected Expect(CHarrisMatrixDoc& doc)
{
    Expected e;
    for (const HMCObject* node : doc.m_nodeList) {
        if (dynamic_cast<const HMCDummy*>(node)) {
            ++e.dxf["LINE Relation"];
            continue;
        }
        const auto* s = dynamic_cast<const HMCStratum*>(node);
        if (!s)
            continue;
        e.dxf["LINE Stratum"] += s->m_nKind == 0 ? 4 : s->m_nKind == 1 ? 8 : 0;
        ++e.dxf["TEXT Stratum"];
        e.labels.push_back(s->GetJoinedLabel());
        if (s->m_pConRelation) {
            ++e.dxf["LINE Stratum"];
            ++e.dxf["TEXT Stratum"];
        }
    }
    e.dxf["LINE Relation"] += static_cast<int>(doc.m_segmentList.GetCount());
    e.dxf["LINE RelationBox"] += 4 * static_cast<int>(doc.m_relationList.GetCount());
    for (auto it = e.dxf.begin(); it != e.dxf.end();)
        it = it->second ? std::next(it) : e.dxf.erase(it);
    return e;
}

// LINE and TEXT entities per layer as ezdxf reads them, after its auditor found no error.
std::map<std::string, int> ReadDxf(const std::filesystem::path& file)
{
    const std::string script =
        "import sys, ezdxf\n"
        "from collections import Counter\n"
        "doc = ezdxf.readfile(sys.argv[1])\n"
        "a = doc.audit()\n"
        "print('errors', len(a.errors))\n"
        "for (t, l), n in sorted(Counter((e.dxftype(), e.dxf.layer) for e in doc.modelspace()).items()):\n"
        "    print(t, l, n)\n";
    std::istringstream in(Output(std::string(kPython) + " -c " + Quote(script) + " " + Quote(file.string()) + " 2>&1"));
    std::map<std::string, int> counts;
    std::string type, layer;
    int n = 0;
    while (in >> type) {
        if (type == "errors") {
            in >> n;
            EXPECT_EQ(n, 0) << file;
            continue;
        }
        in >> layer >> n;
        counts[type + " " + layer] = n;
    }
    return counts;
}

int CountOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

class ExportReaders : public ::testing::Test {
protected:
    // Saves a diagram of the corpus and returns its path.
    std::filesystem::path Save(CHarrisMatrixDoc& doc, const std::string& name)
    {
        std::filesystem::path path = dir / (name + ".hm");
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }
    std::filesystem::path Export(const std::filesystem::path& hm, const std::string& ext)
    {
        std::filesystem::path out = hm;
        out.replace_extension(ext);
        CliResult r = RunCli("export " + Quote(hm.string()) + " " + Quote(out.string()), dir.Path());
        EXPECT_EQ(r.status, 0) << hm << ext << ": " << r.err;
        return out;
    }

    ScratchDir dir{"export_readers"};
};

std::unique_ptr<CHarrisMatrixDoc> Generated(int32_t strata, uint32_t seed)
{
    auto doc = std::make_unique<CHarrisMatrixDoc>();
    doc->OnNewDocument();
    MatrixGeneratorOptions o;
    o.strata = strata;
    o.seed = seed;
    o.groupShare = 0.1;
    o.equalShare = 0.05;
    BuildDocument(GenerateMatrix(o), *doc);
    EXPECT_TRUE(doc->GenerateDrawing());
    return doc;
}

// An empty diagram, the example, a fixture with every kind of node and two generated diagrams.
std::vector<std::unique_ptr<CHarrisMatrixDoc>> Corpus()
{
    std::vector<std::unique_ptr<CHarrisMatrixDoc>> corpus;
    corpus.push_back(std::make_unique<CHarrisMatrixDoc>());
    corpus.back()->OnNewDocument();
    for (const char* file : {"examples/excavation.hm", "tests/data/valid/current_rich.hm"}) {
        corpus.push_back(std::make_unique<CHarrisMatrixDoc>());
        EXPECT_TRUE(corpus.back()->OnOpenDocument(std::filesystem::path(VELMOR_TEST_DATA) / "../.." / file)) << file;
    }
    corpus.push_back(Generated(120, 3));
    corpus.push_back(Generated(400, 8));
    return corpus;
}
}  // namespace

TEST_F(ExportReaders, DxfOpensInEzdxfWithTheEntitiesOfTheDiagram)
{
    if (!HaveEzdxf())
        GTEST_SKIP() << "python3-ezdxf is not installed";
    std::vector<std::unique_ptr<CHarrisMatrixDoc>> corpus = Corpus();
    bool sawGroup = false, sawEqual = false, sawSurface = false;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        CHarrisMatrixDoc& doc = *corpus[i];
        for (const HMCObject* n : doc.m_nodeList) {
            sawEqual |= dynamic_cast<const HMCComposite*>(n) != nullptr;
            if (const auto* s = dynamic_cast<const HMCStratum*>(n))
                sawGroup |= s->m_pConRelation != nullptr, sawSurface |= s->m_nKind == 1;
        }
        const auto hm = Save(doc, "d" + std::to_string(i));
        EXPECT_EQ(ReadDxf(Export(hm, ".dxf")), Expect(doc).dxf) << hm;
    }
    EXPECT_TRUE(sawGroup && sawEqual && sawSurface);
}

// neato -n2 draws every relation of the DOT file along the line the view draws: from the outline
// of the later box to the earlier one's, through no other box. Checked on Graphviz's own drawing,
// for the corpus as the command line writes it and for orthogonal lines; and the check itself
// finds a line through a box.
TEST_F(ExportReaders, DotRoutesDrawnByNeatoPassThroughNoBox)
{
    if (!Have("neato"))
        GTEST_SKIP() << "graphviz is not installed";
    const std::string check = std::string(kPython) + " " + Quote(std::string(VELMOR_TEST_DATA) + "/../tools/dot_route_check.py");
    std::vector<std::unique_ptr<CHarrisMatrixDoc>> corpus = Corpus();
    // The fixture's hand-placed dummy stands inside a surface's box, where the view draws its line
    // too: laid out, it does not.
    ASSERT_TRUE(corpus[2]->GenerateDrawing());
    std::string files;
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        const auto dot = Export(Save(*corpus[i], "routes" + std::to_string(i)), ".dot");
        files += " " + Quote(dot.string());
        const auto relations = corpus[i]->m_relationList.GetCount();
        expected.push_back(std::to_string(relations) + " edges, " + std::to_string(relations) + " routed");
    }
    {
        CHarrisMatrixDoc& doc = *corpus.back();
        CRecordingDC screen({100000, 100000}, 96, false);
        CHarrisMatrixViewCore view(&doc);
        view.InitialUpdate(HM_GetApp(), screen);
        view.m_bOrthogonal = true;
        std::ofstream out(dir / "orthogonal.dot", std::ios::binary);
        HM_WriteDot(view, out);
        files += " " + Quote((dir / "orthogonal.dot").string());
        const auto relations = doc.m_relationList.GetCount();
        expected.push_back(std::to_string(relations) + " edges, " + std::to_string(relations) + " routed");
    }
    std::istringstream report(Output(check + files + " 2>&1; echo status $?"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(report, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), expected.size() + 1) << report.str();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
        EXPECT_NE(lines[i].find(", 0 faults"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines.back(), "status 0");

    // Without a route of its own, a -> c is Graphviz's straight line, right through b.
    std::ofstream(dir / "through.dot") << "digraph { node [shape=box, width=1, height=0.3];\n"
                                          "a [pos=\"0,100\"]; b [pos=\"0,50\"]; c [pos=\"0,0\"];\n"
                                          "a -> b [pos=\"0,89 0,80 0,70 0,61\"]; a -> c; }\n";
    const std::string through = Output(check + " " + Quote((dir / "through.dot").string()) + " 2>&1; echo status $?");
    EXPECT_NE(through.find("a -> c: passes through b"), std::string::npos) << through;
    EXPECT_NE(through.find("status 1"), std::string::npos) << through;
}

// The GraphML file of every diagram of the corpus validates against the GraphML structure with
// yEd's graphics, and yEd finds a box and the label for every node and a line for every edge.
TEST_F(ExportReaders, GraphmlCarriesYedGraphicsForEveryNodeAndEdge)
{
    if (!Have("xmllint"))
        GTEST_SKIP() << "libxml2-utils is not installed";
    const std::string schema = std::string(VELMOR_TEST_DATA) + "/../tools/graphml-structure.xsd";
    std::vector<std::unique_ptr<CHarrisMatrixDoc>> corpus = Corpus();
    for (std::size_t i = 0; i < corpus.size(); ++i) {
        CHarrisMatrixDoc& doc = *corpus[i];
        const auto graphml = Export(Save(doc, "yed" + std::to_string(i)), ".graphml");
        const std::string valid =
            Output("xmllint --noout --schema " + Quote(schema) + " " + Quote(graphml.string()) + " 2>&1");
        EXPECT_EQ(valid, graphml.string() + " validates\n");
        const std::string text = ReadAll(graphml);
        int nodes = 0, edges = static_cast<int>(doc.m_relationList.GetCount()), surfaces = 0;
        for (const HMCObject* n : doc.m_nodeList)
            if (const auto* s = dynamic_cast<const HMCStratum*>(n); s && !dynamic_cast<const HMCDummy*>(n)) {
                ++nodes;
                surfaces += s->m_nKind == 1 && !dynamic_cast<const HMCComposite*>(n);
                EXPECT_NE(text.find("modelPosition=\"c\" visible=\"true\">" + Utf8FromCp1252(s->GetJoinedLabel()) + "</y:NodeLabel>"),
                          std::string::npos)
                    << s->GetJoinedLabel();
            }
        for (const HMCConRelation* g : doc.m_groupList)
            edges += static_cast<int>(g->m_members.GetCount()) - 1;
        EXPECT_EQ(CountOf(text, "<y:Geometry x="), nodes);
        EXPECT_EQ(CountOf(text, "<y:Shape type=\"ellipse\"/>"), surfaces);
        EXPECT_EQ(CountOf(text, "<y:PolyLineEdge>"), edges);
        EXPECT_EQ(CountOf(text, "<y:Arrows source=\"none\" target=\"standard\"/>"), doc.m_relationList.GetCount());
    }
}

TEST_F(ExportReaders, PicturesOpenInTheirReadersWithEveryLabel)
{
    if (!Have("emf2svg-conv") || !Have("pdftotext") || !Have("identify"))
        GTEST_SKIP() << "emf2svg, poppler-utils or imagemagick is not installed";
    auto doc = Generated(60, 5);
    const auto hm = Save(*doc, "pictures");
    const Expected expected = Expect(*doc);

    // The metafile converts, with a box or ellipse per node outline and every label as text.
    const auto emf = Export(hm, ".emf");
    const auto converted = dir / "emf.svg";
    ASSERT_EQ(std::system(("emf2svg-conv -i " + Quote(emf.string()) + " -o " + Quote(converted.string())).c_str()), 0);
    const std::string emfSvg = ReadAll(converted);
    int shapes = 1;  // the background
    for (const HMCObject* n : doc->m_nodeList)
        shapes += dynamic_cast<const HMCStratum*>(n) != nullptr;
    for (const HMCRelation* rel : doc->m_relationList)
        shapes += !rel->m_segments.empty();  // its direction box
    EXPECT_EQ(CountOf(emfSvg, "<rect") + CountOf(emfSvg, "<ellipse"), shapes);
    EXPECT_EQ(CountOf(emfSvg, "<text"), expected.dxf.at("TEXT Stratum"));
    for (const std::string& label : expected.labels)
        EXPECT_NE(emfSvg.find("[" + label + "]"), std::string::npos) << label;
    // The ".wmf" choice writes the same enhanced metafile.
    EXPECT_EQ(ReadAll(Export(hm, ".wmf")), ReadAll(emf));
    EXPECT_EQ(ReadAll(emf).substr(40, 4), " EMF");

    const auto pdf = Export(hm, ".pdf");
    EXPECT_NE(Output("pdfinfo " + Quote(pdf.string())).find("Pages:           1"), std::string::npos);
    const std::string pdfText = Output("pdftotext " + Quote(pdf.string()) + " -");
    for (const std::string& label : expected.labels)
        EXPECT_NE(pdfText.find(label), std::string::npos) << label;

    const std::string svg = ReadAll(Export(hm, ".svg"));
    if (std::system((std::string(kPython) + " -c 'import xml.dom.minidom as m, sys; m.parse(sys.argv[1])' " +
                     Quote((dir / "pictures.svg").string()))
                        .c_str()) != 0)
        ADD_FAILURE() << "the SVG file is not well-formed XML";
    for (const std::string& label : expected.labels)
        EXPECT_NE(svg.find(">" + label + "</text>"), std::string::npos) << label;

    // Bitmap and PNG: the same raster, as ImageMagick reads them.
    const std::string bmpSize = Output("identify -format '%w %h %m' " + Quote(Export(hm, ".bmp").string()));
    const std::string pngSize = Output("identify -format '%w %h %m' " + Quote(Export(hm, ".png").string()));
    EXPECT_EQ(bmpSize.substr(0, bmpSize.rfind(' ')), pngSize.substr(0, pngSize.rfind(' ')));
    EXPECT_EQ(bmpSize.substr(bmpSize.rfind(' ') + 1), "BMP3");
}

// Found by fuzzing the exports: an empty text (a group of the oldest schema has no name, a stratum
// may have no label) made the metafile's text record fail, and with it the whole export.
TEST_F(ExportReaders, EmptyTextsLeaveTheMetafileWhole)
{
    if (!Have("emf2svg-conv"))
        GTEST_SKIP() << "emf2svg is not installed";
    CHarrisMatrixDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(std::filesystem::path(VELMOR_TEST_DATA) / "valid" / "schema0_groups.hm"));
    ASSERT_EQ(doc.m_groupList.GetTail()->m_strName, "");
    dynamic_cast<HMCStratum*>(doc.m_nodeList.GetHead())->m_strLabel.clear();
    const auto emf = Export(Save(doc, "unnamed"), ".emf");
    const auto converted = dir / "unnamed.svg";
    ASSERT_EQ(std::system(("emf2svg-conv -i " + Quote(emf.string()) + " -o " + Quote(converted.string())).c_str()), 0);
    EXPECT_NE(ReadAll(converted).find("<text"), std::string::npos);
}

TEST_F(ExportReaders, CommandLineFailuresKeepTheTarget)
{
    CHarrisMatrixDoc empty;
    empty.OnNewDocument();
    const auto hm = Save(empty, "empty");
    const std::string in = Quote(hm.string());
    { std::ofstream(dir / "keep.bmp") << "old"; }

    // An empty diagram has no picture; the message says why, the old file stays.
    CliResult r = RunCli("export " + in + " " + Quote((dir / "keep.bmp").string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("The diagram is empty."), std::string::npos) << r.err;
    EXPECT_EQ(ReadAll(dir / "keep.bmp"), "old");
    r = RunCli("export " + in + " " + Quote((dir / "none.emf").string()), dir.Path());
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.emf"));

    // A folder that does not exist, for a drawing and for a picture; nothing is left behind.
    auto doc = Generated(30, 2);
    const auto full = Save(*doc, "full");
    for (const char* name : {"x.dxf", "x.PDF", "x.emf"}) {
        r = RunCli("export " + Quote(full.string()) + " " + Quote((dir / "missing" / name).string()), dir.Path());
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_EQ(CountOf(r.err, "\n"), 1) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // Zooming in makes a larger bitmap of the same diagram; a wrong zoom is a wrong call.
    const auto small = Export(full, ".bmp");
    const auto smallSize = std::filesystem::file_size(small);
    r = RunCli("export " + Quote(full.string()) + " " + Quote(small.string()) + " --zoom 3", dir.Path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_GT(std::filesystem::file_size(small), smallSize);
    EXPECT_EQ(RunCli("export " + Quote(full.string()) + " " + Quote(small.string()) + " --zoom x", dir.Path()).status, 2);
}

// A disk that fills up while the file is written (here: a limit on the size of files, whose
// signal is ignored so that the write fails as on a full disk), and a folder nobody may write
// into: every format fails with one line, the old file stays as it was, nothing is left beside it.
TEST_F(ExportReaders, FailedWritesKeepTheTargetAndLeaveNothing)
{
    auto doc = Generated(60, 5);
    const auto hm = Save(*doc, "fill");
    const std::filesystem::path folder = dir / "out";
    std::filesystem::create_directories(folder);
    const char* extensions[] = {".lst", ".txt", ".dxf", ".emf", ".svg", ".pdf", ".bmp", ".png"};
    auto exportAll = [&](const std::string& prefix, const char* reason) {
        for (const char* ext : extensions) {
            const auto target = folder / (std::string("keep") + ext);
            { std::ofstream(target) << "old"; }
            const CliResult r =
                RunCli("export " + Quote(hm.string()) + " " + Quote(target.string()), dir.Path(), prefix);
            EXPECT_EQ(r.status, 1) << ext;
            EXPECT_EQ(r.err, "velmor-cli: Failed to export the diagram to " + target.string() + ". " + reason + "\n");
            EXPECT_EQ(ReadAll(target), "old") << ext;
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), std::size(extensions));
    };
    exportAll("trap '' XFSZ; ulimit -f 4; ", "Destination disk is full.");
    // The super-user may write anywhere: a read-only folder stops only others.
    if (::geteuid() != 0) {
        std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        exportAll("", "Unable to write to the file, it is read-only or opened by someone else.");
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}
