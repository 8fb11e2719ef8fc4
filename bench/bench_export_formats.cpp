// Times every export format on a laid-out synthetic diagram of 20,000 strata (the generator's
// matrix, laid out by Generate), each written to a file in the system's temporary folder through
// the same path as the Export command, and reports the peak memory each one adds to the process.
// The pictures that need Qt are measured when the benchmark is built with it (offscreen).
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/HM_Export.h"
#include "platform/RecordingDC.h"
#include "platform/StringTable.h"
#include "view/CHarrisMatrixViewCore.h"

#ifdef VELMOR_BENCH_QT
#include <QGuiApplication>

#include "render/QtPictureExport.h"
#endif

namespace {
// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
long StatusKb(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(in, line))
        if (line.compare(0, key.size(), key) == 0)
            return std::stol(line.substr(key.size()));
    return -1;
}

// Starts a new peak-memory measurement at the current resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }
}  // namespace

int main(int argc, char** argv)
{
    // Arguments: the number of strata and the share of cuts reaching several phases down (each
    // such relation routes through a dummy on every level it passes).
    const int strata = argc > 1 ? std::atoi(argv[1]) : 20000;
    const double cutShare = argc > 2 ? std::atof(argv[2]) : 0.10;
#ifdef VELMOR_BENCH_QT
    static int qargc = 3;
    static char a0[] = "bench", a1[] = "-platform", a2[] = "offscreen";
    static char* qargv[] = {a0, a1, a2, nullptr};
    QGuiApplication app(qargc, qargv);
    HM_InstallQtExportWriters();
    std::unique_ptr<CDrawingContext> screen = HM_MakeQtMeasureContext(96);
#else
    std::unique_ptr<CDrawingContext> screen = std::make_unique<CRecordingDC>();
#endif
    HM_GetApp().m_defaultProperties.LoadFromRegistry("Diagram settings");

    using Clock = std::chrono::steady_clock;
    CHarrisMatrixDoc doc;
    doc.OnNewDocument();
    MatrixGeneratorOptions options;
    options.strata = strata;
    options.cutShare = cutShare;
    BuildDocument(GenerateMatrix(options), doc);
    auto t0 = Clock::now();
    if (!doc.GenerateDrawing()) {
        std::fprintf(stderr, "layout failed\n");
        return 1;
    }
    std::printf("%d strata laid out in %.1f s: %zu nodes, %zu relations, %zu segments, %d levels\n", strata,
                std::chrono::duration<double>(Clock::now() - t0).count(), doc.m_nodeList.GetCount(),
                doc.m_relationList.GetCount(), doc.m_segmentList.GetCount(), doc.m_nLevels);

    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), *screen);
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    std::printf("%-34s %10s %10s %12s %14s\n", "format", "wall ms", "cpu ms", "bytes", "peak +MB");
    for (const HM_ExportFormat& f : HM_ExportFormats()) {
        if (!f.pWriter)
            continue;
        HM_ExportRequest r;
        r.pDoc = &doc;
        r.pView = &view;
        r.pReference = screen.get();
        r.path = dir / ("velmor_bench_export" + HM_ExportExtension(f));
        ResetPeak();
        const long base = StatusKb("VmRSS");
        const std::clock_t c0 = std::clock();
        auto w0 = Clock::now();
        const bool ok = HM_RunExport(f.nIndex, r);
        const double wall = std::chrono::duration<double, std::milli>(Clock::now() - w0).count();
        const double cpu = 1000.0 * double(std::clock() - c0) / CLOCKS_PER_SEC;
        const long peak = StatusKb("VmHWM");
        std::error_code ec;
        const auto bytes = ok ? std::filesystem::file_size(r.path, ec) : 0;
        std::printf("%-34s %10.1f %10.1f %12llu %14.1f%s\n", HM_LoadString(f.nNameId).c_str(), wall, cpu,
                    static_cast<unsigned long long>(bytes), (peak - base) / 1024.0, ok ? "" : "  (failed)");
        std::filesystem::remove(r.path, ec);
    }
    return 0;
}
