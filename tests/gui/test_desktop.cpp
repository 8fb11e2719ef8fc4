// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop shell as a user meets it: window placement, titles, and state that must not stay
// behind (status texts, hover frames).
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "app/MdiPlacement.h"
#include "platform/StringTable.h"
#include "view/CHarrisMatrixView.h"

namespace {
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_app = std::make_unique<CHarrisMatrixApp>(m_dir.filePath("Velmor.ini"));
        ASSERT_TRUE(m_app->InitInstance({}));
        QApplication::processEvents();
    }
    CMainFrame* Frame() { return m_app->GetMainFrame(); }
    QMdiArea* Area() { return Frame()->GetMdiArea(); }
    QRect AreaRect() { return QRect(QPoint(0, 0), Area()->viewport()->size()); }

    QTemporaryDir m_dir;
    std::unique_ptr<CHarrisMatrixApp> m_app;
};
}  // namespace

TEST(MdiPlacement, CascadeKeepsWindowsLargeAndInside)
{
    const QSize area(1380, 870);
    for (int count : {1, 2, 5, 40}) {
        SCOPED_TRACE(count);
        for (int i = 0; i < count; ++i) {
            const QRect r = HM_CascadeRect(area, i, count, 30);
            EXPECT_TRUE(QRect(QPoint(0, 0), area).contains(r)) << i;
            EXPECT_GE(r.width(), area.width() * 2 / 3);
            EXPECT_GE(r.height(), area.height() * 2 / 3);
            // Each title bar shows below the one behind it, until the cascade starts over.
            if (i > 0 && r.top() > 0) {
                EXPECT_EQ(r.topLeft() - HM_CascadeRect(area, i - 1, count, 30).topLeft(), QPoint(30, 30));
            }
        }
    }
    EXPECT_EQ(HM_CascadeRect(area, 0, 1, 30), QRect(QPoint(0, 0), area));
    EXPECT_EQ(HM_FirstStartFrameRect(QRect(0, 0, 1400, 900)), QRect(140, 90, 1120, 720));
}

TEST_F(DesktopTest, FirstStartWindowsFillTheScreenAndTheFrame)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(Frame()->geometry().size(), screen.size() * 4 / 5);
    // The only diagram window fills the client area; New Window and Cascade keep all inside.
    QList<QMdiSubWindow*> subs = Area()->subWindowList();
    ASSERT_EQ(subs.size(), 1);
    EXPECT_EQ(subs[0]->geometry(), AreaRect());
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    Frame()->ExecuteCommand(ID_WINDOW_NEW);
    for (QMdiSubWindow* sub : Area()->subWindowList())
        EXPECT_TRUE(AreaRect().contains(sub->geometry()));
    Frame()->ExecuteCommand(ID_WINDOW_CASCADE);
    QList<QMdiSubWindow*> stack = Area()->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(stack.size(), 3);
    const int offset = HM_CascadeOffset(Area());
    for (int i = 0; i < stack.size(); ++i) {
        EXPECT_TRUE(AreaRect().contains(stack[i]->geometry()));
        EXPECT_GE(stack[i]->width(), AreaRect().width() * 2 / 3);
        if (i > 0) {
            EXPECT_EQ(stack[i]->pos() - stack[i - 1]->pos(), QPoint(offset, offset));
        }
    }
}

TEST_F(DesktopTest, TitleNamesTheDocumentOnceAndClosingClearsTheStatusBar)
{
    QMdiSubWindow* sub = Area()->currentSubWindow();
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(Frame()->windowTitle(), "Velmor - Harris1");
    sub->showMaximized();
    QApplication::processEvents();
    Frame()->UpdateTitles();
    EXPECT_EQ(Frame()->windowTitle().count("Harris1"), 1) << Frame()->windowTitle().toStdString();
    sub->showNormal();
    QApplication::processEvents();
    Frame()->UpdateTitles();
    EXPECT_EQ(Frame()->windowTitle(), "Velmor - Harris1");

    QLabel* levelPos = Frame()->GetStatusBar()->GetPane(ID_INDICATOR_LEVELPOS);
    Frame()->GetStatusBar()->ShowLevelPosition(4, 7);
    Area()->closeAllSubWindows();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(Area()->subWindowList().isEmpty());
    EXPECT_EQ(levelPos->text(), "");
}

// The view knows neither the main frame nor the application: what it reports reaches them through
// its diagram window, and a view on its own answers its commands alone.
TEST_F(DesktopTest, ViewReportsThroughItsWindow)
{
    CHarrisMatrixView* view = Frame()->GetActiveView();
    ASSERT_NE(view, nullptr);
    CMainStatusBar* bar = Frame()->GetStatusBar();
    QLabel* levelPos = bar->GetPane(ID_INDICATOR_LEVELPOS);
    bar->ShowLevelPosition(4, 7);
    const QString expected = levelPos->text();
    bar->ShowLevelPosition(0, 0);
    ASSERT_NE(levelPos->text(), expected);
    emit view->levelPositionChanged(4, 7);
    EXPECT_EQ(levelPos->text(), expected);

    // Save belongs to the document's target, not the view: only the frame's route knows it.
    CCmdUI setup(ID_FILE_SAVE);
    CCmdRouteAnswer answer;
    emit view->commandStateRequested(&setup, &answer);
    EXPECT_TRUE(answer.routed);
    EXPECT_TRUE(answer.result);
    EXPECT_TRUE(setup.m_bEnabled);
    CCmdUI alone(ID_FILE_SAVE);
    EXPECT_FALSE(view->OnUpdateCommand(ID_FILE_SAVE, alone));

    const bool grid = view->Core().m_bShowGrid;
    answer = CCmdRouteAnswer();
    emit view->commandRequested(ID_VIEW_GRID, &answer);
    EXPECT_TRUE(answer.routed);
    EXPECT_TRUE(answer.result);
    EXPECT_NE(view->Core().m_bShowGrid, grid);

    CHarrisMatrixDoc* doc = Frame()->GetActiveDocument();
    CHarrisMatrixView lone(nullptr, doc);
    CCmdUI loneUi(ID_FILE_SAVE);
    CCmdRouteAnswer unrouted;
    emit lone.commandStateRequested(&loneUi, &unrouted);
    EXPECT_FALSE(unrouted.routed);
}

// After the What's This mode took a click on a toolbar button, its hover frame and its prompt go
// once the mouse is elsewhere.
TEST_F(DesktopTest, NoStaleHoverOrPromptAfterWhatsThis)
{
    QToolButton* generate = nullptr;
    for (QToolButton* b : Frame()->GetToolBar()->findChildren<QToolButton*>())
        if (b->defaultAction() == Frame()->Action(ID_LAYOUT_GENERATE))
            generate = b;
    ASSERT_NE(generate, nullptr);
    CMainStatusBar* bar = Frame()->GetStatusBar();
    const QString prompt = Frame()->Action(ID_LAYOUT_GENERATE)->statusTip();
    ASSERT_FALSE(prompt.isEmpty());

    QWhatsThis::enterWhatsThisMode();
    generate->setAttribute(Qt::WA_UnderMouse, true);
    bar->SetMessageText(prompt);
    QCursor::setPos(Frame()->mapToGlobal(Frame()->rect().center()));
    QWhatsThis::leaveWhatsThisMode();
    QApplication::processEvents();
    EXPECT_FALSE(generate->testAttribute(Qt::WA_UnderMouse));
    EXPECT_EQ(bar->GetMessageText(), QString::fromLatin1(HM_LoadString(AFX_IDS_IDLEMESSAGE).c_str()));

    // A message that is no prompt stays.
    bar->SetMessageText("Exported 12 strata");
    Frame()->ClearStaleHover();
    EXPECT_EQ(bar->GetMessageText(), "Exported 12 strata");
}
