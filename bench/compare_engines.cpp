// SPDX-License-Identifier: GPL-3.0-or-later
// Generate Compact against `dot -Tplain` on a suite of matrices, both measured the same way
// (DrawingMeasure): crossings, width and horizontal edge length in box slots, and time.
//   compare_engines [--only NAME ...] [--dot-max STRATA] [--no-dot] [--dot-cache DIR]
//                   [--dot-runs N] [--runs N] [--budget WORK] [--seed N] [--phases]
// Every case is the graph the compact layout lays out: the relations reduced as the import
// reduces them, equal sets already merged into one box. dot gets that graph (contemporary groups
// on one rank) and ranks it itself; its levels, bends and places come from its node coordinates
// and edge splines. dot's results are kept in the cache directory by the text of the graph, so a
// second run only lays out again with the compact layout; --dot-max skips dot on larger cases
// (it takes minutes at 20,000 strata); --dot-runs N times dot again N times and keeps the fastest,
// --runs N does the same for the compact layout.
// The table ends with dot's fixed cost, its time for a graph of one node. "again" lays the compact result out once more
// from the diagram it left. The last columns are the ratios compact / dot, and dot's time over
// the compact layout's. --budget sets the work the compact ordering's search may spend (counted in
// operations, see Alg_MedianOrder::SetWorkBudget; 0 for its default).
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchServices.h"
#include "DrawingMeasure.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/Alg_RelReduction.h"
#include "layout/LayoutPhase.h"

#ifndef VELMOR_TEST_DATA
#define VELMOR_TEST_DATA "tests/data"
#endif

namespace
{
bool g_phases = false;
int64_t g_budget = 0;
int g_dotRuns = 0;  // when above 0, dot is timed again this many times, the cache aside
int g_runs = 1;     // times the compact layout is timed

struct Case {
    std::string name;
    MatrixGeneratorOptions options;
    std::string table;  // a table file instead of the generator
};

std::vector<Case> Suite(uint32_t seed)
{
    std::vector<Case> suite;
    auto generated = [&](const std::string& name, int32_t strata, auto&& shape) {
        Case c{name, {}, {}};
        c.options.strata = strata;
        c.options.seed = seed;
        shape(c.options);
        suite.push_back(c);
    };
    auto plain = [](MatrixGeneratorOptions&) {};
    generated("gen-300", 300, plain);
    generated("gen-1000", 1000, plain);
    generated("gen-5000", 5000, plain);
    generated("gen-20000", 20000, plain);
    generated("wide-phases", 4000, [](MatrixGeneratorOptions& o) { o.phaseWidth = 200; });
    generated("deep-narrow", 3000, [](MatrixGeneratorOptions& o) { o.phaseWidth = 3; });
    generated("long-cuts", 3000, [](MatrixGeneratorOptions& o) { o.cutShare = 0.5; });
    generated("natural", 3000, [](MatrixGeneratorOptions& o) { o.naturalShare = 0.08; });
    suite.push_back({"table-241", {}, VELMOR_TEST_DATA "/tables/excavation_relations.csv"});
    return suite;
}

// The case's diagram with its implied relations removed, as the import leaves it.
bool Prepare(const Case& c, CHarrisMatrixDoc& doc)
{
    if (c.table.empty()) {
        BuildDocument(GenerateMatrix(c.options), doc);
    } else {
        doc.OnNewDocument();
        if (!doc.ImportDiagram(c.table))
            return false;
    }
    Alg_RelReduction reduction(&doc);
    reduction.Run();
    doc.m_properties.m_bReduceRelations = 0;
    return true;
}

LevelDrawing DrawingOf(const CLayoutGraph& g)
{
    LevelDrawing d;
    d.gap = 1;  // one free grid position between two boxes
    for (std::size_t v = 0; v < g.strataCount; ++v)
        d.boxes.push_back({static_cast<double>(g.pos[v]), static_cast<double>(g.pos[v] + g.width[v])});
    for (std::size_t j = 0; j < g.rel.size(); ++j) {
        if (!g.routed[j])
            continue;
        LevelDrawing::Path p{g.level[static_cast<std::size_t>(g.relLater[j])], {}};
        p.x.push_back(g.Centre(g.relLater[j]));
        for (uint32_t k = g.routeBegin[j]; k < g.routeBegin[j + 1]; ++k)
            p.x.push_back(g.Centre(g.routeNode[k]));
        p.x.push_back(g.Centre(g.relEarlier[j]));
        d.paths.push_back(std::move(p));
    }
    return d;
}

struct Result {
    DrawingFigures f;
    double seconds = 0;     // the whole command: compute and write into the diagram
    double compute = 0;     // computing alone
    bool cached = false;    // dot's result came from the cache
    bool ok = false;
};

double Since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

Result RunCompact(CHarrisMatrixDoc& doc)
{
    Result r;
    Alg_CompactLayout layout(&doc);
    layout.SetWorkBudget(g_budget);
    HM_LayoutProgress progress(false);
    const auto t0 = std::chrono::steady_clock::now();
    if (!layout.Compute(progress))
        return r;
    r.compute = Since(t0);
    r.f = MeasureDrawing(DrawingOf(layout.GetGraph()));
    if (r.f.crossings != layout.GetCrossings())
        std::printf("  the compact layout counted %llu crossings, the measure %llu\n",
                    static_cast<unsigned long long>(layout.GetCrossings()),
                    static_cast<unsigned long long>(r.f.crossings));
    layout.Apply();
    r.seconds = Since(t0);
    if (g_phases)
        for (const auto& [name, seconds] : layout.GetTimes())
            std::printf("           %-18s %8.3f s\n", name, seconds);
    if (g_phases)
        std::printf("           placement pivots %lld%s, ordering work %lld\n",
                    static_cast<long long>(layout.GetPlacementPivots()),
                    layout.PlacementFinished() ? "" : " (stopped at its limit)",
                    static_cast<long long>(layout.GetOrderWork()));
    r.ok = true;
    return r;
}

std::string DotText(CHarrisMatrixDoc& doc)
{
    std::ostringstream out;
    WriteDocumentDot(doc, out);
    return out.str();
}

uint64_t Fnv(const std::string& text)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char ch : text)
        h = (h ^ ch) * 1099511628211ull;
    return h;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return in ? s.str() : std::string();
}

// Runs dot on a file, its plain output into `out`; the seconds it took, negative on a failure.
double TimeDot(const std::string& dot, const std::string& out, const std::string& log)
{
    const std::string cmd = "dot -Tplain " + dot + " > " + out + " 2> " + log;
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    return status == 0 ? Since(t0) : -1.0;
}

// dot's cost for a graph of one node: starting the process and reading its configuration, which
// bounds how much faster anything can be on small graphs.
double DotFixedCost(const std::string& cache)
{
    ::mkdir(cache.c_str(), 0755);
    const std::string base = cache + "/one-node";
    std::ofstream(base + ".dot") << "digraph { a }\n";
    double least = 1e9;
    for (int run = 0; run < 5; ++run) {
        const double s = TimeDot(base + ".dot", base + ".plain", base + ".log");
        if (s >= 0)
            least = std::min(least, s);
    }
    return least;
}

Result RunDot(CHarrisMatrixDoc& doc, const std::string& cache)
{
    Result r;
    const std::string text = DotText(doc);
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv(text)));
    const std::string base = cache + "/" + hash;
    std::string plain = ReadAll(base + ".plain");
    std::ifstream secondsIn(base + ".seconds");
    if (!plain.empty() && (secondsIn >> r.seconds) && g_dotRuns == 0) {
        r.cached = true;
    } else {
        ::mkdir(cache.c_str(), 0755);
        {
            std::ofstream out(base + ".dot", std::ios::binary);
            out << text;
        }
        // The fastest of the runs asked for: the load of the machine only ever adds time.
        double least = -1.0;
        for (int run = 0; run < std::max(1, g_dotRuns); ++run) {
            const double s = TimeDot(base + ".dot", base + ".part", base + ".log");
            if (s < 0) {
                std::fprintf(stderr, "dot failed, see %s.log\n", base.c_str());
                return r;
            }
            least = least < 0 ? s : std::min(least, s);
        }
        r.seconds = least;
        std::rename((base + ".part").c_str(), (base + ".plain").c_str());
        std::ofstream(base + ".seconds") << r.seconds << '\n';
        std::remove((base + ".dot").c_str());
        plain = ReadAll(base + ".plain");
    }
    r.compute = r.seconds;
    LevelDrawing d;
    std::string error;
    if (!ReadDotPlain(plain, d, error)) {
        std::fprintf(stderr, "dot's output %s.plain: %s\n", base.c_str(), error.c_str());
        return r;
    }
    r.f = MeasureDrawing(d);
    r.ok = true;
    return r;
}

void PrintFigures(const char* engine, const Result& r)
{
    std::printf("  %-8s %9llu %8.1f %10.1f %7lld %8lld %9.3f %9.3f%s\n", engine,
                static_cast<unsigned long long>(r.f.crossings), r.f.width, r.f.length,
                static_cast<long long>(r.f.levels), static_cast<long long>(r.f.bends), r.compute, r.seconds,
                r.cached ? "  (cached)" : "");
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> only;
    int32_t dotMax = 1 << 30;
    bool noDot = false;
    uint32_t seed = 11;
    std::string cache = std::string(argv[0]);
    cache = cache.substr(0, cache.find_last_of('/') + 1) + "dot-cache";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--only" && i + 1 < argc)
            only.push_back(argv[++i]);
        else if (a == "--dot-max" && i + 1 < argc)
            dotMax = std::atoi(argv[++i]);
        else if (a == "--phases")
            g_phases = true;
        else if (a == "--no-dot")
            noDot = true;
        else if (a == "--dot-cache" && i + 1 < argc)
            cache = argv[++i];
        else if (a == "--runs" && i + 1 < argc)
            g_runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--dot-runs" && i + 1 < argc)
            g_dotRuns = std::atoi(argv[++i]);
        else if (a == "--budget" && i + 1 < argc)
            g_budget = std::atoll(argv[++i]);
        else if (a == "--seed" && i + 1 < argc)
            seed = static_cast<uint32_t>(std::atol(argv[++i]));
        else {
            std::fprintf(stderr, "usage: compare_engines [--only NAME ...] [--dot-max STRATA] [--no-dot] "
                                 "[--dot-cache DIR] [--dot-runs N] [--runs N] [--budget WORK] [--seed N] [--phases]\n");
            return 2;
        }
    }
    QuietServices services;
    HM_SetUserServices(&services);
    struct Row {
        std::string name;
        std::size_t strata;
        Result compact, again, dot;
    };
    std::vector<Row> rows;
    std::printf("  %-8s %9s %8s %10s %7s %8s %9s %9s\n", "engine", "crossings", "width", "length", "levels", "bends",
                "compute-s", "total-s");
    for (const Case& c : Suite(seed)) {
        if (!only.empty() && std::find(only.begin(), only.end(), c.name) == only.end())
            continue;
        CHarrisMatrixDoc doc;
        if (!Prepare(c, doc)) {
            std::printf("%s: could not be read\n", c.name.c_str());
            return 1;
        }
        Row row{c.name, 0, {}, {}, {}};
        for (HMCObject* node : doc.m_nodeList)
            row.strata += dynamic_cast<HMCStratum*>(node) != nullptr;
        std::printf("%s: %zu strata, %zu relations\n", c.name.c_str(), row.strata, doc.m_relationList.GetCount());
        if (!noDot && static_cast<int64_t>(row.strata) <= dotMax) {
            row.dot = RunDot(doc, cache);
            if (row.dot.ok)
                PrintFigures("dot", row.dot);
        }
        // Timed on fresh copies of the case as often as asked, the fastest kept: the drawing is
        // the same every time.
        for (int run = 1; run < g_runs; ++run) {
            CHarrisMatrixDoc copy;
            Prepare(c, copy);
            const Result r = RunCompact(copy);
            if (r.ok && (!row.compact.ok || r.seconds < row.compact.seconds))
                row.compact = r;
        }
        const Result first = RunCompact(doc);
        if (!row.compact.ok || first.seconds < row.compact.seconds)
            row.compact = first;
        PrintFigures("compact", row.compact);
        row.again = RunCompact(doc);
        PrintFigures("again", row.again);
        std::fflush(stdout);
        rows.push_back(row);
    }
    // The table of the note: compact against dot, with the ratios and whether each goal is met
    // (crossings ≤ 0.9 × dot's, width and length ≤ dot's, ≥ 50 times as fast, again not worse).
    std::printf("\n| case | strata | compact: crossings / width / length / time | dot: crossings / width / length / "
                "time | ratio crossings / width / length / speed | again: crossings / width / length |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const Row& r : rows) {
        std::printf("| %s | %zu | %llu / %.0f / %.0f / %.2f s | ", r.name.c_str(), r.strata,
                    static_cast<unsigned long long>(r.compact.f.crossings), r.compact.f.width, r.compact.f.length,
                    r.compact.seconds);
        if (r.dot.ok) {
            const double dc = static_cast<double>(r.dot.f.crossings);
            std::printf("%llu / %.0f / %.0f / %.2f s | %.2f%s / %.2f%s / %.2f%s / %.0f×%s | ",
                        static_cast<unsigned long long>(r.dot.f.crossings), r.dot.f.width, r.dot.f.length,
                        r.dot.seconds, dc > 0 ? static_cast<double>(r.compact.f.crossings) / dc : 0.0,
                        static_cast<double>(r.compact.f.crossings) <= 0.9 * dc ? "" : "*",
                        r.compact.f.width / r.dot.f.width, r.compact.f.width <= r.dot.f.width ? "" : "*",
                        r.compact.f.length / r.dot.f.length, r.compact.f.length <= r.dot.f.length ? "" : "*",
                        r.dot.seconds / r.compact.seconds, r.dot.seconds >= 50 * r.compact.seconds ? "" : "*");
        } else {
            std::printf("– | – | ");
        }
        const bool worse = r.again.f.crossings > r.compact.f.crossings || r.again.f.width > r.compact.f.width + 1e-9 ||
                           r.again.f.length > r.compact.f.length + 1e-9;
        std::printf("%llu / %.0f / %.0f%s |\n", static_cast<unsigned long long>(r.again.f.crossings), r.again.f.width,
                    r.again.f.length, worse ? " *" : "");
    }
    std::printf("\n* a goal not met\n");
    if (!noDot)
        std::printf("dot's fixed cost (a graph of one node, fastest of 5): %.3f s\n", DotFixedCost(cache));
    return 0;
}
