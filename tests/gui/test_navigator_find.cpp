// SPDX-License-Identifier: GPL-3.0-or-later
// The navigator's miniature and rectangle, and Find in the diagram window, offscreen.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <set>

#include "app/CommandIds.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_Hint.h"
#include "view/CFindDialog.h"
#include "view/CFindFrame.h"
#include "view/CHarrisMatrixView.h"
#include "view/CNavigatorWnd.h"

namespace {
// Pixel positions after a round trip through logical units may differ by one.
void ExpectNear(QPoint a, QPoint b)
{
    EXPECT_LE((a - b).manhattanLength(), 2) << a.x() << "," << a.y() << " vs " << b.x() << "," << b.y();
}

// A window of `size` on an empty grid of that many positions and levels, shown.
std::unique_ptr<CHarrisMatrixView> ShowEmptyGrid(CHarrisMatrixDoc& doc, int positions, int levels, QSize size)
{
    doc.OnNewDocument();
    doc.SetGridSize(positions, levels);
    auto view = std::make_unique<CHarrisMatrixView>(nullptr, &doc);
    view->resize(size);
    view->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    return view;
}

// A diagram wider and taller than the window: strata "S0" … along level 0 and down a column,
// "Edge" at the far right of level 5, "Top" later than "Low".
class NavigatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        doc.OnNewDocument();
        doc.SetGridSize(400, 60);
        for (int i = 0; i < 40; ++i)
            Add(i % 2 ? 0 : 20 + i, i % 2 ? i * 9 : 3, "S" + std::to_string(i));
        edge = Add(5, 390, "Edge");
        top = Add(30, 100, "Top");
        low = Add(40, 100, "Low");
        ASSERT_NE(doc.CreateRelation(0, top, low), nullptr);
        view = std::make_unique<CHarrisMatrixView>(nullptr, &doc);
        view->resize(400, 300);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    HMCStratum* Add(int level, int position, const std::string& label)
    {
        CreateStratumRequest r;
        r.nLevel = level;
        r.nPosition = position;
        r.strLabel = label;
        r.nFlags = CSR_LABEL;
        r.bNotify = false;
        HMCStratum* s = doc.CreateStratum(r);
        EXPECT_NE(s, nullptr) << label;
        return s;
    }
    CNavigatorWnd* Navigator()
    {
        EXPECT_TRUE(view->OnCommand(ID_VIEW_NAVIGATE));
        return view->GetNavigator();
    }
    // The navigator's rectangle in its pixels.
    QRect NavRect() { return view->GetNavigator()->ToDevice(view->GetNavigator()->GetVisibleRect()); }
    QPoint Scroll() { return {view->horizontalScrollBar()->value(), view->verticalScrollBar()->value()}; }

    CHarrisMatrixDoc doc;
    std::unique_ptr<CHarrisMatrixView> view;
    HMCStratum *edge = nullptr, *top = nullptr, *low = nullptr;
};
}  // namespace

TEST_F(NavigatorTest, MiniatureFitsTheWholeDiagramAndIsKept)
{
    CNavigatorWnd* nav = Navigator();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->isVisible());
    EXPECT_EQ(nav->windowTitle(), "Navigator aid window");
    EXPECT_EQ(nav->size(), QSize(150, 150));
    // The corners of the client area are the corners of the diagram.
    const HM_Size total = view->Core().TotalSize();
    EXPECT_EQ(nav->ToLogical({0, 0}), (HM_Point{0, 0}));
    EXPECT_EQ(nav->ToLogical({150, 150}), (HM_Point{total.cx, -total.cy}));
    // At the start the rectangle is the window's share of the diagram, at the top left.
    const QRect r = NavRect();
    EXPECT_EQ(r.topLeft(), QPoint(0, 0));
    EXPECT_NEAR(r.width(), 150.0 * view->viewport()->width() / view->GetTotalDeviceSize().width(), 1.5);

    // The miniature is drawn once and kept until the diagram changes.
    const qint64 first = nav->Miniature().cacheKey();
    EXPECT_EQ(nav->Miniature().cacheKey(), first);
    HM_Hint hint(HINT_REDRAW, 0, 0);
    doc.UpdateAllViews(nullptr, 0, &hint);
    EXPECT_NE(nav->Miniature().cacheKey(), first);
    // The rectangle is red over the white miniature.
    QImage shown = nav->grab().toImage();
    EXPECT_EQ(shown.pixelColor(r.center().x(), r.top()), QColor(255, 0, 0));
}

TEST_F(NavigatorTest, DragScrollsOnReleaseAndStopsAtTheEdges)
{
    CNavigatorWnd* nav = Navigator();
    const QRect start = NavRect();
    const QPoint grip = start.center();
    QTest::mousePress(nav, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_EQ(nav->cursor().shape(), Qt::ClosedHandCursor);
    QTest::mouseMove(nav, grip + QPoint(20, 10));
    ExpectNear(NavRect().topLeft(), start.topLeft() + QPoint(20, 10));
    EXPECT_EQ(Scroll(), QPoint(0, 0));  // deferred: the view waits for the release
    // Far beyond the right and lower edges: the rectangle stops there, its size kept.
    QTest::mouseMove(nav, grip + QPoint(500, 500));
    EXPECT_EQ(NavRect().right(), 150);
    EXPECT_EQ(NavRect().bottom(), 150);
    ExpectNear(QPoint(NavRect().width(), NavRect().height()), QPoint(start.width(), start.height()));
    // The mouse was held where the rectangle met the edge: ten pixels back move it ten pixels.
    const QPoint held = grip + QPoint(150 - start.right(), 150 - start.bottom());
    QTest::mouseMove(nav, held - QPoint(10, 0));
    EXPECT_NEAR(NavRect().right(), 140, 1);
    QTest::mouseRelease(nav, Qt::LeftButton, Qt::NoModifier, held - QPoint(10, 0));
    EXPECT_EQ(nav->cursor().shape(), Qt::ArrowCursor);
    EXPECT_GT(Scroll().x(), 0);
    EXPECT_NEAR(Scroll().y(), view->verticalScrollBar()->maximum(), 1);

    // Without deferral the view follows every move.
    view->m_bDeferredNavigatorScroll = false;
    const QPoint at = NavRect().center();
    QTest::mousePress(nav, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(nav, at - QPoint(500, 500));
    EXPECT_EQ(Scroll(), QPoint(0, 0));
    QTest::mouseRelease(nav, Qt::LeftButton, Qt::NoModifier, at - QPoint(500, 500));

    // A click outside the rectangle does not drag.
    QTest::mousePress(nav, Qt::LeftButton, Qt::NoModifier, QPoint(145, 145));
    EXPECT_FALSE(nav->IsDragging());
    QTest::mouseRelease(nav, Qt::LeftButton, Qt::NoModifier, QPoint(145, 145));
}

// A window that shows a sliver of a huge diagram still has a rectangle to see and to drag.
TEST_F(NavigatorTest, TinyVisiblePartKeepsARectangleToGrip)
{
    CHarrisMatrixDoc huge;
    std::unique_ptr<CHarrisMatrixView> view = ShowEmptyGrid(huge, 5000, 5000, QSize(300, 200));
    CHarrisMatrixView& sliver = *view;
    ASSERT_TRUE(sliver.ShowNavigator());
    CNavigatorWnd* nav = sliver.GetNavigator();
    const QRect exact = nav->ToDevice(nav->GetVisibleRect());
    ASSERT_LE(exact.width(), 2);
    ASSERT_LE(exact.height(), 2);
    const QRect shown = nav->ShownRect();
    EXPECT_GE(shown.width(), CNavigatorWnd::kMinShown);
    EXPECT_GE(shown.height(), CNavigatorWnd::kMinShown);
    EXPECT_TRUE(QRect(0, 0, 150, 150).contains(shown));
    const QImage image = nav->grab().toImage();
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            red += image.pixelColor(x, y) == QColor(255, 0, 0);
    EXPECT_GE(red, 4 * (CNavigatorWnd::kMinShown - 1));
    // Gripped anywhere inside, it drags the view along.
    const QPoint grip = shown.topLeft() + QPoint(2, 2);
    QTest::mousePress(nav, Qt::LeftButton, Qt::NoModifier, grip);
    EXPECT_TRUE(nav->IsDragging());
    QTest::mouseMove(nav, grip + QPoint(60, 60));
    QTest::mouseRelease(nav, Qt::LeftButton, Qt::NoModifier, grip + QPoint(60, 60));
    EXPECT_GT(sliver.horizontalScrollBar()->value(), sliver.horizontalScrollBar()->maximum() / 4);
    EXPECT_GT(sliver.verticalScrollBar()->value(), sliver.verticalScrollBar()->maximum() / 4);
}

TEST_F(NavigatorTest, ClosingHidesAndNavigateShowsTheSameWindow)
{
    CNavigatorWnd* nav = Navigator();
    CCmdUI ui(ID_VIEW_NAVIGATE);
    view->OnUpdateCommand(ID_VIEW_NAVIGATE, ui);
    EXPECT_EQ(ui.m_nCheck, 1);
    nav->close();
    EXPECT_FALSE(nav->isVisible());
    EXPECT_EQ(view->GetNavigator(), nav);
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    EXPECT_EQ(Navigator(), nav);
    EXPECT_TRUE(nav->isVisible());
    EXPECT_NEAR(NavRect().bottom(), 150, 1);  // the current place, not the old one
    // Navigate toggles it off again.
    EXPECT_TRUE(view->OnCommand(ID_VIEW_NAVIGATE));
    EXPECT_FALSE(nav->isVisible());
}

TEST_F(NavigatorTest, WindowLargerThanTheDiagramShowsTheWholeMiniature)
{
    CHarrisMatrixDoc small;
    std::unique_ptr<CHarrisMatrixView> view = ShowEmptyGrid(small, 20, 3, QSize(1200, 900));
    CHarrisMatrixView& big = *view;
    ASSERT_TRUE(big.ShowNavigator());
    const QRect r = big.GetNavigator()->ToDevice(big.GetNavigator()->GetVisibleRect());
    ExpectNear(r.topLeft(), QPoint(0, 0));
    ExpectNear(r.bottomRight(), QPoint(150, 150));
}

TEST_F(NavigatorTest, FindSelectsAndCentresClampedAtTheRightEdge)
{
    ASSERT_TRUE(view->FindStratum("edge"));
    EXPECT_EQ(view->Core().m_pSelectedStratum, edge);
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
    EXPECT_NEAR(view->horizontalScrollBar()->value(), view->horizontalScrollBar()->maximum(), 1);
    // Centred vertically: the box's middle is in the middle of the window.
    HM_Rect box = view->Core().NodeRect(edge);
    QPoint mid = view->LogicalToClient({box.left, (box.top + box.bottom) / 2});
    EXPECT_NEAR(mid.y(), view->viewport()->height() / 2, 2);

    ASSERT_TRUE(view->FindRelation("TOP", "low"));
    EXPECT_EQ(view->Core().m_pSelectedRelation, doc.m_relationList.GetHead());
    EXPECT_EQ(view->Core().m_pSelectedStratum, nullptr);
    // Nothing found: nothing changes.
    const QPoint before = Scroll();
    EXPECT_FALSE(view->FindRelation("low", "top"));
    EXPECT_FALSE(view->FindStratum("nowhere"));
    EXPECT_EQ(view->Core().m_pSelectedRelation, doc.m_relationList.GetHead());
    EXPECT_EQ(Scroll(), before);
}

TEST_F(NavigatorTest, ZoomKeepsTheFoundStratumTheMouseOrTheCentreInPlace)
{
    auto centreOf = [&](const HMCStratum* s) {
        const HM_Rect box = view->Core().NodeRect(s);
        return view->LogicalToClient({(box.left + box.right) / 2, (box.top + box.bottom) / 2});
    };
    // After Find the stratum stays in the middle through zooming in and out.
    ASSERT_TRUE(view->FindStratum("top"));
    const QPoint middle = centreOf(top);
    for (int id : {ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_IN, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_OUT, ID_VIEW_ZOOM_OUT})
        ASSERT_TRUE(view->OnCommand(id));
    ExpectNear(centreOf(top), middle);

    // Without a selection the middle of the window holds still, also through six steps out.
    view->Core().m_pSelectedStratum = nullptr;
    const QPoint centre = view->viewport()->rect().center();
    const HM_Point there = view->ClientToLogical(centre);
    const HM_Size unit = view->Core().GridUnit();
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(view->OnCommand(ID_VIEW_ZOOM_OUT));
    ExpectNear(view->LogicalToClient(view->Core().ZoomedPoint(there, unit)), centre);

    // Ctrl and the wheel zoom around the mouse; the wheel alone scrolls.
    ASSERT_TRUE(view->OnCommand(ID_VIEW_ZOOM_DEFAULT));
    const int height = view->Core().DefaultFontHeight();
    const QPoint mouse(100, 80);
    const HM_Point under = view->ClientToLogical(mouse);
    const HM_Size before = view->Core().GridUnit();
    auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(mouse, view->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view->viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(view->Core().m_nFontHeight, height + CHarrisMatrixViewCore::kZoomStep);
    ExpectNear(view->LogicalToClient(view->Core().ZoomedPoint(under, before)), mouse);
    wheel(60, Qt::ControlModifier);  // half a notch: not yet
    EXPECT_EQ(view->Core().m_nFontHeight, height + CHarrisMatrixViewCore::kZoomStep);
    wheel(-180, Qt::ControlModifier);
    EXPECT_EQ(view->Core().m_nFontHeight, height);
    const QPoint scroll = Scroll();
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(view->Core().m_nFontHeight, height);
    EXPECT_NE(Scroll(), scroll);
    // The opening zoom is where Default Zoom goes, and then it has nothing to do.
    EXPECT_FALSE(view->Zoom(ID_VIEW_ZOOM_DEFAULT, mouse));
}

TEST_F(NavigatorTest, FindDialogScopeAndFindNext)
{
    CHarrisMatrixView* active = view.get();
    CFindDialog dialog(nullptr, [&] { return active; });
    auto* to = dialog.findChild<QLineEdit*>("1013");
    auto* from = dialog.findChild<QLineEdit*>("1012");
    auto* caption = dialog.findChild<QLabel*>("1010");
    EXPECT_FALSE(to->isEnabled());
    EXPECT_EQ(caption->text(), "Find what:");
    dialog.findChild<QRadioButton*>("1015")->click();
    EXPECT_TRUE(to->isEnabled());
    EXPECT_EQ(caption->text(), "Find \"From\" what:");
    EXPECT_EQ(dialog.m_nScope, 1);

    from->setText("top");
    to->setText("LOW");
    EXPECT_TRUE(dialog.OnFindNext());
    EXPECT_NE(view->Core().m_pSelectedRelation, nullptr);
    dialog.findChild<QRadioButton*>("1014")->click();
    from->setText("s3");
    EXPECT_TRUE(dialog.OnFindNext());
    EXPECT_EQ(view->Core().m_pSelectedStratum->GetJoinedLabel(), "S3");
    // Without a diagram window nothing happens.
    active = nullptr;
    EXPECT_FALSE(dialog.OnFindNext());
}

TEST_F(NavigatorTest, FindShowsWhatItFoundBesideItsWindowAndSaysWhenNothingMatches)
{
    CHarrisMatrixView* active = view.get();
    CFindFrame frame(nullptr, [&] { return active; });
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The Find window over the middle of the diagram window, where Find centres what it finds.
    const QPoint middle = view->viewport()->mapToGlobal(view->viewport()->rect().center());
    frame.move(middle - QPoint(frame.width() / 2, frame.height() / 2));
    CFindDialog* dialog = frame.GetDialog();
    auto* from = dialog->findChild<QLineEdit*>("1012");
    auto* part = dialog->findChild<QCheckBox*>("1016");
    ASSERT_NE(part, nullptr);
    EXPECT_FALSE(part->isChecked());
    EXPECT_EQ(part->text(), "Match &part of the label");

    auto shownAt = [&](const HMCStratum* s) {
        const HM_Rect box = view->Core().NodeRect(s);
        const QPoint a = view->LogicalToClient({box.left, box.top}), b = view->LogicalToClient({box.right, box.bottom});
        return QRect(view->viewport()->mapToGlobal(a), view->viewport()->mapToGlobal(b)).normalized();
    };
    from->setText("top");
    ASSERT_TRUE(dialog->OnFindNext());
    EXPECT_EQ(view->Core().m_pSelectedStratum, top);
    EXPECT_TRUE(dialog->Status().isEmpty());
    const QRect found = shownAt(top);
    EXPECT_FALSE(found.intersects(frame.frameGeometry())) << found.x() << "," << found.y();
    EXPECT_TRUE(QRect(view->viewport()->mapToGlobal(QPoint(0, 0)), view->viewport()->size()).contains(found));

    // Nothing found: the dialog says so, and the next edit takes the answer away.
    from->setText("nowhere");
    EXPECT_FALSE(dialog->OnFindNext());
    EXPECT_EQ(dialog->Status(), "'nowhere' was not found.");
    QTest::keyClick(from, Qt::Key_X);
    EXPECT_TRUE(dialog->Status().isEmpty());
    dialog->findChild<QRadioButton*>("1015")->click();
    from->setText("low");
    dialog->findChild<QLineEdit*>("1013")->setText("top");
    EXPECT_FALSE(dialog->OnFindNext());
    EXPECT_EQ(dialog->Status(), "No relation from 'low' to 'top' was found.");
    dialog->findChild<QRadioButton*>("1014")->click();

    // A part of the label, from one match to the next.
    from->setText("s1");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(dialog->OnFindNext());  // the whole label: always the same one
        EXPECT_EQ(view->Core().m_pSelectedStratum->GetJoinedLabel(), "S1");
    }
    part->click();
    std::set<std::string> seen;
    for (int i = 0; i < 11; ++i) {
        ASSERT_TRUE(dialog->OnFindNext());
        const std::string label = view->Core().m_pSelectedStratum->GetJoinedLabel();
        EXPECT_EQ(label.rfind("S1", 0), 0u) << label;
        seen.insert(label);
    }
    EXPECT_EQ(seen.size(), 11u);  // S1 and S10 … S19, each once
}

TEST_F(NavigatorTest, FindFrameShowsTheDialogInsideIt)
{
    CHarrisMatrixView* active = view.get();
    CFindFrame frame(nullptr, [&] { return active; });
    frame.show();
    CFindDialog* dialog = frame.GetDialog();
    EXPECT_FALSE(dialog->isWindow());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->window(), &frame);
    EXPECT_GE(frame.width(), dialog->sizeHint().width());
    EXPECT_GE(frame.height(), dialog->sizeHint().height());
}
