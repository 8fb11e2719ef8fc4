// SPDX-License-Identifier: GPL-3.0-or-later
// Generate against Generate Compact and, where asked, the `dot` program, on the same reduced
// graph: levels, dummies, crossings, time and peak memory.
//   bench_compact [STRATA ...] [--seed N] [--dot] [--dot-max N]
// Every case starts from the generator's matrix with the list import's relation reduction done
// first. --dot also runs `nice dot -Tplain -v` on that reduced graph for sizes up to --dot-max
// (default 5000); its levels and dummies come from the node ranks it prints, its crossings
// from its own count. Each case runs in a child process so that its peak memory is its own.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchMeasure.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "layout/Alg_CompactLayout.h"
#include "layout/Alg_RelReduction.h"

namespace
{
uint32_t g_seed = 11;

// The generator's matrix with its implied relations removed, as the list import leaves it.
void Prepare(int32_t strata, CHarrisMatrixDoc& doc)
{
    MatrixGeneratorOptions options;
    options.strata = strata;
    options.seed = g_seed;
    BuildDocument(GenerateMatrix(options), doc);
    Alg_RelReduction reduction(&doc);
    reduction.Run();
    doc.m_properties.m_bReduceRelations = 0;
}

void Row(int32_t strata, const char* what, long levels, long dummies, unsigned long long crossings, double seconds,
         double cpu, double mib)
{
    std::printf("%6d %-14s %7ld %9ld %10llu %9.3f %9.3f %9.1f\n", strata, what, levels, dummies, crossings, seconds,
                cpu, mib);
    std::fflush(stdout);
}

void RunOurs(int32_t strata, int style)
{
    CHarrisMatrixDoc doc;
    Prepare(strata, doc);
    if (style == 1) {
        doc.m_properties.m_nMinStrataPerLevel = 100;
        doc.m_properties.m_nMaxStrataPerLevel = 400;
    }
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = CpuSeconds();
    std::vector<Alg_CompactLayout::PhaseTime> times;
    if (style == 2) {
        Alg_CompactLayout layout(&doc);
        layout.Run();
        times = layout.GetTimes();
    } else {
        doc.GenerateDrawing();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = CpuSeconds() - c0;
    long dummies = 0, levels = 0;
    for (HMCObject* node : doc.m_nodeList) {
        dummies += dynamic_cast<HMCDummy*>(node) != nullptr;
        levels = std::max<long>(levels, node->m_nLevel + 1);
    }
    unsigned long long crossings = 0;
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        crossings += doc.CountCrossings(i);
    static const char* names[] = {"generate", "generate-wide", "compact"};
    Row(strata, names[style], levels, dummies, crossings, seconds, cpu, PeakKiB() / 1024.0);
    for (const auto& [name, s] : times)
        std::printf("        %-10s %8.3f s\n", name, s);
    std::fflush(stdout);
}

void RunDot(int32_t strata)
{
    CHarrisMatrixDoc doc;
    Prepare(strata, doc);
    const std::string base = "/tmp/bench_compact_" + std::to_string(::getpid());
    {
        std::ofstream out(base + ".dot");
        WriteDocumentDot(doc, out);
    }
    const std::string cmd = "nice dot -v -Tplain " + base + ".dot > " + base + ".plain 2> " + base + ".log";
    const auto t0 = std::chrono::steady_clock::now();
    const int status = std::system(cmd.c_str());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    if (status != 0) {
        std::printf("%6d %-14s failed\n", strata, "dot");
        return;
    }
    // Ranks from the nodes' heights; dummies from the ranks each edge spans.
    std::ifstream plain(base + ".plain");
    std::string line;
    std::map<std::string, double> y;
    std::vector<std::pair<std::string, std::string>> edges;
    while (std::getline(plain, line)) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        if (kind == "node") {
            std::string name;
            double x = 0, yy = 0;
            in >> name >> x >> yy;
            y[name] = yy;
        } else if (kind == "edge") {
            std::string a, b;
            in >> a >> b;
            edges.push_back({a, b});
        }
    }
    std::vector<double> heights;
    for (const auto& [name, yy] : y)
        heights.push_back(std::round(yy * 1000.0));
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    auto rank = [&](const std::string& n) {
        return static_cast<long>(std::lower_bound(heights.begin(), heights.end(), std::round(y[n] * 1000.0)) -
                                 heights.begin());
    };
    long dummies = 0;
    for (const auto& [a, b] : edges)
        dummies += std::labs(rank(a) - rank(b)) - 1;
    // dot's own count of the crossings of its final order.
    std::ifstream log(base + ".log");
    unsigned long long crossings = 0;
    while (std::getline(log, line)) {
        const auto at = line.find("mincross");
        unsigned long long c = 0;
        char name[256];
        if (at != std::string::npos &&
            std::sscanf(line.c_str() + at, "mincross %255[^:]: %llu crossings", name, &c) == 2)
            crossings = c;
    }
    const double cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    Row(strata, "dot", static_cast<long>(heights.size()), dummies, crossings, seconds, cpu, usage.ru_maxrss / 1024.0);
    std::remove((base + ".dot").c_str());
    std::remove((base + ".plain").c_str());
    std::remove((base + ".log").c_str());
}
}  // namespace

int main(int argc, char** argv)
{
    std::vector<int32_t> sizes;
    bool dot = false;
    int32_t dotMax = 5000;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--seed" && i + 1 < argc)
            g_seed = static_cast<uint32_t>(std::atol(argv[++i]));
        else if (a == "--dot")
            dot = true;
        else if (a == "--dot-max" && i + 1 < argc)
            dotMax = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(a.c_str()));
    }
    if (sizes.empty())
        sizes = {1000, 5000, 20000};
    std::printf("%6s %-14s %7s %9s %10s %9s %9s %9s\n", "strata", "layout", "levels", "dummies", "crossings", "seconds",
                "cpu-s", "peak-MiB");
    for (int32_t n : sizes) {
        // The classic layout at 20,000 strata is not part of the comparison.
        for (int style = 0; style < 4; ++style) {
            if ((style < 2 && n > dotMax) || (style == 3 && (!dot || n > dotMax)))
                continue;
            std::fflush(stdout);
            const pid_t pid = fork();
            if (pid == 0) {
                if (style == 3)
                    RunDot(n);
                else
                    RunOurs(n, style);
                _exit(0);
            }
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    return 0;
}
