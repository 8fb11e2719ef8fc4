// SPDX-License-Identifier: GPL-3.0-or-later
// Generate and Generate Compact with phase bands against the same diagram without phases:
//   bench_phases [STRATA] [PHASES] [--seed N]
// The generator's matrix (20,000 strata by default) gets PHASES phases (40 by default) that
// agree with its relations; each row is one layout of a fresh copy: levels, time, and whether
// every phase lies above the next. Each row runs in a child process of its own, so that no row
// inherits the memory another one warmed up.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"

namespace {
// Every stratum of each phase above every stratum of the next.
bool BandsHold(const CHarrisMatrixDoc& doc)
{
    std::vector<int32_t> highest(doc.m_phases.size(), INT32_MAX), lowest(doc.m_phases.size(), -1);
    for (const HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<const HMCStratum*>(node); s && doc.PhaseIndexOf(s) >= 0) {
            const auto p = static_cast<std::size_t>(doc.PhaseIndexOf(s));
            highest[p] = std::min(highest[p], s->m_nLevel);
            lowest[p] = std::max(lowest[p], s->m_nLevel);
        }
    int32_t above = -1;
    for (std::size_t p = 0; p < lowest.size(); ++p) {
        if (lowest[p] < 0)
            continue;
        if (highest[p] <= above)
            return false;
        above = lowest[p];
    }
    return true;
}
}  // namespace

int main(int argc, char** argv)
{
    int32_t strata = 20000, phases = 40;
    uint32_t seed = 1;
    std::vector<int32_t> numbers;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<uint32_t>(std::atoi(argv[++i]));
        else
            numbers.push_back(std::atoi(argv[i]));
    }
    if (!numbers.empty())
        strata = numbers[0];
    if (numbers.size() > 1)
        phases = numbers[1];
    MatrixGeneratorOptions options;
    options.strata = strata;
    options.seed = seed;
    const SyntheticMatrix matrix = GenerateMatrix(options);
    std::printf("%-8s %-8s %-7s %8s %9s %s\n", "strata", "style", "phases", "levels", "seconds", "bands hold");
    for (bool compact : {false, true})
        for (int32_t count : {0, phases}) {
            std::fflush(stdout);
            const pid_t child = fork();
            if (child > 0) {
                int status = 0;
                waitpid(child, &status, 0);
                continue;
            }
            CHarrisMatrixDoc doc;
            BuildDocument(matrix, doc);
            if (count)
                AssignDocumentPhases(matrix, doc, count);
            const auto start = std::chrono::steady_clock::now();
            const bool done = compact ? doc.GenerateCompactDrawing() : doc.GenerateDrawing();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            std::printf("%-8d %-8s %-7d %8d %9.3f %s\n", strata, compact ? "compact" : "classic", count,
                        doc.GetContentExtent().second - 5, seconds,
                        !done ? "failed" : count ? (BandsHold(doc) ? "yes" : "NO") : "-");
            std::fflush(stdout);
            _exit(0);
        }
    return 0;
}
