// SPDX-License-Identifier: GPL-3.0-or-later
// Times the routing track assignment on a synthetic diagram: 20,000 strata on 200 levels and
// 40,000 relations routed through dummies on every level they span.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

int main()
{
    const int levels = 200;
    const int perLevel = 100;
    CHarrisMatrixDoc doc;
    doc.m_nLevels = levels;
    doc.m_nPositions = 100000;
    doc.m_levelTracks.assign(levels, 0);
    std::mt19937 rng(7);

    // Strata at even spacing, dummies appended after them per level: positions only matter for
    // the sweep, so overlapping is harmless here.
    std::vector<std::vector<HMCObject*>> strata(levels);
    for (int l = 0; l < levels; ++l)
        for (int i = 0; i < perLevel; ++i) {
            auto* s = new HMCStratum(l, 1 + i * 12);
            s->SetLabel("1234", 0);
            s->m_listPos = doc.m_nodeList.AddTail(s);
            strata[l].push_back(s);
        }
    std::size_t segments = 0;
    for (int r = 0; r < 2 * levels * perLevel; ++r) {
        int upper = static_cast<int>(rng() % (levels - 1));
        int span = 1 + static_cast<int>(rng() % 8);
        int lower = std::min(levels - 1, upper + span);
        HMCObject* prev = strata[upper][rng() % perLevel];
        for (int l = upper + 1; l <= lower; ++l) {
            HMCObject* next = l == lower ? strata[l][rng() % perLevel]
                                         : new HMCDummy(l, static_cast<int32_t>(rng() % (perLevel * 12)));
            if (l != lower)
                next->m_listPos = doc.m_nodeList.AddTail(next);
            auto* seg = new HMCSubRelation(prev, next);
            seg->m_listPos = doc.m_segmentList.AddTail(seg);
            ++segments;
            prev = next;
        }
    }

    using clock = std::chrono::steady_clock;
    // Processor time as well as wall time: the machines these run on are often shared.
    auto cpuMs = [](std::clock_t a, std::clock_t b) { return 1000.0 * double(b - a) / CLOCKS_PER_SEC; };
    auto t0 = clock::now();
    std::clock_t c0 = std::clock();
    const int runs = 5;
    for (int i = 0; i < runs; ++i)
        doc.UpdateRouting(-1);
    auto t1 = clock::now();
    std::clock_t c1 = std::clock();
    for (int l = 90; l < 100; ++l)
        doc.UpdateRouting(l);
    auto t2 = clock::now();
    std::clock_t c2 = std::clock();
    uint32_t maxTracks = 0;
    for (uint32_t t : doc.m_levelTracks)
        maxTracks = std::max(maxTracks, t);
    std::printf("segments %zu, nodes %zu, most tracks in one gap %u\n", segments, doc.m_nodeList.GetCount(),
                maxTracks);
    std::printf("UpdateRouting(-1): %.1f ms per call (%.1f ms processor time)\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count() / runs, cpuMs(c0, c1) / runs);
    std::printf("UpdateRouting(level) x10: %.1f ms in total (%.1f ms processor time)\n",
                std::chrono::duration<double, std::milli>(t2 - t1).count(), cpuMs(c1, c2));
    return 0;
}
