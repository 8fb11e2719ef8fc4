// SPDX-License-Identifier: GPL-3.0-or-later
// The create relation and contemporary group dialogs: their checks, refusals and timers.
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "DialogFixture.h"
#include "dialogs/CContemporaryDialog.h"
#include "dialogs/CCreateRelationDialog.h"

namespace {
// Wraps either dialog so that no timer runs: SetTimer reports 0, and GetTimerId then gives 0 as
// well. The override takes effect only for calls made after the base constructor has finished,
// because a virtual call inside that constructor would still reach the base version.
template <class Base>
class NoTimer : public Base {
public:
    using Base::Base;
    int SetTimer(int, int) override { return 0; }
};

// Makes OnTimer public so that a test can run one tick itself, at a chosen point, instead of
// waiting for the event loop.
class CreateDialog : public CCreateRelationDialog {
public:
    using CCreateRelationDialog::CCreateRelationDialog;
    using CCreateRelationDialog::OnTimer;
};

// Opens OnTimer to the tests in the same way, for the group dialog.
class GroupDialog : public CContemporaryDialog {
public:
    using CContemporaryDialog::CContemporaryDialog;
    using CContemporaryDialog::OnTimer;
};

// Gives the rows from top to bottom, so comparing the result checks the sort order as well as the
// contents.
QStringList Texts(QListWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

void Select(QListWidget* list, const QString& text)
{
    // The label must match exactly one row. A failed ASSERT leaves only this helper: the test that
    // called it carries on, with the failure recorded and the old selection still in place.
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << text.toStdString();
    list->setCurrentItem(items.front());
}
}  // namespace

class RelationDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, as the strata go into the fixture's document. No
        // relations exist yet, so each test starts from three unconnected strata.
        DialogTest::SetUp();
        a = Stratum(0, 0, "A");
        b = Stratum(1, 0, "B");
        c = Stratum(2, 0, "C");
    }
    HMCStratum* a = nullptr;
    HMCStratum* b = nullptr;
    HMCStratum* c = nullptr;
};

TEST_F(RelationDialogs, ApplyCreatesOneRelationAndStaysOpen)
{
    CreateDialog dialog(&doc, nullptr, nullptr);
    dialog.SetPreselected(b);
    dialog.show();
    auto* from = dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_FROM);
    auto* to = dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_TO);
    auto* apply = dialog.GetDlgItem<QPushButton>(CCreateRelationDialog::IDC_APPLY);
    EXPECT_EQ(dialog.windowTitle(), "Create Relation between Strata");
    EXPECT_EQ(Texts(from), QStringList({"A", "B", "C"}));
    ASSERT_EQ(from->selectedItems().size(), 1);
    EXPECT_EQ(from->selectedItems().front()->text(), "B");

    // The timer enables Apply once both strata and a kind are chosen.
    EXPECT_NE(dialog.GetTimerId(), 0);
    EXPECT_FALSE(apply->isEnabled());
    Select(to, "A");
    // B and A are chosen but no kind is, so this tick must leave Apply disabled. The next tick,
    // after a kind is checked, enables it.
    dialog.OnTimer(CCreateRelationDialog::TIMER_ID);
    EXPECT_FALSE(apply->isEnabled());
    dialog.GetDlgItem<QRadioButton>(CCreateRelationDialog::IDC_EARLIER)->setChecked(true);
    dialog.OnTimer(CCreateRelationDialog::TIMER_ID);
    EXPECT_TRUE(apply->isEnabled());

    // Taken just before the click, so the later comparison shows that one Apply adds exactly one
    // undo step.
    const std::size_t undo = doc.m_undoList.GetCount();
    apply->click();
    ASSERT_EQ(doc.m_relationList.GetCount(), 1u);
    HMCRelation* r = doc.m_relationList.GetHead();
    EXPECT_EQ(r->m_pLater, a);  // B is earlier than A
    EXPECT_EQ(r->m_pEarlier, b);
    EXPECT_EQ(doc.m_undoList.GetCount(), undo + 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(views.hints.empty());

    // OK creates the next one and closes; Cancel afterwards would not take it back.
    Select(from, "C");
    Select(to, "B");
    dialog.GetDlgItem<QRadioButton>(CCreateRelationDialog::IDC_LATER)->setChecked(true);
    dialog.GetDlgItem<QPushButton>(CCreateRelationDialog::IDC_OK)->click();
    EXPECT_EQ(doc.m_relationList.GetCount(), 2u);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// Numbered labels are listed as people count them.
TEST_F(RelationDialogs, ListsSortLabelsInNaturalOrder)
{
    // The node count supplies the second coordinate: with A, B and C present it runs 30, 40 and so
    // on up to 80, so the strata don't share a place.
    for (const char* label : {"10", "2", "1001", "101", "pit 9", "Pit 10"})
        Stratum(3, 10 * static_cast<int>(doc.m_nodeList.GetCount()), label);
    CreateDialog dialog(&doc, nullptr, nullptr);
    dialog.show();
    // Sorting by characters would put 10, 1001 and 101 ahead of 2. Digit runs count as numbers
    // here and case is ignored, so "pit 9" precedes "Pit 10" although a capital P has the lower
    // character code.
    EXPECT_EQ(Texts(dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_FROM)),
              QStringList({"2", "10", "101", "1001", "A", "B", "C", "pit 9", "Pit 10"}));
}

TEST_F(RelationDialogs, RefusalsKeepTheDialogOpenAndChangeNothing)
{
    // Gives the last case below its duplicate: A is already later than B.
    ASSERT_TRUE(doc.CreateRelation(REL_LATER, a, b));
    struct Case {
        const char* from;
        const char* to;
        int kindButton;  // 0: none checked
        const char* message;
    };
    // The first row lacks everything, so it also fixes the order of the checks: the missing 'From'
    // is reported before the missing 'To' and kind. Each later row has a single fault.
    const Case cases[] = {
        {nullptr, nullptr, 0, "First select 'From' stratum object in relation"},
        {"A", nullptr, CCreateRelationDialog::IDC_LATER, "Select 'To' stratum object in relation, please"},
        {"B", "B", CCreateRelationDialog::IDC_LATER, "Reflexive relations are not allowed. Please select different strata"},
        {"A", "C", 0, "Relation type is undefined"},
        {"A", "B", CCreateRelationDialog::IDC_LATER, "The strata relation 'A is later than B' exists"},
    };
    // The loop variable hides the fixture's stratum c inside this body.
    for (const Case& c : cases) {
        // A new dialog for each case keeps the choices of one row out of the next, and with no
        // timer a tick can't change the buttons before the click.
        NoTimer<CreateDialog> dialog(&doc, nullptr, nullptr);
        dialog.show();
        if (c.from)
            Select(dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_FROM), c.from);
        if (c.to)
            Select(dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_TO), c.to);
        if (c.kindButton)
            dialog.GetDlgItem<QRadioButton>(c.kindButton)->setChecked(true);
        // The services object is shared by all cases, so old messages must go for the count of one
        // to mean this refusal.
        services.messages.clear();
        // Comparing the saved bytes catches a change to anything the document stores, not just to
        // its relations.
        const auto before = doc.SaveToMemory();
        dialog.GetDlgItem<QPushButton>(CCreateRelationDialog::IDC_OK)->click();
        EXPECT_TRUE(dialog.isVisible()) << c.message;
        ASSERT_EQ(services.messages.size(), 1u) << c.message;
        EXPECT_EQ(services.messages[0], c.message);
        EXPECT_EQ(doc.SaveToMemory(), before) << c.message;
        EXPECT_EQ(doc.m_pError, nullptr);
    }
}

TEST_F(RelationDialogs, EqualReplacesBothStrataByTheSetInBothLists)
{
    NoTimer<CreateDialog> dialog(&doc, nullptr, nullptr);
    dialog.show();
    auto* from = dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_FROM);
    auto* to = dialog.GetDlgItem<QListWidget>(CCreateRelationDialog::IDC_TO);
    auto* apply = dialog.GetDlgItem<QPushButton>(CCreateRelationDialog::IDC_APPLY);
    EXPECT_EQ(dialog.GetTimerId(), 0);
    EXPECT_TRUE(apply->isEnabled());  // without a timer Apply stays enabled
    Select(from, "C");
    Select(to, "A");
    dialog.GetDlgItem<QRadioButton>(CCreateRelationDialog::IDC_EQUAL)->setChecked(true);
    // Emptied here so that the last hint read below comes from this click.
    views.hints.clear();
    apply->click();

    // The new label joins the 'From' label and the 'To' label in that order: C and A give "C=A".
    HMCStratum* set = Find("C=A");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(Texts(from), QStringList({"B", "C=A"}));
    EXPECT_EQ(Texts(to), QStringList({"B", "C=A"}));
    ASSERT_EQ(from->selectedItems().size(), 1);
    EXPECT_EQ(from->selectedItems().front()->text(), "C=A");
    ASSERT_FALSE(views.hints.empty());
    const HM_Hint& hint = views.hints.back();
    EXPECT_TRUE(hint.m_nHintFlags & HINT_SELECT_STRATUM);
    EXPECT_TRUE(hint.m_nHintFlags & HINT_SELECT_RELATION);
    ASSERT_EQ(hint.m_hintObjects.size(), 1u);
    EXPECT_EQ(hint.m_hintObjects[0], set);

    // The set goes on as one item: a relation from it to B.
    Select(to, "B");
    dialog.GetDlgItem<QRadioButton>(CCreateRelationDialog::IDC_LATER)->setChecked(true);
    apply->click();
    ASSERT_EQ(doc.m_relationList.GetCount(), 1u);
    EXPECT_EQ(doc.m_relationList.GetHead()->m_pLater, set);
}

class GroupDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        const char* labels[] = {"M1", "M2", "M3", "M4"};
        for (int i = 0; i < 4; ++i)
            m[i] = Stratum(0, i * 6, labels[i]);
        // Three calls that share m[0] build one group of four, so its pointer can be read from
        // m[0].
        for (int i = 1; i < 4; ++i)
            ASSERT_TRUE(doc.CreateRelation(REL_CONTEMPORARY, m[0], m[i]));
        group = m[0]->m_pConRelation;
        ASSERT_NE(group, nullptr);
    }
    HMCStratum* m[4] = {};
    HMCConRelation* group = nullptr;
};

TEST_F(GroupDialogs, TakingOutTwoMembersRemovesExactlyThose)
{
    GroupDialog dialog(&doc, group, nullptr);
    dialog.show();
    auto* list = dialog.GetDlgItem<QListWidget>(CContemporaryDialog::IDC_MEMBERS);
    auto* one = dialog.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ONE);
    EXPECT_EQ(dialog.windowTitle(), "Contemporary Relation");
    EXPECT_EQ(Texts(list), QStringList({"M1", "M2", "M3", "M4"}));
    EXPECT_FALSE(one->isEnabled());
    Select(list, "M2");
    dialog.OnTimer(CContemporaryDialog::TIMER_ID);
    ASSERT_TRUE(one->isEnabled());
    one->click();
    // No tick is run between the two removals. The button is still enabled from the one above, and
    // the click acts on the new selection.
    Select(list, "M4");
    one->click();
    EXPECT_EQ(Texts(list), QStringList({"M1", "M3"}));
    EXPECT_EQ(m[1]->m_pConRelation, group);  // nothing before OK

    // Both removals wait for OK, which then records one undo step for each member taken out.
    const std::size_t undo = doc.m_undoList.GetCount();
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(m[1]->m_pConRelation, nullptr);
    EXPECT_EQ(m[3]->m_pConRelation, nullptr);
    // The group object survives with two members. This is an ASSERT because the count below reads
    // through the same pointer.
    ASSERT_EQ(m[0]->m_pConRelation, group);
    EXPECT_EQ(m[2]->m_pConRelation, group);
    EXPECT_EQ(group->m_members.GetCount(), 2u);
    EXPECT_EQ(doc.m_undoList.GetCount(), undo + 2);
}

TEST_F(GroupDialogs, DeleteAllThenCancelLeavesTheGroup)
{
    const auto before = doc.SaveToMemory();
    GroupDialog dialog(&doc, group, nullptr);
    dialog.show();
    dialog.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ALL)->click();  // disabled: the timer has not run
    EXPECT_EQ(dialog.GetDlgItem<QListWidget>(CContemporaryDialog::IDC_MEMBERS)->count(), 4);
    dialog.OnTimer(CContemporaryDialog::TIMER_ID);
    dialog.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ALL)->click();
    EXPECT_EQ(dialog.GetDlgItem<QListWidget>(CContemporaryDialog::IDC_MEMBERS)->count(), 0);
    // With the list now empty, the tick has to disable Delete all again.
    dialog.OnTimer(CContemporaryDialog::TIMER_ID);
    EXPECT_FALSE(dialog.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ALL)->isEnabled());
    dialog.GetDlgItem<QPushButton>(IDCANCEL)->click();
    EXPECT_EQ(doc.SaveToMemory(), before);

    // Delete all and OK dissolves it.
    GroupDialog again(&doc, group, nullptr);
    // Cancel left the document alone, so this dialog starts with all four members. It needs its
    // own tick before Delete all accepts a click.
    again.show();
    again.OnTimer(CContemporaryDialog::TIMER_ID);
    again.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ALL)->click();
    again.GetDlgItem<QPushButton>(IDOK)->click();
    // The checks go through the document's list and the strata, not through `group`, which the
    // document no longer lists.
    EXPECT_TRUE(doc.m_groupList.IsEmpty());
    for (HMCStratum* s : m)
        EXPECT_EQ(s->m_pConRelation, nullptr);
}

TEST_F(GroupDialogs, WithoutTimerButtonsStayEnabledAndNoSelectionDoesNothing)
{
    NoTimer<GroupDialog> dialog(&doc, group, nullptr);
    dialog.show();
    auto* one = dialog.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ONE);
    EXPECT_TRUE(one->isEnabled());
    EXPECT_TRUE(dialog.GetDlgItem<QPushButton>(CContemporaryDialog::IDC_DELETE_ALL)->isEnabled());
    // Nothing is selected, so the enabled button has no row to take out and all four stay.
    one->click();
    EXPECT_EQ(dialog.GetDlgItem<QListWidget>(CContemporaryDialog::IDC_MEMBERS)->count(), 4);
    const auto before = doc.SaveToMemory();
    // OK with no removals pending must leave the saved bytes as they were.
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_EQ(doc.SaveToMemory(), before);
}
