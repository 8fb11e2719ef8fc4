// SPDX-License-Identifier: GPL-3.0-or-later
// Times every export format on a laid-out synthetic diagram (the generator's matrix), each
// written to a file in the system's temporary folder through the same path as the Export
// command, and reports the processor time, wall time and the peak memory each one adds.
//   bench_export_formats [STRATA] [--style first-start|classic|compact] [--cuts SHARE]
//                        [--min-per-level N] [--max-per-level N] [--formats ext,ext,...]
//                        [--save FILE.hm | --load FILE.hm]
// first-start: the matrix as it is generated, laid out by Generate with the settings of a first
//   start (every cut routed through a dummy on each level it passes);
// classic: the matrix after the list import's relation reduction, laid out by Generate with
//   --min-per-level/--max-per-level (default 100 and 400);
// compact (default): that reduced matrix laid out by Generate Compact.
// --save keeps the laid-out diagram, --load measures one saved before (without laying out), so
// that a profile of the exports is not drowned by the layout.
// The pictures that need Qt are measured when the benchmark is built with it (offscreen).
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "BenchMeasure.h"
#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/HM_Export.h"
#include "layout/Alg_RelReduction.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "view/CHarrisMatrixViewCore.h"

#ifdef VELMOR_BENCH_QT
#include <QGuiApplication>

#include "render/QtPictureExport.h"
#endif

namespace {
long RssKiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

// Starts a new peak-memory measurement at the current resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

struct Options {
    int strata = 20000;
    std::string style = "compact";
    double cuts = 0.10;
    int minPerLevel = 100;
    int maxPerLevel = 400;
    std::string formats;  // extensions without dots; empty: all
    std::string save, load;
};

bool Wanted(const Options& o, const std::string& extension)
{
    if (o.formats.empty())
        return true;
    std::stringstream list(o.formats);
    std::string item;
    while (std::getline(list, item, ','))
        if ("." + item == extension)
            return true;
    return false;
}

bool Parse(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (a == "--style" && hasValue)
            o.style = argv[++i];
        else if (a == "--cuts" && hasValue)
            o.cuts = std::atof(argv[++i]);
        else if (a == "--min-per-level" && hasValue)
            o.minPerLevel = std::atoi(argv[++i]);
        else if (a == "--max-per-level" && hasValue)
            o.maxPerLevel = std::atoi(argv[++i]);
        else if (a == "--formats" && hasValue)
            o.formats = argv[++i];
        else if (a == "--save" && hasValue)
            o.save = argv[++i];
        else if (a == "--load" && hasValue)
            o.load = argv[++i];
        else if (!a.empty() && a[0] != '-')
            o.strata = std::atoi(a.c_str());
        else
            return false;
    }
    return o.style == "first-start" || o.style == "classic" || o.style == "compact";
}

bool LayOut(const Options& o, CHarrisMatrixDoc& doc)
{
    if (!o.load.empty())
        return doc.OnOpenDocument(o.load);
    MatrixGeneratorOptions generator;
    generator.strata = o.strata;
    generator.cutShare = o.cuts;
    BuildDocument(GenerateMatrix(generator), doc);
    if (o.style == "first-start")
        return doc.GenerateDrawing();
    // As the list import leaves the matrix: implied relations removed.
    Alg_RelReduction reduction(&doc);
    reduction.Run();
    doc.m_properties.m_bReduceRelations = 0;
    if (o.style == "compact")
        return doc.GenerateCompactDrawing();
    doc.m_properties.m_nMinStrataPerLevel = o.minPerLevel;
    doc.m_properties.m_nMaxStrataPerLevel = o.maxPerLevel;
    return doc.GenerateDrawing();
}
}  // namespace

int main(int argc, char** argv)
{
    Options o;
    if (!Parse(argc, argv, o)) {
        std::fprintf(stderr,
                     "usage: bench_export_formats [STRATA] [--style first-start|classic|compact] [--cuts SHARE] "
                     "[--min-per-level N] [--max-per-level N] [--formats ext,ext,...] [--save FILE.hm | --load FILE.hm]\n");
        return 2;
    }
#ifdef VELMOR_BENCH_QT
    static int qargc = 3;
    static char a0[] = "bench", a1[] = "-platform", a2[] = "offscreen";
    static char* qargv[] = {a0, a1, a2, nullptr};
    QGuiApplication app(qargc, qargv);
    HM_InstallQtRenderer();
    std::unique_ptr<CDrawingContext> screen = HM_MakeQtMeasureContext(96);
#else
    std::unique_ptr<CDrawingContext> screen = std::make_unique<CRecordingDC>();
#endif
    HM_GetApp().m_defaultProperties.LoadFromRegistry("Diagram settings");

    using Clock = std::chrono::steady_clock;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    const auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    if (!LayOut(o, doc)) {
        std::fprintf(stderr, "layout failed\n");
        return 1;
    }
    if (!o.save.empty() && !doc.OnSaveDocument(o.save))
        std::fprintf(stderr, "could not save %s\n", o.save.c_str());
    long dummies = 0;
    for (HMCObject* node : doc.m_nodeList)
        dummies += dynamic_cast<HMCDummy*>(node) != nullptr;
    const std::string how = o.load.empty() ? o.style + " layout" : "loaded from " + o.load;
    std::printf("%zu strata, %s in %.1f s wall / %.1f s cpu: %zu nodes (%ld dummies), %zu relations, "
                "%zu segments, %d levels; resident %.1f MB\n",
                doc.m_nodeList.GetCount() - static_cast<std::size_t>(dummies), how.c_str(),
                std::chrono::duration<double>(Clock::now() - t0).count(), CpuSeconds() - c0,
                doc.m_nodeList.GetCount(), dummies, doc.m_relationList.GetCount(), doc.m_segmentList.GetCount(),
                doc.m_nLevels, RssKiB() / 1024.0);

    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), *screen);
    const HM_Rect extent = view.DiagramExtent();
    std::printf("diagram extent %d x %d thousandths of an inch\n", extent.Width(), std::abs(extent.Height()));
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::printf("%-34s %10s %10s %14s %10s %10s\n", "format", "wall ms", "cpu ms", "bytes", "peak +MB", "peak MB");
    std::fflush(stdout);
    {
        // The painting that every picture shares, onto a context that keeps nothing: what is left
        // of a picture's time is its writer's.
        CRecordingDC nothing(HM_Size{1 << 30, 1 << 30}, 96, false);
        nothing.SetMapMode(HM_MM_HIENGLISH);
        HM_GetApp().m_bExporting = true;
        const double cpu0 = CpuSeconds();
        const auto w0 = Clock::now();
        HM_PaintForExport(view, nothing);
        std::printf("%-34s %10.1f %10.1f\n", "(painting alone, no output)",
                    std::chrono::duration<double, std::milli>(Clock::now() - w0).count(), 1000.0 * (CpuSeconds() - cpu0));
        HM_GetApp().m_bExporting = false;
    }
    for (const HM_ExportFormat& f : HM_ExportFormats()) {
        if (!f.IsAvailable() || !Wanted(o, f.Extension()))
            continue;
        HM_ExportRequest r;
        r.pDoc = &doc;
        r.pView = &view;
        r.pReference = screen.get();
        r.path = dir / ("velmor_bench_export" + f.Extension());
        ResetPeak();
        const long base = RssKiB();
        const double cpu0 = CpuSeconds();
        const auto w0 = Clock::now();
        const bool ok = HM_RunExport(f.Index(), r);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();
        const double cpu = 1000.0 * (CpuSeconds() - cpu0);
        const long peak = PeakKiB();
        std::error_code ec;
        const auto bytes = ok ? std::filesystem::file_size(r.path, ec) : 0;
        std::printf("%-34s %10.1f %10.1f %14llu %10.1f %10.1f%s\n", f.FilterText().c_str(), wall, cpu,
                    static_cast<unsigned long long>(bytes), (peak - base) / 1024.0, peak / 1024.0,
                    ok ? "" : "  (failed)");
        std::fflush(stdout);
        std::filesystem::remove(r.path, ec);
    }
    return 0;
}
