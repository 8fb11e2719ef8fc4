// SPDX-License-Identifier: GPL-3.0-or-later
// Generate as one undo step on a generated matrix: what the stored image of the diagram costs
// beside the diagram itself, and how long undoing and redoing the layout take.
//   bench_generate_undo [strata, default 20000] [narrow]
// By default levels hold 20 to 400 strata (as bench_layout's wide case); "narrow" keeps the
// first-start settings, under which this matrix lays out into millions of dummies.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "BenchMeasure.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"

namespace {
void Step(const char* what, const std::function<void()>& run)
{
    const double cpu = CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    run();
    std::printf("%-30s cpu %8.1f ms, wall %8.1f ms, resident %ld KiB, peak %ld KiB\n", what,
                1e3 * (CpuSeconds() - cpu),
                1e3 * std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(), ResidentKiB(),
                PeakKiB());
}
}  // namespace

int main(int argc, char** argv)
{
    CConsoleUserServices services;
    HM_SetUserServices(&services);
    MatrixGeneratorOptions options;
    options.strata = argc > 1 ? std::atoi(argv[1]) : 20000;
    const long empty = ResidentKiB();
    CHarrisMatrixDoc doc;
    Step("build the matrix", [&] { BuildDocument(GenerateMatrix(options), doc); });
    if (!(argc > 2 && std::strcmp(argv[2], "narrow") == 0)) {
        doc.m_properties.m_nMinStrataPerLevel = 20;
        doc.m_properties.m_nMaxStrataPerLevel = 400;
    }
    Step("first Generate", [&] { doc.GenerateDrawing(); });
    const long diagram = ResidentKiB() - empty;
    std::printf("%zu nodes, %zu relations, %zu segments; the diagram holds about %ld KiB\n",
                doc.m_nodeList.GetCount(), doc.m_relationList.GetCount(), doc.m_segmentList.GetCount(), diagram);

    // As the Generate command does it: the layout keeps the stored image it falls back on, and
    // that image becomes the undo step.
    std::vector<uint8_t> before;
    doc.m_properties.m_nPasses += 1;  // another layout than the first
    Step("Generate again, image kept", [&] { doc.GenerateDrawingOrRestore(nullptr, &before); });
    std::printf("image %zu KiB (%.1f %% of the diagram)\n", before.size() / 1024,
                100.0 * static_cast<double>(before.size()) / 1024.0 / static_cast<double>(diagram));
    Step("kept as one undo step", [&] { doc.AddLayoutStep(std::move(before), "Generate"); });
    bool ok = true;
    Step("undo Generate", [&] { ok &= doc.Undo(); });
    Step("redo Generate", [&] { ok &= doc.Redo(); });
    Step("undo Generate again", [&] { ok &= doc.Undo(); });
    std::printf("image now held %zu KiB; undo and redo %s\n", doc.m_layoutImage.size() / 1024, ok ? "worked" : "FAILED");
    HM_SetUserServices(nullptr);
    return ok ? 0 : 1;
}
