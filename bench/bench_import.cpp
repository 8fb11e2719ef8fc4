// SPDX-License-Identifier: GPL-3.0-or-later
// Imports a synthetic list file of many strata, lays it out and exports it again, and prints the
// time of each step (wall clock and process CPU, since the machine may be shared).
// Usage: bench_import [strata] [seed] [plain|twins|reversed|chain|group] [import]
// ("plain": no contemporary or equal twins, relations only; "reversed": with twins, the earliest
// stratum first, so that every relation is created against the order of the lines; "chain": one
// chain of strata listed in shuffled order; "group": all strata contemporary with the first;
// "import": stop after the import)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "BenchServices.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/UserServices.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
double CpuSeconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

// A list file as the export writes it: each stratum lies below one to three strata among the
// next 40 (so the relations form no cycle); every 97th stratum has a contemporary twin and every
// 211th an equal twin, twins without relations of their own.
std::string MakeListFile(int strata, unsigned seed, bool twins, bool reversed)
{
    std::mt19937 rng(seed);
    std::vector<std::vector<int>> below(strata);
    for (int i = 0; i + 1 < strata; ++i) {
        int n = 1 + static_cast<int>(rng() % 3);
        for (int k = 0; k < n; ++k) {
            int j = i + 1 + static_cast<int>(rng() % 40);
            if (j < strata && std::find(below[i].begin(), below[i].end(), j) == below[i].end())
                below[i].push_back(j);
        }
    }
    std::ostringstream out;
    out << "               Stratigraphic Dataset synthetic\r\n\r\n  Name\r\n";
    for (int n = 0; n < strata; ++n) {
        int i = reversed ? strata - 1 - n : n;
        std::string label = std::to_string(i + 1);
        out << label << std::string(12 - label.size(), ' ') << "layer " << label << "\r\n";
        out << "            above: \r\n";
        out << "            contemporary with: ";
        if (twins && i % 97 == 0)
            out << "c" << (i + 1);
        out << "\r\n            equal to: ";
        if (twins && i % 211 == 5)
            out << "e" << (i + 1);
        out << "\r\n            below: ";
        for (std::size_t k = 0; k < below[i].size(); ++k)
            out << (k ? ", " : "") << (below[i][k] + 1);
        out << "\r\n";
        for (const char* twin : {"c", "e"})
            if (twins && ((twin[0] == 'c' && i % 97 == 0) || (twin[0] == 'e' && i % 211 == 5)))
                out << twin << label << std::string(11 - label.size(), ' ') << "twin\r\n";
    }
    return out.str();
}

// One chain (stratum i above stratum i + 1) with the strata listed in shuffled order, or one
// contemporary group of all strata.
std::string MakeChainOrGroup(int strata, unsigned seed, bool group)
{
    std::vector<int> order(static_cast<std::size_t>(strata));
    for (int i = 0; i < strata; ++i)
        order[static_cast<std::size_t>(i)] = i;
    std::mt19937 rng(seed);
    if (!group)
        std::shuffle(order.begin(), order.end(), rng);
    std::ostringstream out;
    out << "               Stratigraphic Dataset synthetic\r\n\r\n  Name\r\n";
    for (int i : order) {
        std::string label = std::to_string(i + 1);
        out << label << std::string(12 - label.size(), ' ') << "layer " << label << "\r\n";
        out << "            above: \r\n            contemporary with: ";
        if (group && i > 0)
            out << 1;
        out << "\r\n            equal to: \r\n            below: ";
        if (!group && i + 1 < strata)
            out << i + 2;
        out << "\r\n";
    }
    return out.str();
}

}  // namespace

int main(int argc, char** argv)
{
    int strata = argc > 1 ? std::atoi(argv[1]) : 20000;
    unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    QuietServices services;
    HM_SetUserServices(&services);

    std::string variant = argc > 3 ? argv[3] : "twins";
    bool twins = variant != "plain";
    bool reversed = variant == "reversed";
    bool importOnly = argc > 4 && std::string(argv[4]) == "import";
    std::string text = variant == "chain" || variant == "group" ? MakeChainOrGroup(strata, seed, variant == "group")
                                                                : MakeListFile(strata, seed, twins, reversed);
    std::filesystem::path path = std::filesystem::temp_directory_path() / "velmor_bench_import.lst";
    std::ofstream(path, std::ios::binary) << text;

    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    // As the import command runs it: no undo recording, no routing after each edit.
    doc.m_bRecordUndo = 0;
    doc.m_bAutoRoute = 0;
    HM_GetApp().m_bImporting = true;
    auto t0 = Clock::now();
    std::clock_t c0 = std::clock();
    bool ok = doc.ImportDiagram(path);
    double importTime = Seconds(t0);
    double importCpu = CpuSeconds(c0);
    HM_GetApp().m_bImporting = false;
    doc.m_bAutoRoute = 1;
    doc.m_bRecordUndo = 1;
    std::size_t problems = doc.m_pError && doc.m_pError->m_pLines ? doc.m_pError->m_pLines->size() : 0;

    std::size_t nodes = doc.m_nodeList.GetCount();
    std::printf("list file: %d strata, %zu bytes\n", strata, text.size());
    std::printf("import:   %8.3f s wall %8.3f s cpu  (%s; %zu nodes, %zu relations, %zu groups, %zu problems)\n",
                importTime, importCpu, ok ? "ok" : "failed", nodes, doc.m_relationList.GetCount(),
                doc.m_groupList.GetCount(), problems);
    std::filesystem::remove(path);
    if (importOnly)
        return ok ? 0 : 1;

    t0 = Clock::now();
    c0 = std::clock();
    bool laidOut = ok && doc.GenerateDrawing();
    double layoutTime = Seconds(t0);
    double layoutCpu = CpuSeconds(c0);

    std::ostringstream exported;
    t0 = Clock::now();
    c0 = std::clock();
    doc.WriteListFile(exported);
    double exportTime = Seconds(t0);
    double exportCpu = CpuSeconds(c0);

    std::printf("layout:   %8.3f s wall %8.3f s cpu  (%s, %d levels, %zu nodes)\n", layoutTime, layoutCpu,
                laidOut ? "ok" : "failed", doc.m_nLevels, static_cast<std::size_t>(doc.m_nodeList.GetCount()));
    std::printf("export:   %8.3f s wall %8.3f s cpu  (%zu bytes)\n", exportTime, exportCpu, exported.str().size());
    return ok && laidOut ? 0 : 1;
}
