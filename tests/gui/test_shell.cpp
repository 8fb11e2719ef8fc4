// SPDX-License-Identifier: GPL-3.0-or-later
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <gtest/gtest.h>

#include "app/AppSettings.h"
#include "app/CChildFrame.h"
#include "app/CMainFrame.h"
#include "app/CMainStatusBar.h"
#include "app/CQtSettingsStore.h"
#include "app/CommandIds.h"
#include "app/HarrisMatrixApp.h"
#include "document/CHarrisMatrixDoc.h"
#include "ShellFixture.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"

namespace {
// Every command item of the menu bar: id → text, opening each menu so that its rules apply.
void CollectItems(CMainFrame* frame, QMenu* menu, std::map<int, QString>& items)
{
    // Runs before the actions are read, because updating can change the items and their texts.
    // Submenus get the same treatment through the recursion. Should two items share an id, the
    // later text replaces the earlier one.
    frame->UpdateMenu(menu);
    for (QAction* a : menu->actions()) {
        if (a->menu()) {
            CollectItems(frame, a->menu(), items);
            continue;
        }
        bool isId = false;
        // Command items carry their id as object name. toInt reports failure for an empty or
        // non-numeric name, so such actions, unnamed separators among them, are left out.
        int id = a->objectName().toInt(&isId);
        if (isId)
            items[id] = a->text();
    }
}

std::map<int, QString> MenuItems(CMainFrame* frame)
{
    std::map<int, QString> items;
    for (QAction* top : frame->menuBar()->actions())
        if (top->menu())
            CollectItems(frame, top->menu(), items);
    return items;
}

QStringList TopMenus(CMainFrame* frame)
{
    QStringList titles;
    for (QAction* top : frame->menuBar()->actions())
        titles << top->text();
    return titles;
}

// Closed windows go away at the next turn of the event loop.
void Flush()
{
    QApplication::processEvents();
    // processEvents() does not carry out deleteLater() requests, so they are sent explicitly. The
    // order matters: the events handled first may be the ones that close a window and request its
    // deletion.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Enabled(CMainFrame* frame, int id)
{
    // Asks for the command's state by the same route as the menus, without running the command.
    CCmdUI ui(id);
    frame->UpdateCommandUI(ui);
    return ui.m_bEnabled;
}
}  // namespace

TEST_F(ShellTest, DiagramMenuHasTheItemsTextsAndIds)
{
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_app->Documents()[0]->GetTitle(), "Harris1");
    // 129 is the menu bar while a diagram is open; with none open it is 128, as the next test
    // expects.
    EXPECT_EQ(Frame()->CurrentMenuId(), 129);
    EXPECT_EQ(TopMenus(Frame()), (QStringList{"&File", "&Layout", "&View", "&Window", "&Help"}));

    // The ampersand marks the access key and the part after the tab is the shortcut, so a change
    // to either fails here. Items that are in the menus but not in this table go unnoticed.
    const std::pair<int, const char*> expected[] = {
        {57600, "&New\tCtrl+N"}, {57601, "&Open...\tCtrl+O"}, {57602, "&Close"}, {57603, "&Save\tCtrl+S"},
        {57604, "Save &As..."}, {32826, "&Import...\tCtrl+I"}, {32828, "&Export...\tCtrl+E"},
        {57605, "Page Set&up..."}, {57607, "&Print...\tCtrl+P"}, {57609, "Print Pre&view"},
        {57606, "P&rint Setup..."}, {57665, "E&xit"}, {32788, "S&elect\tEsc"}, {32791, "&Add"},
        {32792, "&Delete\tDel"}, {32810, "&Properties"}, {32797, "&Add"}, {32801, "&Delete"},
        {32860, "&Properties"}, {32795, "&Add ..."}, {32796, "&Delete\tDel"}, {32805, "&Earlier than"},
        {32803, "&Later than"}, {32804, "&Contemporary"}, {32852, "E&qual"}, {32819, "Se&ttings ..."},
        {32790, "&Generate"}, {32881, "Generate &Compact"}, {32829, "&Merge relations"}, {32831, "&Find ..."},
        {32777, "&Grid"},
        {32848, "&Relation direction"}, {32859, "R&elation number"}, {32853, "&Orthogonal"},
        {32786, "Zoom &In\tCtrl++"}, {32787, "Zoom &Out\tCtrl+-"}, {32882, "&Default Zoom\tCtrl+0"}, {32838, "&Navigate ..."}, {32851, "Set &Font..."},
        {32854, "Set &Colors..."}, {59392, "&Toolbar"}, {59393, "&Status Bar"}, {57648, "&New Window"},
        {57650, "&Cascade"}, {57651, "&Tile"}, {57649, "&Arrange Icons"}, {57666, "&Index"},
        {57668, "&Using Help"}, {57667, "&Help Topics"}, {57664, "&About ..."},
    };
    std::map<int, QString> items = MenuItems(Frame());
    for (const auto& [id, text] : expected) {
        // Checked first because operator[] would insert an empty text for a missing id and hide
        // that the item is absent.
        ASSERT_TRUE(items.count(id)) << id;
        // Undo and Redo carry their state's text; every other item its own.
        EXPECT_EQ(items[id], QString::fromLatin1(text)) << id;
    }
    // Prompts and tooltips come from the command's string.
    EXPECT_EQ(Frame()->Action(57605)->statusTip(), "Change the printing options");
    EXPECT_EQ(Frame()->Action(57605)->toolTip(), "Page Setup");
}

TEST_F(ShellTest, MainMenuWhileNoDiagramIsOpen)
{
    ASSERT_TRUE(Start());
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_FILE_CLOSE));
    // The closed window is deleted only in the event loop, so the checks wait until that has
    // happened.
    Flush();
    EXPECT_TRUE(m_app->Documents().empty());
    EXPECT_EQ(Frame()->CurrentMenuId(), 128);
    EXPECT_EQ(TopMenus(Frame()), (QStringList{"&File", "&View", "&Help"}));
    std::map<int, QString> items = MenuItems(Frame());
    for (int id : {57600, 57601, 32826, 57606, 57665, 59392, 59393, 57666, 57668, 57667, 57664})
        EXPECT_TRUE(items.count(id)) << id;
    for (int id : {57602, 57603, 32790, 57648})
        EXPECT_FALSE(items.count(id)) << id;
}

TEST_F(ShellTest, CommandsAreEnabledByTheirTargets)
{
    ASSERT_TRUE(Start());
    // Document, frame and application commands.
    for (int id : {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE, ID_WINDOW_NEW,
                   ID_WINDOW_CASCADE, ID_APP_ABOUT, ID_APP_EXIT, ID_VIEW_SET_FONT})
        EXPECT_TRUE(Enabled(Frame(), id)) << id;
    // Nothing answers the edit keys, so they do nothing.
    for (int id : {ID_EDIT_COPY, ID_EDIT_CUT, ID_EDIT_PASTE, ID_EDIT_UNDO})
        EXPECT_FALSE(Enabled(Frame(), id)) << id;
    // One pane: no other pane to go to.
    EXPECT_FALSE(Enabled(Frame(), ID_NEXT_PANE));
    // Two rows by two columns give four panes, so there is now another pane to go to and the
    // command's state changes with it.
    Frame()->GetActiveChildFrame()->SetSplit(2, 2);
    EXPECT_TRUE(Enabled(Frame(), ID_NEXT_PANE));

    // Toggles carry a check mark that follows the bar.
    CCmdUI ui(ID_VIEW_TOOLBAR);
    Frame()->UpdateCommandUI(ui);
    EXPECT_TRUE(ui.m_bCheckSet);
    // isVisibleTo() tells whether the bar would show along with its frame. isVisible() would be
    // false whenever the frame itself is not on screen.
    EXPECT_EQ(ui.m_nCheck, Frame()->GetToolBar()->isVisibleTo(Frame()) ? 1 : 0);

    // The diagram settings sheet is installed at start-up and opens on the document's copy.
    EXPECT_TRUE(Enabled(Frame(), ID_LAYOUT_SETTINGS));
    CDiagramProperties* edited = nullptr;
    // Replaces the real sheet with a function that notes which settings it was given and returns
    // false, so the command runs without a dialog. The address comparison below shows that the
    // editor works directly on the active document's m_properties.
    CDiagramProperties::SetEditor([&](CDiagramProperties& p) {
        edited = &p;
        return false;
    });
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_LAYOUT_SETTINGS));
    EXPECT_EQ(edited, &Frame()->GetActiveDocument()->m_properties);
    // The editor is set for the whole class and refers to a local variable, so it must be removed
    // before the test returns.
    CDiagramProperties::SetEditor(nullptr);

    // A command registered by a later part of the program becomes enabled, runs, and follows
    // its rule; a disabled command does not run. (An id that nothing else handles.)
    const int kLater = 32999;
    int runs = 0;
    bool allow = true;
    EXPECT_FALSE(Enabled(Frame(), kLater));
    // Registration is static and both functions refer to locals of this test, so the entry has to
    // be withdrawn at the end. The first function runs the command; the second sets its state and
    // text each time it is asked for.
    CHarrisMatrixApp::RegisterCommand(kLater, [&] { ++runs; }, [&](CCmdUI& u) {
        u.Enable(allow);
        u.SetText("&Later now");
    });
    EXPECT_TRUE(Frame()->ExecuteCommand(kLater));
    allow = false;
    // The rule is asked again at the time of execution: with allow false the call returns false
    // and the counter stays at 1.
    EXPECT_FALSE(Frame()->ExecuteCommand(kLater));
    EXPECT_EQ(runs, 1);
    CCmdUI later(kLater);
    Frame()->UpdateCommandUI(later);
    // The text is delivered even while the command is disabled.
    EXPECT_EQ(later.m_strText, "&Later now");
    EXPECT_FALSE(later.m_bEnabled);
    CHarrisMatrixApp::RegisterCommand(kLater, nullptr);
    EXPECT_FALSE(Enabled(Frame(), kLater));
}

// The keys reach the active diagram window wherever the focus is in the main window.
TEST_F(ShellTest, ZoomAndHistoryKeys)
{
    ASSERT_TRUE(Start());
    Frame()->show();
    Frame()->activateWindow();
    // Shortcuts need an active window, and activation arrives asynchronously, so the keys must
    // wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    CHarrisMatrixViewCore& core = Frame()->GetActiveView()->Core();
    const int opening = core.m_nFontHeight;
    const int step = CHarrisMatrixViewCore::kZoomStep;
    // The rows build on each other and must stay in order. From the opening height, plus adds one
    // step and the equals key a second, 0 returns to the start, minus goes one step below it, and
    // 0 returns again.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int height;
    } presses[] = {
        {Qt::Key_Plus, Qt::ControlModifier, opening + step},
        {Qt::Key_Equal, Qt::ControlModifier, opening + 2 * step},
        {Qt::Key_0, Qt::ControlModifier, opening},
        {Qt::Key_Minus, Qt::ControlModifier, opening - step},
        {Qt::Key_0, Qt::ControlModifier, opening},
    };
    auto press = [&](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // Keys go to whichever widget has the focus, as real ones would; the frame receives them
        // if nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : Frame(), key, modifiers);
    };
    for (const auto& p : presses) {
        press(p.key, p.modifiers);
        EXPECT_EQ(core.m_nFontHeight, p.height) << p.key;
    }
    // Ctrl+Shift+Z redoes as Ctrl+Y does.
    CHarrisMatrixDoc* doc = Frame()->GetActiveDocument();
    CreateStratumRequest rq;
    rq.nFlags = CSR_LABEL;
    rq.strLabel = "1";
    ASSERT_NE(doc->CreateStratum(rq), nullptr);
    press(Qt::Key_Z, Qt::ControlModifier);
    // One Ctrl+Z empties the list, so creating the stratum counts as a single step in the history.
    EXPECT_TRUE(doc->m_nodeList.IsEmpty());
    press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc->m_nodeList.GetCount(), 1u);
    // Undoes once more so that Ctrl+Y has something to redo; otherwise the count of 1 would hold
    // without it.
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(doc->m_nodeList.GetCount(), 1u);
}

// The empty diagram of a start without a file makes way for the first file opened, unless
// something was done in it.
TEST_F(ShellTest, OpeningAFileClosesTheUntouchedFirstDiagram)
{
    const QString example = QStringLiteral(VELMOR_TEST_DATA "/../../examples/excavation.hm");
    ASSERT_TRUE(Start());
    ASSERT_EQ(m_app->Documents().size(), 1u);
    ASSERT_NE(m_app->OpenDocumentFile(example), nullptr);
    // The replaced diagram is closed by way of the event loop, so the count is right only after
    // this.
    Flush();
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_app->Documents()[0]->GetTitle(), "excavation.hm");
    // A second file leaves the first alone.
    ASSERT_NE(m_app->OpenDocumentFile(QStringLiteral(VELMOR_TEST_DATA "/valid/legacy_basic.hm")), nullptr);
    Flush();
    EXPECT_EQ(m_app->Documents().size(), 2u);

    // Touched (a stratum added and taken back): it stays.
    m_app.reset();
    ASSERT_TRUE(Start());
    CHarrisMatrixDoc* first = m_app->Documents()[0];
    CreateStratumRequest rq;
    rq.nFlags = CSR_LABEL;
    rq.strLabel = "1";
    ASSERT_NE(first->CreateStratum(rq), nullptr);
    ASSERT_TRUE(first->Undo());
    // The diagram is now empty and unmodified, just like an untouched one. Neither the stratum
    // count nor the modified flag can tell them apart, so the decision to keep it must rest on
    // something else.
    first->SetModifiedFlag(false);
    ASSERT_NE(m_app->OpenDocumentFile(example), nullptr);
    Flush();
    EXPECT_EQ(m_app->Documents().size(), 2u);
    EXPECT_EQ(m_app->Documents()[0], first);
}

TEST_F(ShellTest, HelpTopicsOpenOneHelpWindow)
{
    ASSERT_TRUE(Start());
    // The window is created on the first request and kept. The second command must return the same
    // pointer, not a new window.
    EXPECT_EQ(m_app->HelpWindow(), nullptr);
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_HELP_FINDER));
    QTextBrowser* help = m_app->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(help->toPlainText().contains("Velmor help topics"));
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_HELP_USING));
    EXPECT_EQ(m_app->HelpWindow(), help);
}

TEST_F(ShellTest, ToolbarFollowsTheTable)
{
    ASSERT_TRUE(Start());
    QStringList ids;
    for (QAction* a : Frame()->GetToolBar()->actions())
        ids << (a->isSeparator() ? QString("|") : a->objectName());
    EXPECT_EQ(ids.join(' '), "57600 57601 57603 | 57607 57609 | 32806 32807 | 32790 32881 | 32788 32791 32797 32795 | "
                             "32786 32787 | 57669 57667");
    EXPECT_EQ(Frame()->GetToolBar()->iconSize(), QSize(18, 17));
    for (QAction* a : Frame()->GetToolBar()->actions())
        if (!a->isSeparator()) {
            EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
            EXPECT_FALSE(a->toolTip().isEmpty()) << a->objectName().toStdString();
        }
}

TEST_F(ShellTest, SplitterPanesAreViewsOfTheDocument)
{
    ASSERT_TRUE(Start());
    CChildFrame* child = Frame()->GetActiveChildFrame();
    CHarrisMatrixDoc* doc = child->GetDocument();
    EXPECT_EQ(doc->GetViews().size(), 1u);
    child->SetSplit(2, 2);
    EXPECT_EQ(doc->GetViews().size(), 4u);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            EXPECT_NE(child->GetPane(r, c), nullptr);
    // Going back to one row removes the lower panes and their views at once, without a turn of the
    // event loop. Asking for a pane outside the split gives null.
    child->SetSplit(1, 2);
    EXPECT_EQ(doc->GetViews().size(), 2u);
    EXPECT_EQ(child->GetPane(1, 0), nullptr);

    // A second window of the same document adds its own view; both titles are numbered.
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_WINDOW_NEW));
    EXPECT_EQ(m_app->FramesOf(doc).size(), 2u);
    // The new window starts with one pane, so two views become three.
    EXPECT_EQ(doc->GetViews().size(), 3u);
    // Titles are refreshed explicitly, since their numbers depend on how many windows the document
    // has.
    Frame()->UpdateTitles();
    QStringList titles;
    // Creation order is asked for because activating a window would change the stacking order, and
    // with it the expected list.
    for (QMdiSubWindow* s : Frame()->GetMdiArea()->subWindowList(QMdiArea::CreationOrder))
        titles << s->windowTitle();
    // "[*]" is Qt's placeholder for the modified mark; windowTitle() returns it unresolved.
    EXPECT_EQ(titles, (QStringList{"Harris1:1[*]", "Harris1:2[*]"}));
}

TEST_F(ShellTest, ClosingAModifiedDocumentAsksFirst)
{
    ASSERT_TRUE(Start());
    CHarrisMatrixDoc* doc = m_app->Documents()[0];
    // The flag alone is enough to bring up the question; no actual edit is needed.
    doc->SetModifiedFlag(true);
    // The answer is set before the call that asks. Cancel makes CloseDocument return false and
    // leaves the document open.
    m_services.answers = {IDCANCEL};
    EXPECT_FALSE(m_app->CloseDocument(doc));
    ASSERT_EQ(m_services.texts.size(), 1u);
    EXPECT_EQ(m_services.texts[0], "Save changes to Harris1?");
    EXPECT_EQ(m_app->Documents().size(), 1u);

    // The last window's close button asks as well; No closes without saving.
    m_services.answers = {IDNO};
    // The frame's parent is the MDI subwindow, and closing that takes the same path as its close
    // button.
    m_app->FramesOf(doc)[0]->parentWidget()->close();
    Flush();
    // The recorded texts add up over the test: one from the cancelled attempt and one from this.
    EXPECT_EQ(m_services.texts.size(), 2u);
    EXPECT_TRUE(m_app->Documents().empty());
}

TEST_F(ShellTest, NewDocumentsAreNumbered)
{
    ASSERT_TRUE(Start());
    Frame()->ExecuteCommand(ID_FILE_NEW);
    Frame()->ExecuteCommand(ID_FILE_NEW);
    std::vector<std::string> titles;
    for (CHarrisMatrixDoc* d : m_app->Documents())
        titles.push_back(d->GetTitle());
    // The diagram opened at the start takes number 1, so the two new ones continue with 2 and 3.
    EXPECT_EQ(titles, (std::vector<std::string>{"Harris1", "Harris2", "Harris3"}));
}

TEST_F(ShellTest, UnreadableFileOnTheCommandLineEndsTheStart)
{
    QString missing = m_dir.filePath("missing.hm");
    // A path that cannot be opened makes the start itself fail, and no empty diagram takes its
    // place.
    EXPECT_FALSE(Start({missing}));
    ASSERT_EQ(m_services.texts.size(), 1u);
    EXPECT_EQ(m_services.texts[0], "Failed to open the diagram " + missing.toStdString() +
                                       ".\nCannot find the file.\nPlease verify that the correct path and file "
                                       "name are given.");
    EXPECT_TRUE(m_app->Documents().empty());
}

TEST_F(ShellTest, SaveReopenAndDamagedFiles)
{
    ASSERT_TRUE(Start());
    CHarrisMatrixDoc* doc = m_app->Documents()[0];
    // Marked as modified first, so that the cleared flag below is known to come from the save.
    doc->SetModifiedFlag(true);
    QString path = m_dir.filePath("dig.hm");
    ASSERT_TRUE(m_app->DoSave(doc, path));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "dig.hm");
    EXPECT_EQ(m_app->RecentFiles().value(0), path);
    // Opening an open file shows it again instead of a second copy.
    EXPECT_EQ(m_app->OpenDocumentFile(path), doc);
    EXPECT_EQ(m_app->Documents().size(), 1u);

    // A save that fails keeps the document as it was and says so.
    doc->SetModifiedFlag(true);
    // The folders in this path do not exist, so the file cannot be created. Title and modified
    // flag must then stay as they were, or unsaved work would look saved.
    QString bad = m_dir.filePath("no/such/folder/x.hm");
    EXPECT_FALSE(m_app->DoSave(doc, bad));
    ASSERT_EQ(m_services.texts.size(), 1u);
    // rfind with position 0 tests only the beginning, which leaves the cause that follows free to
    // vary.
    EXPECT_EQ(m_services.texts[0].rfind("Failed to save the diagram " + bad.toStdString() + ".", 0), 0u);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->GetTitle(), "dig.hm");

    // Closed and opened again from the recent-file list.
    m_services.answers = {IDNO};
    ASSERT_TRUE(m_app->CloseDocument(doc));
    Flush();
    ASSERT_TRUE(m_app->Documents().empty());
    // The first recent entry is still dig.hm; the path of the failed save has not displaced it.
    EXPECT_TRUE(Frame()->ExecuteCommand(ID_FILE_MRU_FILE1));
    ASSERT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(m_app->Documents()[0]->GetTitle(), "dig.hm");
    EXPECT_FALSE(m_app->Documents()[0]->IsModified());

    // A damaged file is refused with the cause, and no window opens for it.
    QString damaged = m_dir.filePath("damaged.hm");
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x05\x00not a diagram");
    // Closed before opening, so the bytes are on disk and not still in the buffer.
    f.close();
    m_services.texts.clear();
    EXPECT_EQ(m_app->OpenDocumentFile(damaged), nullptr);
    ASSERT_EQ(m_services.texts.size(), 1u);
    EXPECT_EQ(m_services.texts[0].rfind("Failed to open the diagram " + damaged.toStdString() + ".\n", 0), 0u);
    EXPECT_EQ(m_app->Documents().size(), 1u);
    EXPECT_EQ(Frame()->ChildFrames().size(), 1u);
}

TEST_F(ShellTest, HandEditedSettingsAreRepairedAndWrittenBack)
{
    // Written before Start, because the settings are read while the application starts.
    WriteIni("[Layout]\n"
             "Positions=3\n"
             "Levels=abc\n"
             "Font=Courier New,-12,0,0,0,,1\n"
             "MDIFramePos=0050 0040 1000 0700\n"
             "[Colors]\n"
             "Stratum rectangle colour=RGB(300,0,0)\n"
             "Grid colour=RGB(1,2,3)\n"
             "Diagram=garbage\n");
    ASSERT_TRUE(Start());
    HM_AppContext& app = HM_GetApp();
    EXPECT_EQ(app.m_nPositions, 10);
    EXPECT_EQ(app.m_nLevels, 15);
    // 300 does not fit into a byte and only its low eight bits remain: 300 - 256 = 44.
    EXPECT_EQ(app.m_diagramColors[0], HM_RGB(44, 0, 0));
    EXPECT_EQ(app.m_diagramColors[12], HM_RGB(1, 2, 3));
    EXPECT_STREQ(app.m_diagramFont.lfFaceName, "Courier New");
    // The weight is the empty fifth number in the font line and becomes 400. The 1 after it still
    // lands in the italic field, so an empty entry does not shift the ones that follow.
    EXPECT_EQ(app.m_diagramFont.lfWeight, 400);
    EXPECT_EQ(app.m_diagramFont.lfItalic, 1);
    // The four numbers are left, top, right and bottom, with the last two just outside the frame.
    // QRect's corner point lies inside, so 1000 and 700 become 999 and 699.
    EXPECT_EQ(Frame()->geometry(), QRect(QPoint(50, 40), QPoint(999, 699)));
    // New diagrams take the repaired grid.
    EXPECT_EQ(m_app->Documents()[0]->m_nPositions, 10);

    Frame()->close();
    // The order matters: the frame is closed, the application writes its settings and is
    // destroyed, and only then does a new QSettings read the file.
    m_app->ExitInstance();
    m_app.reset();
    QSettings ini(m_ini, QSettings::IniFormat);
    EXPECT_EQ(ini.value("Layout/Positions").toInt(), 10);
    EXPECT_EQ(ini.value("Colors/Stratum rectangle colour").toString(), "RGB(44,0,0)");
    // The position survives the round trip unchanged: the outer edges are restored to 1000 and 700
    // and padded to four digits.
    EXPECT_EQ(ini.value("Layout/MDIFramePos").toString(), "0050 0040 1000 0700");
    EXPECT_EQ(ini.value("Layout/MDIFrameIsIconic").toInt(), 0);
    // The line is completed to thirteen numbers after the font name: the missing weight is filled
    // in and the fields that were absent become 0.
    EXPECT_EQ(ini.value("Layout/Font").toString(), "Courier New,-12,0,0,0,400,1,0,0,0,0,0,0,0");
}

namespace {
CMainStatusBar* ShowStatusBar(QMainWindow& window)
{
    auto* bar = new CMainStatusBar(&window);
    window.setStatusBar(bar);
    window.resize(900, 300);
    window.show();
    // Lets the layout settle, since the tests read widths and positions that are not final before
    // the window has been shown.
    QApplication::processEvents();
    return bar;
}
}  // namespace

TEST(StatusBar, PanesLevelPositionAndProgress)
{
    QMainWindow window;
    CMainStatusBar* bar = ShowStatusBar(window);

    // Pane ids from left to right. The table must have at least kPaneCount entries, or the loop
    // would read past its end.
    const int order[] = {0, 59199, 59137, 59138, 59139, 59200};
    for (int i = 0; i < CMainStatusBar::kPaneCount; ++i)
        EXPECT_EQ(CMainStatusBar::PaneIds()[i], order[i]);
    QLabel* levelPos = bar->GetPane(ID_INDICATOR_LEVELPOS);
    // Measured with the label's own font, so the check holds whatever font the machine provides.
    // The sample text leaves room for five digits in each number.
    QFontMetrics fm(levelPos->font());
    EXPECT_GE(levelPos->width(), fm.horizontalAdvance("Level : 00000 Position : 00000"));

    bar->ShowLevelPosition(3, 12);
    EXPECT_EQ(levelPos->text(), "Level : 3  Position : 12");

    QProgressBar* progress = bar->GetProgressCtrl();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(progress->objectName(), "10001");
    bar->BeginProgressText("Importing strata:");
    QLabel* message = bar->GetPane(0);
    EXPECT_EQ(message->text(), "Importing strata:");
    EXPECT_TRUE(progress->isVisible());
    EXPECT_EQ(progress->minimum(), 0);
    EXPECT_EQ(progress->maximum(), 50);
    QRect pane = message->geometry();
    // The bar is a sixth of the pane's height shorter at the top and at the bottom: a pane 24
    // pixels high leaves 4 free on each side. It starts 5 pixels after the end of the message
    // text.
    int shrink = pane.height() / 6;
    EXPECT_EQ(progress->geometry().left(), pane.left() + message->fontMetrics().horizontalAdvance("Importing strata:") + 5);
    EXPECT_EQ(progress->geometry().width(), 150);
    EXPECT_EQ(progress->geometry().top(), pane.top() + shrink);
    EXPECT_EQ(progress->geometry().bottom(), pane.bottom() - shrink);
    bar->SetProgressPos(25);
    EXPECT_EQ(progress->value(), 25);
    bar->EndProgress();
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(message->text(), "");

    // An id without a string gives an empty text, still with the control.
    bar->BeginProgress(1);
    EXPECT_EQ(message->text(), "");
    EXPECT_TRUE(progress->isVisible());
    bar->EndProgress();
}

TEST(StatusBar, ClockTogglesOnlyOnClicksInItsPane)
{
    QMainWindow window;
    CMainStatusBar* bar = ShowStatusBar(window);
    QLabel* clock = bar->GetPane(ID_INDICATOR_CLOCK);
    // Called directly, so the test need not wait for the clock's timer.
    bar->OnClockTick();
    // Only the start is fixed, so anything may follow the minutes.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d").match(clock->text()).hasMatch()) << clock->text().toStdString();

    // A click in a neighbouring pane must not reach the clock.
    QTest::mouseClick(bar->GetPane(ID_INDICATOR_LEVELPOS), Qt::LeftButton);
    EXPECT_TRUE(bar->IsClockShowingTime());
    QString before = clock->text();
    QTest::mouseClick(clock, Qt::LeftButton);
    EXPECT_FALSE(bar->IsClockShowingTime());
    EXPECT_EQ(clock->text(), before);  // changes at the next tick
    bar->OnClockTick();
    EXPECT_TRUE(QRegularExpression("^\\d\\d/\\d\\d/\\d\\d$").match(clock->text()).hasMatch()) << clock->text().toStdString();
    // Only the left button toggles: after the right one the pane still shows the date.
    QTest::mouseClick(clock, Qt::RightButton);
    EXPECT_FALSE(bar->IsClockShowingTime());
}
