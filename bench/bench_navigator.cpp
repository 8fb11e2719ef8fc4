// SPDX-License-Identifier: GPL-3.0-or-later
// Times the navigator and Find on a laid-out diagram of 20,000 strata (200 levels of 100, see
// BuildLaidOutDiagram): drawing the navigator's miniature, painting the
// navigator once the miniature is kept, one step of dragging its rectangle (deferred and with
// the view following), and finding a stratum and a relation by label (the last ones of their
// lists, and a label that is not there). Needs the desktop library; runs offscreen.
#include <QApplication>
#include <QMouseEvent>
#include <QImage>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/RecordingDC.h"
#include "view/CHarrisMatrixView.h"
#include "view/CNavigatorWnd.h"

namespace {
using Clock = std::chrono::steady_clock;

// Median and best of `runs` timings of `f`, in milliseconds.
void Report(const char* what, int runs, const std::function<void()>& f)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = Clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %9.3f ms   best %9.3f ms   (%d runs)\n", what, ms[ms.size() / 2], ms.front(), runs);
}

void Mouse(QWidget* w, QEvent::Type type, QPoint p)
{
    QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
}  // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    CHarrisMatrixDoc doc;
    BuildLaidOutDiagram(doc);
    std::printf("%d levels, %d positions, %zu nodes, %zu relations\n", doc.m_nLevels, doc.m_nPositions,
                doc.m_nodeList.GetCount(), doc.m_relationList.GetCount());

    CHarrisMatrixView view(nullptr, &doc);
    view.resize(1280, 800);
    view.show();
    QApplication::processEvents();
    view.ShowNavigator();
    CNavigatorWnd* nav = view.GetNavigator();
    QApplication::processEvents();

    Report("miniature, the core's painting alone (counting)", 7, [&] {
        CRecordingDC counting(HM_Size{150, 150}, 96, false);
        view.BeginFitToNavigator();
        view.OnPrepareDC(counting);
        view.OnDraw(counting);
        view.EndFitToNavigator();
    });
    Report("navigator miniature drawn anew", 7, [&] {
        nav->InvalidateMiniature();
        nav->Miniature();
    });
    // Painting goes through render(): offscreen windows are not painted by repaint().
    QImage target(nav->size(), QImage::Format_RGB32);
    auto paintNavigator = [&] { nav->render(&target); };
    QImage viewTarget(view.viewport()->size(), QImage::Format_RGB32);
    Report("navigator painted, miniature kept", 50, paintNavigator);
    int red = 0;
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x)
            red += target.pixel(x, y) == qRgb(255, 0, 0);
    std::printf("(the painted navigator shows %d red pixels of the rectangle)\n", red);

    // One drag step: a mouse move of one pixel, the rectangle moved and the navigator painted.
    const QPoint grip = nav->ToDevice(nav->GetVisibleRect()).center();
    Mouse(nav, QEvent::MouseButtonPress, grip);
    int step = 0;
    Report("drag step (deferred scrolling)", 100, [&] {
        Mouse(nav, QEvent::MouseMove, grip + QPoint(step % 20, step % 20));
        ++step;
        paintNavigator();
    });
    Mouse(nav, QEvent::MouseButtonRelease, grip);
    view.m_bDeferredNavigatorScroll = false;
    const QPoint at = nav->ToDevice(nav->GetVisibleRect()).center();
    Mouse(nav, QEvent::MouseButtonPress, at);
    step = 0;
    Report("drag step, view following (and repainted)", 50, [&] {
        Mouse(nav, QEvent::MouseMove, at + QPoint(step % 20, step % 20));
        ++step;
        paintNavigator();
        view.viewport()->render(&viewTarget);
    });
    Mouse(nav, QEvent::MouseButtonRelease, at);

    // Find: the last stratum and relation of the lists are the longest walks.
    // Labels repeat in this diagram; the last ones are made unique so that the walk is whole.
    HMCStratum* last = nullptr;
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            last = s;
    last->SetLabel("last-of-all", 0);
    const std::string lastLabel = last->GetJoinedLabel();
    HMCRelation* lastRel = doc.m_relationList.GetTail();
    lastRel->m_pLater->SetLabel("later-of-last", 0);
    const std::string later = lastRel->m_pLater->GetJoinedLabel(), earlier = lastRel->m_pEarlier->GetJoinedLabel();
    Report("find stratum (last in the list)", 50, [&] { view.Core().FindStratumNode(lastLabel); });
    Report("find stratum (not there)", 50, [&] { view.Core().FindStratumNode("no such label"); });
    Report("find relation (last in the list)", 50, [&] { view.Core().FindRelationObject(later, earlier); });
    Report("Find command in the view (select, scroll)", 20, [&] { view.FindStratum(lastLabel); });
    return 0;
}
