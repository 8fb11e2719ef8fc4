// SPDX-License-Identifier: GPL-3.0-or-later
// Times saving and loading a large diagram: 100,000 strata on 1,000 levels, 150,000 relations
// routed through a dummy on every level they span, and 1,000 contemporary groups. The document
// is built object by object with every link, list order and spacing rule of a real diagram.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <random>
#include <set>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Wall time and the process's CPU time of one step: on a busy shared machine the CPU time is the
// steadier figure.
struct Timing {
    // Start values far above any real measurement, so the first call to Measure replaces both.
    double wall = 1e18;
    double cpu = 1e18;
    template <class F>
    void Measure(F step)
    {
        // The CPU readings sit inside the wall readings, so the wall figure also covers the two
        // clock() calls. The minima are kept separately, so after several runs wall and cpu may
        // come from different ones.
        auto w0 = Clock::now();
        std::clock_t c0 = std::clock();
        step();
        std::clock_t c1 = std::clock();
        auto w1 = Clock::now();
        wall = std::min(wall, Ms(w0, w1));
        cpu = std::min(cpu, 1000.0 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC);
    }
};

// Needs at least two levels, because the upper level is drawn modulo levels - 1, and no more
// relations than there are distinct pairs within reach, or the drawing loop would not end.
void Build(CHarrisMatrixDoc& doc, int levels, int perLevel, int relations)
{
    // The fixed seed repeats the same draws on every run, so timings of two runs compare the same
    // diagram.
    std::mt19937 rng(11);
    std::vector<std::vector<HMCObject*>> onLevel(levels);
    std::vector<std::vector<HMCStratum*>> strata(levels);
    for (int l = 0; l < levels; ++l)
        for (int i = 0; i < perLevel; ++i) {
            auto* s = new HMCStratum(l, 0);
            s->SetLabel(std::to_string(l * perLevel + i), 0);
            s->SetComment("layer " + std::to_string(i), 0);
            strata[l].push_back(s);
            onLevel[l].push_back(s);
        }
    std::set<std::pair<HMCStratum*, HMCStratum*>> joined;
    for (int made = 0; made < relations;) {
        int upper = static_cast<int>(rng() % (levels - 1));
        // Spans one to three levels, cut off at the last one: with 1000 levels, upper 997 and a
        // draw of 2 give 1000, which becomes 999.
        int lower = std::min(levels - 1, upper + 1 + static_cast<int>(rng() % 3));
        HMCStratum* later = strata[upper][rng() % perLevel];
        HMCStratum* earlier = strata[lower][rng() % perLevel];
        // A repeated pair leaves made unchanged, so the loop draws again and the requested number
        // is still reached.
        if (!joined.insert({later, earlier}).second)
            continue;  // at most one relation between two strata
        auto* rel = new HMCRelation(later, earlier);
        later->m_earlierRelations.push_back(rel);
        earlier->m_laterRelations.push_back(rel);
        HMCObject* prev = later;
        // Builds the chain from the top down. From level 4 to level 7 it makes dummies on 5 and 6
        // and the segments 4-5, 5-6 and 6-7, so a relation has one segment more than it has
        // dummies.
        for (int l = upper + 1; l <= lower; ++l) {
            HMCObject* next = earlier;
            if (l < lower) {
                auto* d = new HMCDummy(l, 0);
                onLevel[l].push_back(d);
                rel->m_dummies.push_back(d);
                next = d;
            }
            auto* seg = new HMCSubRelation(prev, next);
            seg->m_relations.push_back(rel);
            seg->m_nTrack = static_cast<int32_t>(rng() % 4);
            seg->m_listPos = doc.m_segmentList.AddTail(seg);
            rel->m_segments.push_back(seg);
            // A dummy is the lower end of one segment and the upper end of the next, so it
            // collects two, the upper first. Strata fail the cast and are skipped.
            for (HMCObject* end : {prev, next})
                if (auto* d = dynamic_cast<HMCDummy*>(end))
                    d->m_segments.push_back(seg);
            prev = next;
        }
        rel->m_listPos = doc.m_relationList.AddTail(rel);
        ++made;
    }
    // Shuffle each level, then place its nodes left to right with one free position between.
    int32_t widest = 0;
    // Nodes join the document's list only here, after the shuffle, so the list runs level by level
    // and from left to right.
    for (int l = 0; l < levels; ++l) {
        std::shuffle(onLevel[l].begin(), onLevel[l].end(), rng);
        int32_t x = 1;
        for (HMCObject* node : onLevel[l]) {
            node->m_nPosition = x;
            // Leaves one to three free positions: a node of width 10 at position 1 puts the next
            // at 12, 13 or 14.
            x += node->GetWidth() + 1 + static_cast<int32_t>(rng() % 3);
            node->m_listPos = doc.m_nodeList.AddTail(node);
        }
        widest = std::max(widest, x);
    }
    for (int g = 0; g < 1000; ++g) {
        auto* group = new HMCConRelation;
        group->m_strName = doc.NextGroupName();
        for (int k = 0; k < 2; ++k) {
            // Steps to the next pair of columns once every level has been used, so no stratum
            // lands in two groups. With 400 levels, group 400 would take strata 2 and 3 of level
            // 0.
            HMCStratum* s = strata[g % levels][(g / levels) * 2 + k];
            group->m_members.AddTail(s);
            s->m_pConRelation = group;
        }
        group->m_listPos = doc.m_groupList.AddTail(group);
    }
    doc.m_nLevels = levels;
    doc.m_nPositions = widest + 50;
    doc.m_levelHeights.assign(levels, 2);
    // Four tracks match the segment tracks drawn above, which run from 0 to 3.
    doc.m_levelTracks.assign(levels, 4);
    doc.RebuildLevelIndex();
}
}  // namespace

int main()
{
    auto t0 = Clock::now();
    CHarrisMatrixDoc doc;
    // 1000 levels of 100 strata give the 100,000 that the next printout subtracts to get the
    // dummies, so the two must change together.
    Build(doc, 1000, 100, 150000);
    auto t1 = Clock::now();
    std::printf("built: %zu nodes (%zu dummies), %zu relations, %zu segments, %zu groups in %.0f ms\n",
                doc.m_nodeList.GetCount(), doc.m_nodeList.GetCount() - 100000, doc.m_relationList.GetCount(),
                doc.m_segmentList.GetCount(), doc.m_groupList.GetCount(), Ms(t0, t1));

    const int runs = 3;
    std::vector<uint8_t> bytes;
    Timing saveMem, loadMem, saveFile, loadFile;
    // The process id keeps benchmarks running at the same time from sharing a file.
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("bench_file_" + std::to_string(::getpid()) + ".hm");
    for (int i = 0; i < runs; ++i) {
        saveMem.Measure([&] { bytes = doc.SaveToMemory(); });
        {
            // A fresh document for each load, destroyed outside the measured step so that its
            // teardown is not counted.
            CHarrisMatrixDoc loaded;
            loadMem.Measure([&] { loaded.LoadFromMemory(bytes.data(), bytes.size()); });
        }
        saveFile.Measure([&] { doc.OnSaveDocument(path); });
        CHarrisMatrixDoc opened;
        loadFile.Measure([&] { opened.OnOpenDocument(path); });
        // Runs outside the timed steps. The cheap node count comes first; only if it agrees is the
        // reopened document saved again and compared byte by byte with the original's bytes.
        if (opened.m_nodeList.GetCount() != doc.m_nodeList.GetCount() || opened.SaveToMemory() != bytes) {
            std::printf("round trip differs\n");
            return 1;
        }
    }
    std::filesystem::remove(path);
    std::printf("file size %.1f MB; best of %d runs (wall / CPU):\n", bytes.size() / 1e6, runs);
    std::printf("  save to memory   %7.1f / %7.1f ms\n", saveMem.wall, saveMem.cpu);
    std::printf("  load from memory %7.1f / %7.1f ms\n", loadMem.wall, loadMem.cpu);
    std::printf("  save to file     %7.1f / %7.1f ms\n", saveFile.wall, saveFile.cpu);
    std::printf("  open from file   %7.1f / %7.1f ms\n", loadFile.wall, loadFile.cpu);
    return 0;
}
