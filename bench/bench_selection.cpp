// SPDX-License-Identifier: GPL-3.0-or-later
// Many strata at once on a laid-out diagram of 20,000 strata: a rubber band that selects 1,000 of
// them, the whole selection moved (one undo step), undone and redone, deleted and brought back.
// Prints processor and wall time of each step and the peak memory.
//   bench_selection [levels in the band, default 10]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "BenchMeasure.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/RecordingDC.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
void Step(const char* what, const std::function<void()>& run)
{
    const double cpu = CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    run();
    std::printf("%-34s cpu %8.3f ms, wall %8.3f ms\n", what, 1e3 * (CpuSeconds() - cpu),
                1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count());
}
}  // namespace

int main(int argc, char** argv)
{
    const int bandLevels = argc > 1 ? std::atoi(argv[1]) : 10;
    CConsoleUserServices services;
    HM_SetUserServices(&services);
    CHarrisMatrixDoc doc;
    BuildLaidOutDiagram(doc);
    CRecordingDC screen({100000, 100000}, 96, false);
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), screen);
    std::size_t strata = 0;
    for (HMCObject* node : doc.m_nodeList)
        strata += dynamic_cast<HMCStratum*>(node) != nullptr;
    std::printf("%d levels, %zu strata, %zu relations; peak %ld KiB\n", doc.m_nLevels, strata,
                doc.m_relationList.GetCount(), PeakKiB());

    // A band over the whole width of `bandLevels` stratum levels in the middle of the diagram.
    const int32_t first = doc.m_nLevels / 2;
    const int32_t top = view.m_bandTops[first], bottom = view.m_bandTops[first + bandLevels - 1] + view.m_bandHeights[first + bandLevels - 1];
    const HM_Rect band{0, -bottom, view.TotalSize().cx, -top};
    std::vector<HMCStratum*> selected;
    Step("rubber band: strata touching", [&] { selected = view.StrataTouching(band); });
    Step("rubber band: selection made", [&] { view.SelectStrata(selected, false); });
    std::vector<HMCStratum*> ordered;
    Step("selection in node order", [&] { ordered = view.SelectedStrata(); });
    std::printf("selected %zu strata\n", ordered.size());

    const std::size_t undo = doc.m_undoList.GetCount();
    bool moved = false;
    Step("move the selection 3 places right", [&] { moved = doc.MoveStrata(ordered, 0, 3); });
    std::printf("moved %s, %zu undo step(s) added; peak %ld KiB\n", moved ? "yes" : "NO",
                doc.m_undoList.GetCount() - undo, PeakKiB());
    Step("undo the move", [&] { doc.Undo(); });
    Step("redo the move", [&] { doc.Redo(); });
    Step("undo it again", [&] { doc.Undo(); });
    bool deleted = false;
    Step("delete the selection", [&] { deleted = doc.DeleteStrata(ordered); });
    std::printf("deleted %s; peak %ld KiB\n", deleted ? "yes" : "NO", PeakKiB());
    Step("undo the delete", [&] { doc.Undo(); });
    std::size_t back = 0;
    for (HMCObject* node : doc.m_nodeList)
        back += dynamic_cast<HMCStratum*>(node) != nullptr;
    std::printf("strata after undo %zu; peak %ld KiB\n", back, PeakKiB());
    HM_SetUserServices(nullptr);
    return moved && deleted && back == strata ? 0 : 1;
}
