// SPDX-License-Identifier: GPL-3.0-or-later
// Times the list export and the text report of a synthetic diagram of 20,000 strata with
// 40,000 relations, equal sets of three and contemporary pairs.
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <sstream>
#include <vector>

#include "document/CHarrisMatrixDoc.h"

int main()
{
    CHarrisMatrixDoc doc;
    doc.SetTitle("bench");
    std::mt19937 rng(11);
    std::vector<HMCStratum*> strata;
    for (int i = 0; i < 20000; ++i) {
        HMCStratum* s;
        if (i % 50 == 0) {
            auto* set = new HMCComposite(i / 100, 1 + (i % 100) * 20);
            for (int m = 0; m < 3; ++m)
                set->SetComment("member comment", set->SetLabel(std::to_string(i + m), -1));
            s = set;
        } else {
            s = new HMCStratum(i / 100, 1 + (i % 100) * 20);
            // Every tenth label repeats an earlier one, so the numbering has work to do.
            s->SetLabel(std::to_string(i % 10 == 0 ? i / 7 : i), 0);
            s->SetComment("a comment of some length\nwith a second line", 0);
        }
        s->m_listPos = doc.m_nodeList.AddTail(s);
        strata.push_back(s);
    }
    for (int i = 0; i < 40000; ++i) {
        std::size_t a = rng() % strata.size(), b = rng() % strata.size();
        if (a / 100 == b / 100)
            continue;
        HMCStratum* later = strata[std::min(a, b)];
        HMCStratum* earlier = strata[std::max(a, b)];
        auto* r = new HMCRelation(later, earlier);
        later->m_earlierRelations.push_back(r);
        earlier->m_laterRelations.push_back(r);
        r->m_listPos = doc.m_relationList.AddTail(r);
    }
    for (std::size_t i = 1; i + 1 < strata.size(); i += 7) {
        auto* g = new HMCConRelation;
        for (HMCStratum* s : {strata[i], strata[i + 1]}) {
            g->m_members.AddTail(s);
            s->m_pConRelation = g;
        }
        g->m_listPos = doc.m_groupList.AddTail(g);
    }

    using clock = std::chrono::steady_clock;
    std::ostringstream list, report;
    // Processor time as well as wall time: the machines these run on are often shared.
    auto cpuMs = [](std::clock_t a, std::clock_t b) { return 1000.0 * double(b - a) / CLOCKS_PER_SEC; };
    auto t0 = clock::now();
    std::clock_t c0 = std::clock();
    doc.WriteListFile(list);
    auto t1 = clock::now();
    std::clock_t c1 = std::clock();
    doc.WriteTextReport(report);
    auto t2 = clock::now();
    std::clock_t c2 = std::clock();
    std::printf("list export: %zu bytes in %.1f ms (%.1f ms processor time)\n", list.str().size(),
                std::chrono::duration<double, std::milli>(t1 - t0).count(), cpuMs(c0, c1));
    std::printf("text report: %zu bytes in %.1f ms (%.1f ms processor time)\n", report.str().size(),
                std::chrono::duration<double, std::milli>(t2 - t1).count(), cpuMs(c1, c2));
    return 0;
}
