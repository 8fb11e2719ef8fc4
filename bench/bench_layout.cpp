// SPDX-License-Identifier: GPL-3.0-or-later
// Generate on synthetic matrices: time, peak memory, levels, dummies and crossings.
// Each case runs in a child process so that its peak memory is its own.
//   bench_layout [STRATA ...] [--wide|--default] [--phases] [--count] [--seed N] [--twice]
//                [--merge] [--reduce] [--dump PREFIX] [--dot FILE] [--list FILE]
// --phases times the steps one by one; --count assigns levels only and tells how many dummies
// routing would make; --seed generates with another seed; --twice times a second Generate of
// the same document; --merge and --reduce turn those steps on; --dump writes the result of each
// case for comparing two builds. `seconds` is elapsed time, `cpu-s` the processor time of all
// threads, `faults` the minor page faults of Generate; under each case, the layout's own steps
// with all three.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_Sugiyama.h"
#include "layout/Generate.h"

namespace {
// The steps of Generate one by one, timed, for finding where the time goes.
void RunPhases(CHarrisMatrixDoc& doc)
{
    auto t = std::chrono::steady_clock::now();
    double c = CpuSeconds();
    auto lap = [&](const char* what) {
        auto now = std::chrono::steady_clock::now();
        double cpu = CpuSeconds();
        std::printf("  %-18s %8.3f s  cpu %8.3f s  peak %8.1f MiB\n", what,
                    std::chrono::duration<double>(now - t).count(), cpu - c, PeakKiB() / 1024.0);
        t = now;
        c = cpu;
    };
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
    // The steps inside crossing reduction and placement, without building and writing back
    // the working copy.
    std::vector<HM_LayoutStepTime> steps;
    Alg_SugiyamaOptions options;
    options.onStep = [&steps](const HM_LayoutStepTime& step) { steps.push_back(step); };
    auto inner = [&steps]() {
        for (const HM_LayoutStepTime& step : steps)
            std::printf("    of which %-13s %13s cpu %8.3f s\n", step.name, "", step.seconds);
        steps.clear();
    };
    Alg_Sugiyama alg(&doc, options);
    alg.CollectStrata();
    alg.AssignLevels();
    lap("levels");
    alg.RouteRelations();
    lap("routing");
    inner();
    alg.ReduceCrossings();
    lap("crossings");
    inner();
    std::printf("    crossings after each pass:");
    for (uint32_t total : alg.GetPassTotals())
        std::printf(" %u", total);
    std::printf("\n");
    alg.PlaceHorizontally();
    lap("placement");
    inner();
    for (int32_t i = 0; i < doc.m_nLevels; ++i)
        doc.MeasureLevelCrowding(i);
    lap("crowding");
    doc.m_bAutoRoute = 1;
    doc.UpdateRouting(-1);
    lap("tracks");
}

bool g_phases = false;
// Where to write every node's level, position and angle and every segment's ends and track
// after Generate, for comparing two builds on the same matrix.
std::string g_dump;
bool g_countOnly = false;
bool g_merge = false, g_reduce = false;
// Generate once before the timed run, so that the timed one first clears every route.
bool g_twice = false;

uint32_t g_seed = 1;

// The generated matrix of `strata` strata as a document with the settings of the case.
void Prepare(int32_t strata, bool wide, CHarrisMatrixDoc& doc)
{
    MatrixGeneratorOptions options;
    options.strata = strata;
    options.seed = g_seed;
    BuildDocument(GenerateMatrix(options), doc);
    if (wide) {
        doc.m_properties.m_nMinStrataPerLevel = 20;
        doc.m_properties.m_nMaxStrataPerLevel = 400;
    }
    doc.m_properties.m_bMergeRelations = g_merge;
    doc.m_properties.m_bReduceRelations = g_reduce;
}

// Levels only, and the dummies that routing would make: one per level crossed.
void CountCase(int32_t strata, bool wide)
{
    CHarrisMatrixDoc doc;
    Prepare(strata, wide, doc);
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
    Alg_Sugiyama alg(&doc);
    alg.CollectStrata();
    alg.AssignLevels();
    uint64_t dummies = 0;
    int32_t levels = 0;
    for (HMCRelation* r : doc.m_relationList) {
        dummies += static_cast<uint64_t>(std::abs(r->m_pEarlier->m_nLevel - r->m_pLater->m_nLevel) - 1);
        levels = std::max({levels, r->m_pEarlier->m_nLevel + 1, r->m_pLater->m_nLevel + 1});
    }
    std::printf("%6d %-7s %7zu levels %d, dummies %llu\n", strata, wide ? "wide" : "default",
                doc.m_relationList.GetCount(), levels, static_cast<unsigned long long>(dummies));
    std::fflush(stdout);
}

void RunCase(int32_t strata, bool wide)
{
    CHarrisMatrixDoc doc;
    Prepare(strata, wide, doc);
    if (g_twice)
        doc.GenerateDrawing();
    long before = PeakKiB();
    const long faults0 = MinorFaults();
    const double c0 = CpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    std::vector<HM_LayoutStepTime> steps;
    if (g_phases) {
        RunPhases(doc);
    } else {
        Alg_SugiyamaOptions options;
        options.onStep = [&steps](const HM_LayoutStepTime& step) { steps.push_back(step); };
        HM_GenerateDrawing(doc, options);
    }
    auto t1 = std::chrono::steady_clock::now();
    const double cpu = CpuSeconds() - c0;
    const long faults = MinorFaults() - faults0;
    long after = PeakKiB();
    std::size_t dummies = 0, nodes = doc.m_nodeList.GetCount();
    int32_t levels = 0;
    for (HMCObject* node : doc.m_nodeList) {
        if (dynamic_cast<HMCDummy*>(node))
            ++dummies;
        levels = std::max(levels, node->m_nLevel + 1);
    }
    uint64_t crossings = 0;
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        crossings += doc.CountCrossings(i);
    std::size_t segments = doc.m_segmentList.GetCount();
    if (!g_dump.empty()) {
        std::ofstream out(g_dump + "." + std::to_string(strata) + (wide ? ".wide" : ".default"));
        for (HMCObject* node : doc.m_nodeList)
            out << node->GetRuntimeClass()->m_lpszClassName << ' ' << node->m_nLevel << ' ' << node->m_nPosition
                << ' ' << node->m_fAngle << '\n';
        for (HMCSubRelation* seg : doc.m_segmentList)
            out << seg->m_pFrom->m_nLevel << ' ' << seg->m_pFrom->m_nPosition << ' ' << seg->m_pTo->m_nLevel << ' '
                << seg->m_pTo->m_nPosition << ' ' << seg->GetTrack() << ' ' << seg->m_relations.size() << '\n';
        for (int32_t i = 0; i < doc.m_nLevels; ++i)
            out << doc.m_levelHeights[i] << ' ';
        out << '\n' << crossings << '\n';
    }
    double seconds = std::chrono::duration<double>(t1 - t0).count();
    double perItem = static_cast<double>(after - before) * 1024.0 / static_cast<double>(nodes + segments);
    std::printf("%6d %-7s %7zu %9.3f %9.3f %9.1f %9.1f %9ld %7d %9zu %9zu %12llu %8.0f\n", strata,
                wide ? "wide" : "default", doc.m_relationList.GetCount(), seconds, cpu, before / 1024.0, after / 1024.0,
                faults, levels, dummies, segments, static_cast<unsigned long long>(crossings), perItem);
    // The steps of the layout proper, and what Generate spends around them.
    double inSteps = 0.0, inStepsWall = 0.0;
    for (const auto& [name, seconds, wall, faults] : steps) {
        std::printf("    %-13s wall %7.3f s  cpu %7.3f s  page faults %7ld\n", name, wall, seconds, faults);
        inSteps += seconds;
        inStepsWall += wall;
    }
    if (!steps.empty())
        std::printf("    %-13s wall %7.3f s  cpu %7.3f s\n", "rest", seconds - inStepsWall, cpu - inSteps);
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<int32_t> sizes;
    bool onlyWide = false, onlyDefault = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--dot" || a == "--list") && i + 2 < argc + 1 && i + 1 < argc) {
            // Writes the matrix of the following size for an outside comparison, then stops.
            std::string file = argv[++i];
            MatrixGeneratorOptions options;
            options.strata = i + 1 < argc ? std::atoi(argv[i + 1]) : 1000;
            SyntheticMatrix m = GenerateMatrix(options);
            std::ofstream out(file, std::ios::binary);
            if (a == "--dot")
                WriteDotFile(m, out);
            else
                WriteListFile(m, out);
            return out ? 0 : 1;
        } else if (a == "--phases") {
            g_phases = true;
        } else if (a == "--dump" && i + 1 < argc) {
            g_dump = argv[++i];
        } else if (a == "--merge") {
            g_merge = true;
        } else if (a == "--reduce") {
            g_reduce = true;
        } else if (a == "--seed" && i + 1 < argc) {
            g_seed = static_cast<uint32_t>(std::atol(argv[++i]));
        } else if (a == "--twice") {
            g_twice = true;
        } else if (a == "--count") {
            g_countOnly = true;
        } else if (a == "--wide") {
            onlyWide = true;
        } else if (a == "--default") {
            onlyDefault = true;
        } else {
            sizes.push_back(std::atoi(a.c_str()));
        }
    }
    if (sizes.empty())
        sizes = {1000, 5000, 20000};
    std::printf("%6s %-7s %7s %9s %9s %9s %9s %9s %7s %9s %9s %12s %8s\n", "strata", "rule", "rels", "seconds", "cpu-s",
                "MiB-in", "MiB-peak", "faults", "levels", "dummies", "segments", "crossings", "B/item");
    for (int32_t n : sizes)
        for (int wide = 0; wide < 2; ++wide) {
            if ((wide && onlyDefault) || (!wide && onlyWide))
                continue;
            std::fflush(stdout);
            pid_t pid = fork();
            if (pid == 0) {
                if (g_countOnly)
                    CountCase(n, wide != 0);
                else
                    RunCase(n, wide != 0);
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                std::printf("%6d %-7s failed\n", n, wide ? "wide" : "default");
        }
    return 0;
}
