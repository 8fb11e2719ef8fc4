// SPDX-License-Identifier: GPL-3.0-or-later
// Imports a synthetic table of each layout the import reads (by default 100,000 rows each) without
// the layout, and prints the time (wall clock and process CPU, since the machine may be shared)
// and the peak memory after each.
// Usage: bench_table_layouts [rows] [seed]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <sys/resource.h>

#include "BenchServices.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/TableImport.h"
#include "platform/UserServices.h"

namespace {
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }
double CpuSeconds(std::clock_t from) { return static_cast<double>(std::clock() - from) / CLOCKS_PER_SEC; }

// The figure is the process's high-water mark and never falls, so a layout's line also carries the
// peak of the layouts before it. Linux gives it in kilobytes; main divides by 1024 for MB.
long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Each row relates a unit to one of the next 40 (no cycle): about two relations per unit.
struct Rows {
    std::mt19937 rng;
    int units;
    std::pair<int, int> Next(int row)
    {
        // Two successive rows share i, and j is always larger, so relations run from lower to
        // higher numbers. With 10 rows there are 7 units: row 9 gives i = 4 and j = 5 or 6, since
        // the last unit caps j. Both rows of an i can draw the same j.
        int i = row / 2 % (units - 1);
        int j = std::min(units - 1, i + 1 + static_cast<int>(rng() % 40));
        return {i, j};
    }
};

// Draws one random number per row whatever the row writer does with it, so a given seed yields the
// same pairs in every layout. At least two units exist for one row, which keeps the modulo in Next
// above zero.
std::string Make(int rows, unsigned seed, const std::function<void(std::ostringstream&, int, int, int)>& row,
                 const char* header)
{
    Rows r{std::mt19937(seed), rows / 2 + 2};
    std::ostringstream out;
    out << header;
    for (int n = 0; n < rows; ++n) {
        auto [i, j] = r.Next(n);
        row(out, n, i, j);
    }
    return out.str();
}
}  // namespace

int main(int argc, char** argv)
{
    int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    unsigned seed = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 1;
    QuietServices services;
    HM_SetUserServices(&services);

    struct Layout {
        const char* name;
        const char* header;
        std::function<void(std::ostringstream&, int, int, int)> row;
    } layouts[] = {
        {"relations, header in another order", "site,target,relationship,source\r\n",
         [](std::ostringstream& o, int, int i, int j) { o << "KT," << j << ",covered by," << i << "\r\n"; }},
        {"pairs, header", "later,earlier\r\n",
         [](std::ostringstream& o, int, int i, int j) { o << i << ',' << j << "\r\n"; }},
        {"pairs, headerless", "",
         [](std::ostringstream& o, int, int i, int j) { o << i << ',' << j << "\r\n"; }},
        {"tagged, a metadata row in three", "",
         [](std::ostringstream& o, int n, int i, int j) {
             // Rows 2, 5, 8 and so on describe unit i and drop the drawn pair, so this layout
             // holds a third fewer relations.
             if (n % 3 == 2)
                 o << i << ",fill of pit " << i << ",description\r\n";
             else
                 o << i << ',' << j << (n % 2 ? ",above\r\n" : ",copre\r\n");
         }},
        {"per unit", "context,below,description,period,url\r\n",
         [](std::ostringstream& o, int n, int i, int j) {
             // The quoted cell lists two units, both above n: n = 100 has i = 50, and j = 60 gives
             // "111; 121". When j is i + 40 both entries name the same unit.
             o << n << ",\"" << n + 1 + i % 40 << "; " << n + 1 + j % 40 << "\",layer,Roman,http://x\r\n";
         }},
    };
    for (const Layout& layout : layouts) {
        std::string text = Make(rows, seed, layout.row, layout.header);
        CHarrisMatrixDoc doc;
        doc.OnNewDocument();
        doc.m_bRecordUndo = 0;
        doc.m_bAutoRoute = 0;
        // This flag sits on the shared application object, not on the document, so it is cleared
        // again after the read.
        HM_GetApp().m_bImporting = true;
        auto wall = Clock::now();
        std::clock_t cpu = std::clock();
        std::istringstream in(text);
        bool made = HM_ReadTableFile(doc, in);
        double w = Seconds(wall), c = CpuSeconds(cpu);
        HM_GetApp().m_bImporting = false;
        std::printf("%-36s %d rows, %zu bytes: %s %zu nodes, %zu relations, %zu problems; %.3f s wall, %.3f s CPU; "
                    "peak %ld MB\n",
                    layout.name, rows, text.size(), made ? "made" : "NOTHING", doc.m_nodeList.GetCount(),
                    doc.m_relationList.GetCount(),
                    doc.m_pError && doc.m_pError->m_pLines ? doc.m_pError->m_pLines->size() : 0u, w, c,
                    PeakKilobytes() / 1024);
    }
    // The services object lives on main's stack; the registered pointer is dropped before it goes.
    HM_SetUserServices(nullptr);
    return 0;
}
