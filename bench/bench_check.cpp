// SPDX-License-Identifier: GPL-3.0-or-later
// The record check of the generator's matrix:
//   bench_check [STRATA] [--seed N] [--repeat N] [--classic]
// The matrix (20,000 strata and about 35,000 relations by default: more recorded redundant
// relations than the generator's default) is laid out with Generate Compact first, so the
// levels mean what they mean in a real diagram (--classic: with Generate, which leaves millions of
// dummies in the node list that the check has to pass over); each row then times the whole check (the
// relations read into the check's graph and every rule) or one rule on its own, the best of the
// repeats. Memory: the most the check held at once, counted by this program's operator new.
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <typeinfo>
#include <vector>

#include "BenchMeasure.h"
#include "MatrixGenerator.h"
#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"

namespace {
std::size_t g_live = 0, g_peak = 0;
}  // namespace

void* operator new(std::size_t size)
{
    void* p = std::malloc(size ? size : 1);
    if (!p)
        throw std::bad_alloc();
    g_live += malloc_usable_size(p);
    g_peak = std::max(g_peak, g_live);
    return p;
}
void operator delete(void* p) noexcept
{
    if (p)
        g_live -= malloc_usable_size(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace {
double Seconds(const std::chrono::steady_clock::time_point& start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The best of `repeat` runs of the check with these rules, and the number of findings.
std::pair<double, std::size_t> Time(const CHarrisMatrixDoc& doc, const HM_CheckOptions& options, int repeat)
{
    double best = 1e9;
    std::size_t findings = 0;
    for (int i = 0; i < repeat; ++i) {
        const auto start = std::chrono::steady_clock::now();
        findings = HM_CheckRecord(doc, options).size();
        best = std::min(best, Seconds(start));
    }
    return {best, findings};
}
}  // namespace

int main(int argc, char** argv)
{
    int32_t strata = 20000;
    uint32_t seed = 1;
    int repeat = 5;
    bool classic = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--seed") && i + 1 < argc)
            seed = static_cast<uint32_t>(std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--classic"))
            classic = true;
        else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::max(1, std::atoi(argv[++i]));
        else
            strata = std::atoi(argv[i]);
    }
    MatrixGeneratorOptions options;
    options.strata = strata;
    options.seed = seed;
    options.redundantShare = 0.12;
    const SyntheticMatrix matrix = GenerateMatrix(options);
    CHarrisMatrixDoc doc;
    BuildDocument(matrix, doc);
    if (!(classic ? doc.GenerateDrawing() : doc.GenerateCompactDrawing())) {
        std::fprintf(stderr, "bench_check: the layout failed\n");
        return 1;
    }
    std::size_t groups = doc.m_groupList.GetCount(), sets = 0;
    for (const HMCObject* node : doc.m_nodeList)
        sets += dynamic_cast<const HMCComposite*>(node) ? 1 : 0;
    std::printf("%zu units (%zu equal sets), %zu relations, %zu contemporary groups, %d levels\n",
                doc.m_nodeList.GetCount() - [&] {
                    std::size_t dummies = 0;
                    for (const HMCObject* node : doc.m_nodeList)
                        dummies += typeid(*node) == typeid(HMCDummy) ? 1 : 0;
                    return dummies;
                }(),
                sets, doc.m_relationList.GetCount(), groups, doc.GetContentExtent().second - 5);

    const std::size_t before = g_live;
    g_peak = g_live;
    const auto [all, found] = Time(doc, {}, repeat);
    const std::size_t held = g_peak - before;
    std::printf("%-14s %9s %9s\n", "rules", "seconds", "findings");
    std::printf("%-14s %9.4f %9zu\n", "all", all, found);
    for (const auto& rule : HM_RecordCheckRules()) {
        HM_CheckOptions one;
        for (const auto& other : HM_RecordCheckRules())
            if (other != rule)
                one.disabled.insert(other->GetName());
        const auto [seconds, count] = Time(doc, one, repeat);
        std::printf("%-14s %9.4f %9zu\n", rule->GetName(), seconds, count);
    }
    std::printf("memory: at most %.1f MiB held by the check; the process peaked at %ld MiB (the layout)\n",
                static_cast<double>(held) / (1024.0 * 1024.0), PeakKiB() / 1024);
    return 0;
}
