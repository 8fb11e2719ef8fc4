// SPDX-License-Identifier: GPL-3.0-or-later
// Imports a synthetic relations table (by default 20,000 units and 35,000 relations) without the
// layout, lays it out, then writes it as a relations table, DOT and GraphML; prints the time of
// each step (wall clock and process CPU, since the machine may be shared).
// Usage: bench_interchange [units] [relations] [seed] [shuffled]
// ("shuffled": the rows in random order instead of by unit, as a database may export them)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "BenchServices.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/GraphExport.h"
#include "io/TableImport.h"
#include "platform/RecordingDC.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
double CpuSeconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

// Relations from each unit to units among the next 40 (so they form no cycle), a description for
// every third unit, every 97th unit bonded with the next one and every 211th the same as a twin.
std::string MakeTable(int units, int relations, unsigned seed, bool shuffled)
{
    std::mt19937 rng(seed);
    std::set<std::pair<int, int>> pairs;
    while (static_cast<int>(pairs.size()) < relations) {
        int i = static_cast<int>(rng() % static_cast<unsigned>(units - 1));
        int j = std::min(units - 1, i + 1 + static_cast<int>(rng() % 40));
        pairs.emplace(i, j);
    }
    std::vector<std::string> rows;
    for (auto [i, j] : pairs)
        rows.push_back("C" + std::to_string(i) + (rng() % 2 ? ",C" + std::to_string(j) + ",above"
                                                            : ",C" + std::to_string(j) + ",covers"));
    for (int i = 0; i < units; ++i) {
        if (i % 3 == 0)
            rows.push_back("C" + std::to_string(i) + ",\"fill, dark brown silt\",description");
        if (i % 97 == 0)
            rows.push_back("W" + std::to_string(i) + ",C" + std::to_string(i) + ",bonded with");
        if (i % 211 == 5)
            rows.push_back("T" + std::to_string(i) + ",C" + std::to_string(i) + ",same as");
    }
    if (shuffled)
        std::shuffle(rows.begin(), rows.end(), rng);
    std::string text = "Context,Related context,Relationship\r\n";
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    int units = argc > 1 ? std::atoi(argv[1]) : 20000;
    int relations = argc > 2 ? std::atoi(argv[2]) : 35000;
    unsigned seed = argc > 3 ? static_cast<unsigned>(std::atoi(argv[3])) : 1;
    bool shuffled = argc > 4 && std::string(argv[4]) == "shuffled";
    QuietServices services;
    HM_SetUserServices(&services);

    std::string text = MakeTable(units, relations, seed, shuffled);
    std::printf("table: %d units, %d relations, %zu bytes%s\n", units, relations, text.size(),
                shuffled ? ", shuffled rows" : "");

    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
    HM_GetApp().m_bImporting = true;
    auto wall = Clock::now();
    std::clock_t cpu = std::clock();
    std::istringstream in(text);
    HM_ReadTableFile(doc, in);
    std::printf("import (no layout): %.3f s wall, %.3f s CPU; %zu problems\n", Seconds(wall), CpuSeconds(cpu),
                doc.m_pError && doc.m_pError->m_pLines ? doc.m_pError->m_pLines->size() : 0u);
    doc.m_bAutoRoute = 1;
    wall = Clock::now();
    cpu = std::clock();
    bool laidOut = doc.GenerateDrawing();
    HM_GetApp().m_bImporting = false;
    std::printf("layout: %s, %.3f s wall, %.3f s CPU\n", laidOut ? "done" : "FAILED", Seconds(wall), CpuSeconds(cpu));

    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    struct Writer {
        const char* name;
        void (*write)(CHarrisMatrixDoc&, CHarrisMatrixViewCore&, std::ostream&);
    } writers[] = {
        {"relations table", [](CHarrisMatrixDoc& d, CHarrisMatrixViewCore&, std::ostream& o) { HM_WriteRelationsTable(d, o); }},
        {"DOT", [](CHarrisMatrixDoc&, CHarrisMatrixViewCore& v, std::ostream& o) { HM_WriteDot(v, o); }},
        {"GraphML", [](CHarrisMatrixDoc&, CHarrisMatrixViewCore& v, std::ostream& o) { HM_WriteGraphML(v, o); }},
    };
    for (const Writer& w : writers) {
        std::ostringstream out;
        wall = Clock::now();
        cpu = std::clock();
        w.write(doc, view, out);
        std::printf("export %s: %.3f s wall, %.3f s CPU, %zu bytes\n", w.name, Seconds(wall), CpuSeconds(cpu),
                    out.str().size());
    }
    HM_SetUserServices(nullptr);
    return 0;
}
