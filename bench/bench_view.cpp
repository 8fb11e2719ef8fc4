// SPDX-License-Identifier: GPL-3.0-or-later
// Times the diagram view on a laid-out diagram of 20,000 strata (200 levels of 100, every stratum
// related to one or two strata of the level below, every tenth one also to a stratum three
// levels down through two dummies): painting one 1280 × 800 viewport in the middle of the diagram
// at the default zoom and at the smallest zoom, into a counting context (the core's painting
// alone) and, when built with Qt, into a QImage; and the hit test of 10,000 random points.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixViewCore.h"

#ifdef VELMOR_BENCH_QT
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "render/CQtDrawingContext.h"
#endif

namespace {
using Clock = std::chrono::steady_clock;

// Processor time of this thread per run: on a machine shared with other work the wall-clock
// figure grows with the load, this one much less.
template <class F>
double CpuMs(int runs, F&& f)
{
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < runs; ++i)
        f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return ((b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6) / runs;
}

template <class F>
double TimeMs(int runs, F&& f)
{
    auto t0 = Clock::now();
    for (int i = 0; i < runs; ++i)
        f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count() / runs;
}

// Scrolls a context to the middle of the diagram.
void CenterOn(CHarrisMatrixViewCore& view, CDrawingContext& dc, int width, int height)
{
    dc.SetMapMode(HM_MM_HIENGLISH);
    HM_Size total = view.TotalSize();
    HM_Point mid = dc.LPtoDP(HM_Point{total.cx / 2, -total.cy / 2});
    dc.SetViewportOrg(-(mid.x - width / 2), -(mid.y - height / 2));
}

void ReportPainting(CHarrisMatrixViewCore& view, CDrawingContext& measure, const char* zoom)
{
    CRecordingDC counter({1280, 800}, 96, false);
    CenterOn(view, counter, 1280, 800);
    double coreMs = TimeMs(20, [&] { view.OnDraw(counter); });
    std::printf("%-8s F=%3d W=%3d R=%3d  core painting: %6.2f ms, %ld primitives per viewport\n", zoom,
                view.m_nFontHeight, view.m_nPositionWidth, view.m_nRowHeight, coreMs, counter.m_nCount / 20);
    CRecordingDC recorder({1280, 800}, 96, true);
    CenterOn(view, recorder, 1280, 800);
    view.OnDraw(recorder);
    std::printf("%-8s   of which pixels %zu, lines %zu, boxes %zu, texts %zu, fills %zu\n", zoom,
                recorder.OfKind(CRecordingDC::PIXEL).size(), recorder.OfKind(CRecordingDC::LINES).size(),
                recorder.OfKind(CRecordingDC::ROUNDRECT).size() + recorder.OfKind(CRecordingDC::ELLIPSE).size(),
                recorder.OfKind(CRecordingDC::TEXT).size(), recorder.OfKind(CRecordingDC::FILLRECT).size());
#ifdef VELMOR_BENCH_QT
    QImage image(1280, 800, QImage::Format_RGB32);
    for (bool antialias : {true, false}) {
        auto paint = [&] {
            QPainter painter(&image);
            CQtDrawingContext dc(&painter, image.size(), 96, 96);
            dc.SetAntialiasing(antialias);
            CenterOn(view, dc, 1280, 800);
            view.OnDraw(dc);
        };
        const double qtMs = TimeMs(20, paint), cpuMs = CpuMs(20, paint);
        std::printf("%-8s                     QImage 1280x800, antialiasing %-3s: %6.2f ms per viewport (%.2f ms CPU)\n",
                    zoom, antialias ? "on" : "off", qtMs, cpuMs);
    }
    // The screen of a high-DPI display: twice the pixels each way.
    QImage sharp(2560, 1600, QImage::Format_RGB32);
    sharp.setDevicePixelRatio(2);
    auto paintSharp = [&] {
        QPainter painter(&sharp);
        CQtDrawingContext dc(&painter, QSize(1280, 800), 96, 96);
        CenterOn(view, dc, 1280, 800);
        view.OnDraw(dc);
    };
    const double sharpMs = TimeMs(20, paintSharp), sharpCpuMs = CpuMs(20, paintSharp);
    std::printf("%-8s                     QImage 2560x1600 at scale 2, antialiasing on: %6.2f ms per viewport (%.2f ms CPU)\n",
                zoom, sharpMs, sharpCpuMs);
    if (const char* out = std::getenv("BENCH_VIEW_PNG"))
        image.save(QString("%1-%2.png").arg(out, zoom));
#endif
    (void)measure;
}
}  // namespace

int main(int argc, char** argv)
{
#ifdef VELMOR_BENCH_QT
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    CQtDrawingContext measure(nullptr, QSize(1, 1), 96, 96);
#else
    CRecordingDC measure;
#endif
    CHarrisMatrixDoc doc;
    auto t0 = Clock::now();
    BuildLaidOutDiagram(doc);
    std::printf("diagram: %zu nodes, %zu relations, %zu segments, %d levels (built in %.0f ms)\n",
                doc.m_nodeList.GetCount(), doc.m_relationList.GetCount(), doc.m_segmentList.GetCount(),
                doc.m_nLevels, std::chrono::duration<double, std::milli>(Clock::now() - t0).count());

    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), measure);
    ReportPainting(view, measure, "default");

    std::mt19937 rng(5);
    HM_Size total = view.TotalSize();
    std::vector<HM_Point> points(10000);
    for (HM_Point& p : points)
        p = {static_cast<int32_t>(rng() % static_cast<uint32_t>(total.cx)),
             -static_cast<int32_t>(rng() % static_cast<uint32_t>(total.cy))};
    int hits = 0;
    if (std::getenv("BENCH_VIEW_SKIP_SEGMENT_HITS"))
        points.resize(100);
    double hitMs = TimeMs(1, [&] {
        for (const HM_Point& p : points)
            hits += view.HitTest(p, true) != nullptr;
    });
    std::printf("hit test with segments, %zu random points: %.1f ms in all (%.2f us each), %d hits\n", points.size(), hitMs,
                hitMs * 1000 / points.size(), hits);
    points.resize(10000);
    for (HM_Point& p : points)
        p = {static_cast<int32_t>(rng() % static_cast<uint32_t>(total.cx)),
             -static_cast<int32_t>(rng() % static_cast<uint32_t>(total.cy))};
    hits = 0;
    double nodeMs = TimeMs(1, [&] {
        for (const HM_Point& p : points)
            hits += view.HitTest(p, false) != nullptr;
    });
    std::printf("hit test of nodes only, 10,000 random points: %.1f ms in all, %d hits\n", nodeMs, hits);

    while (view.ZoomOut(measure)) {
    }
    ReportPainting(view, measure, "smallest");
    return 0;
}
