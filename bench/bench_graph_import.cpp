// SPDX-License-Identifier: GPL-3.0-or-later
// Imports a synthetic matrix (by default 20,000 strata) from the graph formats: our own GraphML
// and DOT exports of it, and a Cytoscape.js elements list written here; prints the time of each
// import without the layout (wall clock and process CPU) and what it made beside the original.
// Usage: bench_graph_import [strata] [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

#include "BenchServices.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/GraphExport.h"
#include "io/GraphImport.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
double CpuSeconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

// The matrix as a phasing tool's elements: a phase node per phase, a context per label, an
// edge per relation, "same as" between members of an equal set, "contemporary" within a group.
std::string CytoscapeText(const SyntheticMatrix& m)
{
    // Nodes go straight into text while edges gather in a string of their own, because one walk
    // over the strata yields both and the nodes array must be closed before the edges array opens.
    std::string text = "{\"elements\": {\"nodes\": [\n";
    int32_t phases = 0;
    // Takes the highest phase number plus one, so strata in phases 0 and 2 give three phase nodes,
    // p0 to p2, and every parent named below exists even where a phase in between is unused.
    for (const auto& s : m.strata)
        phases = std::max(phases, s.phase + 1);
    for (int32_t p = 0; p < phases; ++p)
        text += "{\"data\": {\"id\": \"p" + std::to_string(p) + "\", \"label\": \"" + std::to_string(p) +
                "\", \"class\": \"phase\"}},\n";
    std::string edges;
    for (std::size_t i = 0; i < m.strata.size(); ++i) {
        const auto& s = m.strata[i];
        for (std::size_t k = 0; k < s.labels.size(); ++k) {
            // The id joins the stratum's index and the label's position: stratum 7 with two labels
            // becomes c7_0 and c7_1, both under the same phase.
            text += "{\"data\": {\"id\": \"c" + std::to_string(i) + "_" + std::to_string(k) + "\", \"label\": \"" +
                    s.labels[k] + "\", \"class\": \"context\", \"parent\": \"p" + std::to_string(s.phase) + "\"}},\n";
            // The first label is the hub of an equal set: each further label gets one edge from
            // it, so three labels make two edges.
            if (k)
                edges += "{\"data\": {\"source\": \"c" + std::to_string(i) + "_0\", \"target\": \"c" +
                         std::to_string(i) + "_" + std::to_string(k) + "\", \"relation\": \"same as\"}},\n";
        }
    }
    // Relations and groups attach to the _0 node alone; the other labels of a set are tied in only
    // through their "same as" edges.
    for (auto [later, earlier] : m.relations)
        edges += "{\"data\": {\"source\": \"c" + std::to_string(later) + "_0\", \"target\": \"c" +
                 std::to_string(earlier) + "_0\", \"relation\": \"above\"}},\n";
    // Links neighbours in a chain: a group of 4, 9 and 12 gives the edges 4 to 9 and 9 to 12. A
    // group of one gives none.
    for (const auto& group : m.groups)
        for (std::size_t k = 1; k < group.size(); ++k)
            edges += "{\"data\": {\"source\": \"c" + std::to_string(group[k - 1]) + "_0\", \"target\": \"c" +
                     std::to_string(group[k]) + "_0\", \"relation\": \"contemporary\"}},\n";
    // Drops the comma and line break after the last entry, since JSON allows no trailing comma.
    text.erase(text.size() - 2);
    // Without this test an empty string would make size() - 2 wrap round, and erase would throw.
    if (!edges.empty())
        edges.erase(edges.size() - 2);
    return text + "\n], \"edges\": [\n" + edges + "\n]}}\n";
}

// Counts by dynamic type, so nodes that are not strata stay out of the figure. The line is left
// open for the caller to finish.
void Report(const char* what, const CHarrisMatrixDoc& doc)
{
    std::size_t strata = 0;
    for (const HMCObject* node : doc.m_nodeList)
        strata += dynamic_cast<const HMCStratum*>(node) != nullptr;
    std::printf("%s: %zu strata and equal sets, %zu relations, %zu groups", what, strata,
                static_cast<std::size_t>(doc.m_relationList.GetCount()), static_cast<std::size_t>(doc.m_groupList.GetCount()));
}
}  // namespace

int main(int argc, char** argv)
{
    MatrixGeneratorOptions options;
    options.strata = argc > 1 ? std::atoi(argv[1]) : 20000;
    options.seed = argc > 2 ? static_cast<uint32_t>(std::atoi(argv[2])) : 1;
    QuietServices services;
    HM_SetUserServices(&services);

    SyntheticMatrix matrix = GenerateMatrix(options);
    CHarrisMatrixDoc original;
    original.OnNewDocument();
    original.m_bRecordUndo = 0;
    BuildDocument(matrix, original);
    // The layout comes before the view is set up, as the GraphML and DOT texts are written from
    // that view.
    if (!original.GenerateDrawing()) {
        std::fprintf(stderr, "layout failed\n");
        return 1;
    }
    Report("original", original);
    std::printf("\n");
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&original);
    view.InitialUpdate(HM_GetApp(), screen);
    std::ostringstream graphml, dot;
    HM_WriteGraphML(view, graphml);
    HM_WriteDot(view, dot);

    // All three texts are ready before the loop, so producing them is not part of any timing.
    struct Input {
        const char* name;
        std::string text;
    } inputs[] = {{"x.graphml", graphml.str()}, {"x.gv", dot.str()}, {"x.json", CytoscapeText(matrix)}};
    for (const Input& input : inputs) {
        // A new document for each input keeps the counts and problems of one import apart from the
        // next.
        CHarrisMatrixDoc doc;
        doc.OnNewDocument();
        doc.m_bRecordUndo = 0;
        doc.m_bAutoRoute = 0;
        // The flag belongs to the application, not the document, so it is raised just for the
        // import and lowered again each time round.
        HM_GetApp().m_bImporting = true;
        std::istringstream in(input.text);
        auto wall = Clock::now();
        std::clock_t cpu = std::clock();
        bool made = HM_ReadGraphFile(doc, input.name, in);
        // Both clocks are read before Report walks the node list, which keeps the counting out of
        // the figures.
        double seconds = Seconds(wall), cpuSeconds = CpuSeconds(cpu);
        HM_GetApp().m_bImporting = false;
        Report(input.name, doc);
        // A failed import is marked in its line and the loop goes on; the exit code stays 0.
        std::printf(" from %zu bytes%s: %.3f s wall, %.3f s CPU; %zu problems\n", input.text.size(), made ? "" : " (FAILED)",
                    seconds, cpuSeconds, doc.m_pError && doc.m_pError->m_pLines ? doc.m_pError->m_pLines->size() : 0u);
    }
    // The services object is local to main, so it is unregistered before it is destroyed.
    HM_SetUserServices(nullptr);
    return 0;
}
