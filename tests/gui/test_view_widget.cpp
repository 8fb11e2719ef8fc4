// SPDX-License-Identifier: GPL-3.0-or-later
// The diagram window driven with the mouse and its commands, offscreen.
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QContextMenuEvent>
#include <deque>
#include <gtest/gtest.h>

#include "app/CommandIds.h"
#include "document/CHarrisMatrixDoc.h"
#include "undo/Cmd_Composite.h"
#include "platform/UserServices.h"
#include "view/CHarrisMatrixView.h"
#include "view/ViewCursors.h"

namespace {
// Answers message boxes from a script and keeps their texts.
class ScriptedServices : public IUserServices {
public:
    int MessageBox(const std::string& text, unsigned, unsigned) override
    {
        messages.push_back(text);
        if (answers.empty())
            return IDNO;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    int ShowErrorDetails(const HM_Error& error) override
    {
        messages.push_back(error.m_strText);
        return IDOK;
    }
    void ShowStatusText(const std::string& text) override { statusTexts.push_back(text); }
    std::deque<int> answers;
    std::vector<std::string> messages;
    std::vector<std::string> statusTexts;
};

class ViewWidget : public ::testing::Test {
protected:
    void SetUp() override
    {
        HM_SetUserServices(&services);
        doc.OnNewDocument();
        view = std::make_unique<CHarrisMatrixView>(nullptr, &doc);
        view->resize(900, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
    void TearDown() override
    {
        view.reset();
        HM_SetUserServices(nullptr);
    }

    CHarrisMatrixViewCore& core() { return view->Core(); }
    // The viewport point in the middle of a cell's row of boxes.
    QPoint Cell(int level, int position)
    {
        const int32_t W = core().m_nPositionWidth;
        const int32_t y = -(core().m_bandTops[level] + core().m_bandHeights[level] / 2);
        return view->LogicalToClient({W * position + W / 2, y});
    }
    QPoint Center(const HMCObject* node)
    {
        HM_Rect r = core().NodeRect(node);
        return view->LogicalToClient({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    }
    void Click(QPoint p) { QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, p); }
    void Drag(QPoint from, QPoint to)
    {
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QPoint mid = (from + to) / 2;
        QTest::mouseMove(view->viewport(), mid);
        QTest::mouseMove(view->viewport(), to);
        lastDragCursor = view->CurrentCursorId();
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
    }
    HMCStratum* AddStratum(int level, int position, bool surface = false)
    {
        view->OnCommand(surface ? ID_SURFACE_ADD : ID_STRATUM_ADD);
        const std::size_t before = doc.m_nodeList.GetCount();
        Click(Cell(level, position));
        EXPECT_EQ(doc.m_nodeList.GetCount(), before + 1);
        for (HMCObject* node : doc.m_nodeList)
            if (auto* s = dynamic_cast<HMCStratum*>(node); s && s->m_nLevel == level && s->m_nPosition == position)
                return s;
        return nullptr;
    }
    CObject* Relate(int command, HMCStratum* a, HMCStratum* b)
    {
        EXPECT_TRUE(view->OnCommand(command));
        EXPECT_EQ(view->GetMode(), MODE_FIRST_STRATUM);
        Click(Center(a));
        EXPECT_EQ(view->GetMode(), MODE_SECOND_STRATUM);
        const std::size_t relations = doc.m_relationList.GetCount();
        const std::size_t groups = doc.m_groupList.GetCount();
        Click(Center(b));
        if (doc.m_relationList.GetCount() > relations)
            return doc.m_relationList.GetTail();
        if (doc.m_groupList.GetCount() > groups)
            return doc.m_groupList.GetTail();
        return core().m_pSelectedStratum;
    }
    CCmdUI Ui(int id)
    {
        CCmdUI ui(id);
        EXPECT_TRUE(view->OnUpdateCommand(id, ui));
        return ui;
    }

    ScriptedServices services;
    CHarrisMatrixDoc doc;
    std::unique_ptr<CHarrisMatrixView> view;
    int lastDragCursor = 0;
};
}  // namespace

TEST_F(ViewWidget, InsertStrataAndEveryRelationKind)
{
    HMCStratum* a = AddStratum(1, 3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(view->GetMode(), MODE_ADD_STRATUM);  // stays for the next insertion
    HMCStratum* b = AddStratum(4, 3);
    HMCStratum* surface = AddStratum(2, 30, true);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->m_nKind, 1);
    HMCStratum* c = AddStratum(4, 30);
    HMCStratum* d = AddStratum(6, 30);
    view->OnCommand(ID_LAYOUT_SELECT);

    auto* later = dynamic_cast<HMCRelation*>(Relate(ID_RELATION_LATER, a, b));
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->m_pLater, a);
    EXPECT_EQ(later->m_dummies.size(), 2u);  // levels 2 and 3
    // Relations in a row: b starts the next one, until Esc.
    EXPECT_EQ(view->GetMode(), MODE_SECOND_STRATUM);
    Click(Center(c));
    ASSERT_EQ(doc.m_relationList.GetCount(), 2u);
    EXPECT_EQ(doc.m_relationList.GetTail()->m_pLater, b);
    EXPECT_EQ(doc.m_relationList.GetTail()->m_pEarlier, c);
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_SELECT));
    EXPECT_EQ(view->GetMode(), MODE_SELECT);
    ASSERT_TRUE(doc.Undo());

    auto* earlier = dynamic_cast<HMCRelation*>(Relate(ID_RELATION_EARLIER, c, surface));
    ASSERT_NE(earlier, nullptr);
    EXPECT_EQ(earlier->m_pLater, surface);

    EXPECT_NE(dynamic_cast<HMCConRelation*>(Relate(ID_RELATION_CONTEMPORARY, c, d)), nullptr);

    // Equal: the new equal set becomes the selection.
    CObject* set = Relate(ID_RELATION_EQUAL, b, c);
    ASSERT_NE(dynamic_cast<HMCComposite*>(set), nullptr);
    EXPECT_EQ(core().m_pSelectedStratum, set);
    EXPECT_TRUE(services.messages.empty());
}

TEST_F(ViewWidget, RelationPickingQuestionsAndErrors)
{
    HMCStratum* a = AddStratum(1, 3);
    HMCStratum* b = AddStratum(3, 3);
    view->OnCommand(ID_LAYOUT_SELECT);

    // The same stratum twice: Yes keeps picking the second stratum, No ends the mode.
    view->OnCommand(ID_RELATION_LATER);
    Click(Center(a));
    services.answers = {IDYES};
    Click(Center(a));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_EQ(services.messages[0],
              "Reflexive relations are not allowed.\nDo you want to select a new second stratum in relation?");
    EXPECT_EQ(view->GetMode(), MODE_SECOND_STRATUM);
    services.answers = {IDNO};
    Click(Center(a));
    EXPECT_EQ(view->GetMode(), MODE_SELECT);

    // A refused relation shows the document's error and waits for another second stratum.
    ASSERT_NE(Relate(ID_RELATION_LATER, a, b), nullptr);
    services.messages.clear();
    view->OnCommand(ID_RELATION_LATER);
    Click(Center(a));
    Click(Center(b));
    ASSERT_EQ(services.messages.size(), 1u);
    EXPECT_NE(services.messages[0].find("'"), std::string::npos);
    EXPECT_EQ(view->GetMode(), MODE_SECOND_STRATUM);
    EXPECT_EQ(doc.m_relationList.GetCount(), 1u);
    EXPECT_EQ(doc.m_pError, nullptr);

    // Relation commands in the select mode or while picking relations, and only with two nodes.
    EXPECT_TRUE(Ui(ID_RELATION_LATER).m_bEnabled);
    view->OnCommand(ID_STRATUM_ADD);
    EXPECT_FALSE(Ui(ID_RELATION_LATER).m_bEnabled);
    view->OnCommand(ID_LAYOUT_SELECT);
    EXPECT_TRUE(Ui(ID_RELATION_LATER).m_bEnabled);
}

// Generate is one undo step, and the status bar says it can be taken back.
TEST_F(ViewWidget, GenerateCanBeUndone)
{
    HMCStratum* a = AddStratum(1, 3);
    HMCStratum* b = AddStratum(2, 30);
    view->OnCommand(ID_LAYOUT_SELECT);
    ASSERT_NE(Relate(ID_RELATION_LATER, a, b), nullptr);
    view->OnCommand(ID_LAYOUT_SELECT);
    const std::vector<uint8_t> before = doc.SaveToMemory();
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_GENERATE));
    const std::vector<uint8_t> after = doc.SaveToMemory();
    ASSERT_NE(after, before);
    EXPECT_EQ(services.statusTexts.back(), "Generate can be undone: Layout > Undo Generate (Ctrl+Z).");
    EXPECT_EQ(Ui(ID_LAYOUT_UNDO).m_strText, "&Undo Generate\tCtrl+Z");
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_UNDO));
    EXPECT_EQ(doc.SaveToMemory(), before);
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_REDO));
    EXPECT_EQ(doc.SaveToMemory(), after);
    EXPECT_EQ(core().TotalSize().cx, core().ColumnX(doc.m_nPositions));
}

// In any mode the middle button, or Alt and the left button, draws a relation from box to box.
TEST_F(ViewWidget, MiddleOrAltDragDrawsARelation)
{
    HMCStratum* a = AddStratum(1, 3);
    HMCStratum* b = AddStratum(3, 3);
    HMCStratum* c = AddStratum(5, 3);
    ASSERT_EQ(view->GetMode(), MODE_ADD_STRATUM);
    auto drag = [&](Qt::MouseButton button, Qt::KeyboardModifiers modifiers, HMCStratum* from, HMCStratum* to) {
        QTest::mousePress(view->viewport(), button, modifiers, Center(from));
        QTest::mouseMove(view->viewport(), (Center(from) + Center(to)) / 2);
        QTest::mouseMove(view->viewport(), Center(to));
        QTest::mouseRelease(view->viewport(), button, modifiers, Center(to));
    };
    auto strata = [&] {
        std::size_t n = 0;
        for (HMCObject* node : doc.m_nodeList)
            n += dynamic_cast<HMCDummy*>(node) == nullptr;
        return n;
    };
    const std::size_t before = strata();
    drag(Qt::MiddleButton, Qt::NoModifier, a, b);
    ASSERT_EQ(doc.m_relationList.GetCount(), 1u);
    EXPECT_EQ(doc.m_relationList.GetHead()->m_pLater, a);
    EXPECT_EQ(doc.m_relationList.GetHead()->m_pEarlier, b);
    EXPECT_EQ(strata(), before);  // no stratum inserted on the way
    drag(Qt::LeftButton, Qt::AltModifier, b, c);
    ASSERT_EQ(doc.m_relationList.GetCount(), 2u);
    EXPECT_EQ(doc.m_relationList.GetTail()->m_pLater, b);
    EXPECT_EQ(view->GetMode(), MODE_ADD_STRATUM);
    // Back onto itself or into empty space: nothing.
    drag(Qt::MiddleButton, Qt::NoModifier, c, c);
    EXPECT_EQ(doc.m_relationList.GetCount(), 2u);
    // A relation the rules refuse says why.
    drag(Qt::MiddleButton, Qt::NoModifier, c, a);
    EXPECT_EQ(doc.m_relationList.GetCount(), 2u);
    EXPECT_FALSE(services.messages.empty());
}

TEST_F(ViewWidget, DragStrataAndDummies)
{
    HMCStratum* a = AddStratum(1, 3);
    HMCStratum* b = AddStratum(4, 3);
    view->OnCommand(ID_LAYOUT_SELECT);
    auto* rel = dynamic_cast<HMCRelation*>(Relate(ID_RELATION_LATER, a, b));
    ASSERT_NE(rel, nullptr);
    ASSERT_EQ(rel->m_dummies.size(), 2u);
    view->OnCommand(ID_LAYOUT_SELECT);

    // A stratum dragged to another level: the route is filled anew.
    Drag(Center(a), Center(a) + (Cell(2, 3) - Cell(1, 3)));
    EXPECT_EQ(lastDragCursor, IDC_MOVE_STRATUM);
    EXPECT_EQ(a->m_nLevel, 2);
    EXPECT_EQ(rel->m_dummies.size(), 1u);
    EXPECT_EQ(core().m_pSelectedStratum, a);
    EXPECT_EQ(view->CurrentCursorId(), IDC_VIEW_ARROW);

    // Released where it started: nothing changes, nothing recorded.
    const std::size_t undo = doc.m_undoList.GetCount();
    Drag(Center(a), Center(a));
    EXPECT_EQ(doc.m_undoList.GetCount(), undo);

    // The dummy moves sideways within its level.
    HMCDummy* dummy = rel->m_dummies[0];
    const int level = dummy->m_nLevel;
    // Grabbed a fifth of a column right of its stroke, dropped in the middle of column 12.
    const int32_t W = core().m_nPositionWidth;
    auto grip = [&] {
        return view->LogicalToClient(
            {core().AttachX(dummy) + W / 5, -(core().m_bandTops[level] + core().m_bandHeights[level] / 2)});
    };
    Drag(grip(), Cell(level, 12));
    EXPECT_EQ(lastDragCursor, IDC_MOVE_DUMMY);
    EXPECT_EQ(dummy->m_nLevel, level);
    EXPECT_EQ(dummy->m_nPosition, 12);

    // Dragged into another level: the no-entry cursor, and nothing moves.
    Drag(grip(), Cell(level + 1, 14));
    EXPECT_EQ(lastDragCursor, IDC_NO_DROP);
    EXPECT_EQ(dummy->m_nLevel, level);
    EXPECT_EQ(dummy->m_nPosition, 12);
}

TEST_F(ViewWidget, UndoRedoMenuTexts)
{
    CCmdUI ui = Ui(ID_LAYOUT_UNDO);
    EXPECT_FALSE(ui.m_bEnabled);
    EXPECT_EQ(ui.m_strText, "Cannot Undo\tCtrl+Z");
    EXPECT_EQ(Ui(ID_LAYOUT_REDO).m_strText, "Cannot Redo\tCtrl+Y");

    HMCStratum* a = AddStratum(1, 3);
    ASSERT_NE(a, nullptr);
    ui = Ui(ID_LAYOUT_UNDO);
    EXPECT_TRUE(ui.m_bEnabled);
    // The step beside the verb; the key in the menu's shortcut column.
    EXPECT_EQ(ui.m_strText, "&Undo Create stratum\tCtrl+Z");

    view->OnCommand(ID_LAYOUT_UNDO);
    EXPECT_EQ(doc.m_nodeList.GetCount(), 0u);
    EXPECT_EQ(Ui(ID_LAYOUT_REDO).m_strText, "&Redo Create stratum\tCtrl+Y");
    view->OnCommand(ID_LAYOUT_REDO);
    EXPECT_EQ(doc.m_nodeList.GetCount(), 1u);
}

TEST_F(ViewWidget, SelectionCommandsAndDelete)
{
    HMCStratum* a = AddStratum(1, 3);
    HMCStratum* s = AddStratum(3, 3, true);
    view->OnCommand(ID_LAYOUT_SELECT);
    Click(Center(s));
    EXPECT_EQ(core().m_pSelectedStratum, s);
    EXPECT_FALSE(Ui(ID_STRATUM_DELETE).m_bEnabled);  // a surface: the Surface menu deletes it
    EXPECT_TRUE(Ui(ID_SURFACE_DELETE).m_bEnabled);
    CCmdUI del = Ui(ID_CONTEXT_DELETE);
    EXPECT_EQ(del.m_strText, "Delete stratum");

    // Clicking empty space keeps the selection.
    Click(Cell(8, 40));
    EXPECT_EQ(core().m_pSelectedStratum, s);

    view->OnCommand(ID_DELETE_KEY);
    EXPECT_EQ(doc.m_nodeList.GetCount(), 1u);
    EXPECT_EQ(core().m_pSelectedStratum, nullptr);
    EXPECT_FALSE(Ui(ID_CONTEXT_DELETE).m_bEnabled);

    // Generate needs two nodes and a relation.
    EXPECT_FALSE(Ui(ID_LAYOUT_GENERATE).m_bEnabled);
    HMCStratum* b = AddStratum(3, 3);
    view->OnCommand(ID_LAYOUT_SELECT);
    EXPECT_FALSE(Ui(ID_LAYOUT_GENERATE).m_bEnabled);
    ASSERT_NE(Relate(ID_RELATION_LATER, a, b), nullptr);
    EXPECT_TRUE(Ui(ID_LAYOUT_GENERATE).m_bEnabled);
    view->OnCommand(ID_STRATUM_ADD);
    EXPECT_FALSE(Ui(ID_LAYOUT_GENERATE).m_bEnabled);
    EXPECT_FALSE(Ui(ID_RELATION_DELETE).m_bEnabled);
}

TEST_F(ViewWidget, ZoomLimits)
{
    EXPECT_EQ(core().m_nFontHeight, 139);
    const int32_t W = core().m_nPositionWidth;
    view->OnCommand(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(core().m_nFontHeight, 154);
    EXPECT_GT(core().m_nPositionWidth, W);
    while (Ui(ID_VIEW_ZOOM_OUT).m_bEnabled)
        view->OnCommand(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(core().m_nFontHeight, 4);
    view->OnCommand(ID_VIEW_ZOOM_OUT);
    EXPECT_EQ(core().m_nFontHeight, 4);
    while (Ui(ID_VIEW_ZOOM_IN).m_bEnabled)
        view->OnCommand(ID_VIEW_ZOOM_IN);
    EXPECT_EQ(core().m_nFontHeight, 514);
    // The scroll range follows the total size.
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0);
}

// A stratum's tooltip goes when the context menu opens; it would cover the menu's first items.
TEST_F(ViewWidget, ContextMenuHidesTheToolTip)
{
    HMCStratum* s = AddStratum(1, 2);
    view->OnCommand(ID_LAYOUT_SELECT);
    const QPoint at = Center(s);
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    QTest::mouseMove(view->viewport(), at + QPoint(1, 0));
    QTest::mouseMove(view->viewport(), at);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    bool tipDuringMenu = true, menuShown = false;
    QTimer::singleShot(100, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        menuShown = popup != nullptr;
        tipDuringMenu = QToolTip::isVisible();
        if (popup)
            popup->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &event);
    EXPECT_TRUE(menuShown);
    EXPECT_FALSE(tipDuringMenu);
}

// Many at once: a rubber band from empty space, Shift and Ctrl clicks, Ctrl+A; dragging one of
// them moves them all and Delete deletes them all, each one undo step; a plain click selects one.
TEST_F(ViewWidget, ManyStrataSelectedMovedAndDeletedTogether)
{
    std::vector<HMCStratum*> row;
    for (int i = 0; i < 6; ++i)
        row.push_back(AddStratum(2, 2 + 8 * i));
    HMCStratum* far = AddStratum(6, 2);
    view->OnCommand(ID_LAYOUT_SELECT);

    // A band around the first four of the row, from above-left of the first to below the fourth.
    const QPoint from = Cell(1, 1), to = Cell(3, 2 + 8 * 3 + 2);
    Drag(from, to);
    EXPECT_EQ(core().SelectedStrata(), std::vector<HMCStratum*>(row.begin(), row.begin() + 4));
    EXPECT_NE(std::find(services.statusTexts.begin(), services.statusTexts.end(), "4 strata selected"),
              services.statusTexts.end());
    // Shift adds one, Ctrl takes one out.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, Center(far));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, Center(row[0]));
    EXPECT_EQ(core().SelectedStrata(), (std::vector<HMCStratum*>{row[1], row[2], row[3], far}));
    EXPECT_TRUE(core().IsSelected(far));
    EXPECT_FALSE(core().IsSelected(row[0]));

    // Dragging one of them two positions right moves all four, as one step.
    const std::size_t undo = doc.m_undoList.GetCount();
    Drag(Center(row[2]), Center(row[2]) + (Cell(2, 4) - Cell(2, 2)));
    EXPECT_EQ(row[1]->m_nPosition, 12);
    EXPECT_EQ(row[3]->m_nPosition, 28);
    EXPECT_EQ(far->m_nPosition, 4);
    EXPECT_EQ(row[0]->m_nPosition, 2);
    ASSERT_EQ(doc.m_undoList.GetCount(), undo + 1);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Move strata");
    EXPECT_EQ(core().SelectedCount(), 4u);  // still selected
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_UNDO));
    EXPECT_EQ(row[1]->m_nPosition, 10);
    EXPECT_EQ(far->m_nPosition, 2);
    // Undo ends the selection of many, and the status bar says so.
    EXPECT_LE(core().SelectedCount(), 1u);
    EXPECT_EQ(services.statusTexts.back(), "");

    // Delete takes all of them, and one Undo brings all back.
    Drag(from, to);
    const std::size_t nodes = doc.m_nodeList.GetCount();
    ASSERT_EQ(core().SelectedCount(), 4u);
    ASSERT_TRUE(view->OnCommand(ID_DELETE_KEY));
    EXPECT_EQ(doc.m_nodeList.GetCount(), nodes - 4);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Delete strata");
    ASSERT_TRUE(view->OnCommand(ID_LAYOUT_UNDO));
    EXPECT_EQ(doc.m_nodeList.GetCount(), nodes);

    // Ctrl+A selects every stratum; a plain click one again.
    ASSERT_TRUE(view->OnCommand(ID_EDIT_SELECT_ALL));
    EXPECT_EQ(core().SelectedCount(), 7u);
    HMCStratum* first = dynamic_cast<HMCStratum*>(doc.m_nodeList.GetHead());
    Click(Center(first));
    EXPECT_EQ(core().SelectedCount(), 1u);
    EXPECT_EQ(core().m_pSelectedStratum, first);
}

// Deleting the box under the mouse (Delete key) takes its tooltip with it.
TEST_F(ViewWidget, ToolTipGoesWithItsDeletedBox)
{
    HMCStratum* s = AddStratum(1, 2);
    view->OnCommand(ID_LAYOUT_SELECT);
    const QPoint at = Center(s);
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseMove(view->viewport(), at + QPoint(1, 0));
    QTest::mouseMove(view->viewport(), at);
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    ASSERT_FALSE(view->CurrentToolTipText().empty());
    ASSERT_TRUE(view->OnCommand(ID_DELETE_KEY));
    ASSERT_TRUE(doc.m_nodeList.IsEmpty());
    EXPECT_TRUE(view->CurrentToolTipText().empty());
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 1000));
}

// A box a billion columns out (a place a file may hold) makes a drawing larger than a device's
// coordinates: the window draws none of it and says why; pointing into it measures without
// overflow. Back in place, the stratum is drawn as before.
TEST_F(ViewWidget, DrawingTooLargeForADeviceSaysWhy)
{
    HMCStratum* s = AddStratum(1, 2);
    ASSERT_NE(s, nullptr);
    const QImage before = view->viewport()->grab().toImage();
    s->m_nPosition = 1000000000;
    doc.UpdateAllViews(nullptr);
    EXPECT_FALSE(core().DrawingFits());
    const QImage shot = view->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            dark += qGray(shot.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);  // the reason, in text
    QTest::mouseMove(view->viewport(), QPoint(200, 200));
    QTest::mouseMove(view->viewport(), QPoint(300, 250));
    s->m_nPosition = 2;
    doc.UpdateAllViews(nullptr);
    EXPECT_TRUE(core().DrawingFits());
    EXPECT_EQ(view->viewport()->grab().toImage(), before);
}
