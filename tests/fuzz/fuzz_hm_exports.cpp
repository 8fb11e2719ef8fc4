// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the exports: whatever .hm input loads is written in every export format the
// core writes, to memory, first as stored and then, for a small diagram, laid out anew. The SVG
// picture and the GraphML must be well-formed XML, the DOT must be read by Graphviz's cgraph
// (when the build found it), and the relations table must read back through the table import: a
// table the import reads without a problem gives the same strata, relations and groups.
// PNG, BMP and PDF need the Qt renderer and are left out; the EMF and DXF drawings are written
// through the same painting.
#include <libxml/parser.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "FuzzImport.h"
#include "io/DxfExport.h"
#include "io/GraphExport.h"
#include "io/HM_Export.h"
#include "io/TableImport.h"
#include "platform/Archive.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

#ifdef VELMOR_FUZZ_CGRAPH
#include <graphviz/cgraph.h>
#endif

namespace {
// A failed check names its line, so that a finding says which output was wrong.
void Require(bool condition, int line)
{
    if (condition)
        return;
    std::fprintf(stderr, "fuzz_hm_exports.cpp:%d: check failed\n", line);
    std::abort();
}
#define REQUIRE(condition) Require((condition), __LINE__)

void QuietXml(void*, const char*, ...) {}

// Well-formed XML whose root element is `root`.
bool IsXml(const std::string& text, const char* root)
{
    xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "export.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
    if (!doc)
        return false;
    const xmlNode* element = xmlDocGetRootElement(doc);
    const bool ok = element && std::string(reinterpret_cast<const char*>(element->name)) == root;
    xmlFreeDoc(doc);
    return ok;
}

// Pairs of lines, a whole-number group code and its value, every coordinate and height (codes
// 10 to 59) a finite number, and the end of file last.
bool DxfIsSound(const std::string& text)
{
    std::istringstream in(text);
    std::string code, value;
    while (std::getline(in, code) && std::getline(in, value)) {
        char* end = nullptr;
        const long number = std::strtol(code.c_str(), &end, 10);
        if (code.empty() || *end != '\0')
            return false;
        if (number >= 10 && number <= 59) {
            const double v = std::strtod(value.c_str(), &end);
            if (value.empty() || *end != '\0' || !std::isfinite(v))
                return false;
        }
        if (number == 0 && value == "EOF")
            return in.peek() == std::char_traits<char>::eof();
    }
    return false;
}

#ifdef VELMOR_FUZZ_CGRAPH
int QuietGraphviz(char*) { return 0; }

// The number of nodes Graphviz reads from the text, -1 when it refuses it.
int DotNodes(const std::string& text)
{
    Agraph_t* graph = agmemread(text.c_str());
    if (!graph)
        return -1;
    const int nodes = agnnodes(graph);
    agclose(graph);
    return nodes;
}
#endif

struct Counts {
    std::size_t strata = 0, relations = 0, groups = 0;
    bool operator==(const Counts&) const = default;
};

// What a relations table carries: strata (an equal set is one), relations, and groups of two or
// more members (a group of fewer has no row to name it).
Counts CountsOf(const CHarrisMatrixDoc& doc)
{
    Counts c;
    for (const HMCObject* node : doc.m_nodeList)
        c.strata += typeid(*node) != typeid(HMCDummy) && dynamic_cast<const HMCStratum*>(node);
    c.relations = doc.m_relationList.GetCount();
    for (const HMCConRelation* group : doc.m_groupList)
        c.groups += group->m_members.GetCount() >= 2;
    return c;
}

void CheckTableReadsBack(CHarrisMatrixDoc& doc, const std::string& table)
{
    CHarrisMatrixDoc back;
    back.OnNewDocument();
    HM_AppContext& app = HM_GetApp();
    {
        HM_UndoRecordingOff noUndo(&back);
        HM_AutoRouteOff autoRoute(&back);
        HM_Restore<bool> importing(app.m_bImporting, true);
        std::istringstream in(table);
        try {
            HM_ReadTableFile(back, in);
        } catch (const CArchiveException&) {
            // Only a table of no rows at all is no table.
            REQUIRE(CountsOf(doc).strata == 0);
            return;
        }
    }
    // Problems (a cycle the file held, a label too long for the import) may lose facts; without
    // any, every fact came back.
    if (!back.m_pError)
        REQUIRE(CountsOf(back) == CountsOf(doc));
}

void WriteEveryFormat(CHarrisMatrixDoc& doc)
{
    HM_AppContext& app = HM_GetApp();
    HM_Restore<bool> exporting(app.m_bExporting, true);
    // The reference the command line measures on without Qt; it records nothing.
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(app, screen);

    std::ostringstream list, report, table;
    doc.WriteListFile(list);
    doc.WriteTextReport(report);
    HM_WriteRelationsTable(doc, table);
    CheckTableReadsBack(doc, table.str());

    HM_ExportRequest request;
    request.pDoc = &doc;
    request.pView = &view;
    request.pReference = &screen;
    const unsigned source = HM_PictureSourceCode(request);
    if (!view.DrawingFits()) {
        // Too large for a device: every drawing is refused, and none is attempted here.
        REQUIRE(source == HM_EXPORT_TOO_LARGE);
        return;
    }
    std::ostringstream dxf, dot, graphml;
    view.m_bPrinting = true;
    HM_WriteDxf(view, dxf);
    view.m_bPrinting = false;
    REQUIRE(DxfIsSound(dxf.str()));
    HM_WriteDot(view, dot);
    HM_WriteGraphML(view, graphml);
    REQUIRE(IsXml(graphml.str(), "graphml"));
#ifdef VELMOR_FUZZ_CGRAPH
    REQUIRE(DotNodes(dot.str()) == static_cast<int>(HM_GraphNodes(view).size()));
#endif
    if (source != 0)
        return;  // an empty diagram: no picture
    std::ostringstream svg;
    HM_WriteSvg(view, screen, doc.GetTitle(), svg);
    REQUIRE(IsXml(svg.str(), "svg"));
    REQUIRE(!HM_RecordMetafile(view, screen, HM_ReferenceDevice()).empty());
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    xmlSetGenericErrorFunc(nullptr, QuietXml);
#ifdef VELMOR_FUZZ_CGRAPH
    agseterrf(QuietGraphviz);
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::QuietServices services;
    HM_SetUserServices(&services);
    HM_SetDeepStackThreads(false);
    CHarrisMatrixDoc doc;
    try {
        doc.LoadFromMemory(data, size);
    } catch (const CArchiveException&) {
        return 0;
    }
    doc.SetTitle("fuzz.hm");
    WriteEveryFormat(doc);
    // As in the reader's target: only small diagrams are laid out, and a few nodes far apart in
    // levels route through as many dummies.
    constexpr int32_t kMaxLaidOutLevels = 256;
    if (doc.m_nodeList.GetCount() <= 24 && doc.m_nodeList.GetCount() >= 2 && !doc.m_relationList.IsEmpty() &&
        doc.m_nLevels <= kMaxLaidOutLevels) {
        // The exports care where the layout puts things, not how few crossings it leaves: a few
        // passes and sweeps (the reader's target tries them all) leave more runs to the writers.
        doc.m_properties.m_nPasses = std::min(doc.m_properties.m_nPasses, 2);
        doc.m_properties.m_nHorizontalPlacement = std::min(doc.m_properties.m_nHorizontalPlacement, 2);
        if (!doc.GenerateDrawingOrRestore(nullptr))
            std::abort();
        doc.SetError(nullptr);
        WriteEveryFormat(doc);
    }
    return 0;
}
