// SPDX-License-Identifier: GPL-3.0-or-later
// Editing at scale: creates strata and relations through the document's operations with undo
// recording on, undoes all of it and redoes all of it. Prints the processor time and the wall
// time of each phase.
//   bench_editing [strata] [relations] [routing 0|1]
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <random>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"

namespace {
// Processor time and wall time: the machines these run on are shared, so wall time alone says
// little.
struct Clock {
    std::clock_t cpu;
    std::chrono::steady_clock::time_point wall;
    static Clock now() { return {std::clock(), std::chrono::steady_clock::now()}; }
};
struct Elapsed {
    double cpu;
    double wall;
};
Elapsed Since(const Clock& t)
{
    return {static_cast<double>(std::clock() - t.cpu) / CLOCKS_PER_SEC,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t.wall).count()};
}
void Report(const char* what, Elapsed e, std::size_t count, const char* unit)
{
    double n = static_cast<double>(std::max<std::size_t>(count, 1));
    std::printf("%-18s cpu %8.3f s (%7.1f us %s), wall %8.3f s (%7.1f us)\n", what, e.cpu, 1e6 * e.cpu / n, unit,
                e.wall, 1e6 * e.wall / n);
}
}  // namespace

int main(int argc, char** argv)
{
    const int strata = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int relations = argc > 2 ? std::atoi(argv[2]) : 35000;
    const bool routing = argc > 3 ? std::atoi(argv[3]) != 0 : true;
    const int perLevel = 200;
    const int levels = (strata + perLevel - 1) / perLevel;

    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    doc.m_bAutoRoute = routing ? 1 : 0;
    std::printf("strata %d, relations %d, %d stratum levels, routing tracks per edit %s\n", strata, relations,
                levels, routing ? "on" : "off");

    // Strata on the even levels, 20 positions apart; relations join neighbouring stratum levels
    // (later above, earlier below), so each one runs through one dummy on the odd level between.
    std::vector<std::vector<HMCStratum*>> byLevel(static_cast<std::size_t>(levels));
    auto t = Clock::now();
    for (int i = 0; i < strata; ++i) {
        CreateStratumRequest rq;
        rq.nLevel = 2 * (i / perLevel);
        rq.nPosition = 1 + 20 * (i % perLevel);
        rq.nFlags = CSR_LABEL;
        rq.strLabel = "S" + std::to_string(i);
        rq.bNotify = false;
        HMCStratum* s = doc.CreateStratum(rq);
        if (!s) {
            std::printf("stratum %d refused\n", i);
            return 1;
        }
        byLevel[static_cast<std::size_t>(i / perLevel)].push_back(s);
    }
    Report("create strata:", Since(t), static_cast<std::size_t>(strata), "each");

    std::mt19937 rng(7);
    int made = 0, refused = 0;
    t = Clock::now();
    while (made < relations && levels > 1) {
        std::size_t l = std::uniform_int_distribution<std::size_t>(0, static_cast<std::size_t>(levels) - 2)(rng);
        auto& up = byLevel[l];
        auto& down = byLevel[l + 1];
        HMCStratum* a = up[std::uniform_int_distribution<std::size_t>(0, up.size() - 1)(rng)];
        HMCStratum* b = down[std::uniform_int_distribution<std::size_t>(0, down.size() - 1)(rng)];
        if (doc.CreateRelation(REL_LATER, a, b)) {
            ++made;
        } else {
            ++refused;  // the pair was related already
            doc.SetError(nullptr);
        }
    }
    Report("create relations:", Since(t), static_cast<std::size_t>(made), "each");
    std::printf("(%d duplicates refused)\n", refused);
    std::printf("document: %zu nodes, %zu relations, %zu segments, %zu undo entries\n", doc.m_nodeList.GetCount(),
                doc.m_relationList.GetCount(), doc.m_segmentList.GetCount(), doc.m_undoList.GetCount());

    std::size_t entries = doc.m_undoList.GetCount();
    t = Clock::now();
    while (!doc.m_undoList.IsEmpty())
        if (!doc.Undo()) {
            std::printf("undo failed\n");
            return 1;
        }
    Report("undo everything:", Since(t), entries, "per transaction");
    std::printf("left: %zu nodes, %zu relations\n", doc.m_nodeList.GetCount(), doc.m_relationList.GetCount());
    bool emptied = doc.m_nodeList.IsEmpty() && doc.m_relationList.IsEmpty();

    t = Clock::now();
    while (!doc.m_redoList.IsEmpty())
        if (!doc.Redo()) {
            std::printf("redo failed\n");
            return 1;
        }
    Report("redo everything:", Since(t), entries, "per transaction");
    std::printf("back: %zu nodes, %zu relations, %zu segments\n", doc.m_nodeList.GetCount(),
                doc.m_relationList.GetCount(), doc.m_segmentList.GetCount());
    return emptied && doc.m_relationList.GetCount() == static_cast<std::size_t>(made) ? 0 : 1;
}
