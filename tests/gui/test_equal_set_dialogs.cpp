// SPDX-License-Identifier: GPL-3.0-or-later
// The equal strata dialog and the split dialog: one undo step for all, Cancel restores the set.
#include <QCheckBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogFixture.h"
#include "dialogs/CEqualStrataInfoDialog.h"
#include "dialogs/CSplitStratumDialog.h"
#include "undo/Cmd_Composite.h"

namespace {
// Runs the split dialog without a modal loop: a script prepares it, then OK.
class EqualDialog : public CEqualStrataInfoDialog {
public:
    using CEqualStrataInfoDialog::CEqualStrataInfoDialog;
    // Runs after the dialog is shown and before OK is clicked. Left empty, the split is accepted
    // with the relations the dialog offers by itself.
    std::function<void(CSplitStratumDialog&)> prepare;
    // Uses show() instead of a modal loop, so the test keeps control. The click on OK runs its
    // handler before it returns, so result() already holds the outcome on the next line.
    int RunSplitDialog(CSplitStratumDialog& dialog) override
    {
        dialog.show();
        if (prepare)
            prepare(dialog);
        dialog.GetDlgItem<QPushButton>(IDOK)->click();
        return dialog.result();
    }
    void SelectMember(int row) { GetDlgItem<QListWidget>(IDC_MEMBERS)->setCurrentRow(row); }
    // The row counts in the list as it stands now: after a removal the later members move up by
    // one. The removal calls RunSplitDialog, so `prepare` must be set beforehand.
    bool RemoveMember(int row)
    {
        SelectMember(row);
        return RemoveSelected();
    }
    QPushButton* Remove() { return GetDlgItem<QPushButton>(IDC_REMOVE); }
};

// Gives the strata at the far end of the relations: pass true with m_laterRelations and false with
// m_earlierRelations. Sorting makes the comparison independent of the order in which relations are
// stored.
std::vector<std::string> Labels(const std::vector<HMCRelation*>& relations, bool later)
{
    std::vector<std::string> labels;
    for (HMCRelation* r : relations)
        labels.push_back((later ? r->m_pLater : r->m_pEarlier)->GetJoinedLabel());
    std::sort(labels.begin(), labels.end());
    return labels;
}
}  // namespace

// An equal set "E1=E2=E3" on level 1, later than L2 below it and earlier than L0 above it, and
// contemporary with G.
class EqualSetDialogs : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        above = Stratum(0, 0, "L0");
        HMCStratum* e1 = Stratum(1, 0, "E1", "first");
        HMCStratum* e2 = Stratum(1, 6, "E2", "second");
        HMCStratum* e3 = Stratum(1, 12, "E3", "third");
        group = Stratum(1, 40, "G");
        below = Stratum(2, 0, "L2");
        // Each outside relation hangs on a different member: L0 on E1, L2 on E2, G on E3. A member
        // split off later can thus show relations that it only had through the set.
        ASSERT_TRUE(doc.CreateRelation(REL_LATER, above, e1));
        ASSERT_TRUE(doc.CreateRelation(REL_LATER, e2, below));
        ASSERT_TRUE(doc.CreateRelation(REL_CONTEMPORARY, e3, group));
        ASSERT_TRUE(doc.CreateRelation(REL_EQUAL, e1, e2));
        // Once E1 and E2 are joined, the pair is found by its joined label, and E3 is made equal
        // to the pair as a whole.
        ASSERT_TRUE(doc.CreateRelation(REL_EQUAL, Find("E1=E2"), e3));
        set = dynamic_cast<HMCComposite*>(Find("E1=E2=E3"));
        ASSERT_NE(set, nullptr);
        ASSERT_NE(set->m_pConRelation, nullptr);
        // Forgets the steps that built the fixture, so the undo counts in the tests cover only
        // what the dialog did.
        doc.ClearUndo();
    }
    HMCStratum* above = nullptr;
    HMCStratum* below = nullptr;
    HMCStratum* group = nullptr;
    HMCComposite* set = nullptr;
};

// Splits E1 and E2 off a set of three, then accepts: the remaining E3 must stop being a composite,
// and the whole session must count as one undo step.
TEST_F(EqualSetDialogs, SplittingToTheLastMemberMakesAnOrdinaryStratum)
{
    EqualDialog dialog(&doc, set, nullptr, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Equal Strata Info");
    EXPECT_FALSE(dialog.Remove()->isEnabled());
    ASSERT_TRUE(dialog.RemoveMember(0));
    HMCStratum* e1 = Find("E1");
    ASSERT_NE(e1, nullptr);
    EXPECT_EQ(e1->m_strComment, "first");
    // E1 was linked only to L0 itself; L2 came through E2 and G through E3. With no `prepare`, the
    // split hands it all the relations of the set.
    EXPECT_EQ(Labels(e1->m_laterRelations, true), std::vector<std::string>({"L0"}));
    EXPECT_EQ(Labels(e1->m_earlierRelations, false), std::vector<std::string>({"L2"}));
    // Compares pointers: E1 joins the very relation object that G belongs to, not a second one
    // like it.
    EXPECT_EQ(e1->m_pConRelation, group->m_pConRelation);

    // Row 0 is now E2, since E1 has left the list.
    ASSERT_TRUE(dialog.RemoveMember(0));
    auto* members = dialog.GetDlgItem<QListWidget>(CEqualStrataInfoDialog::IDC_MEMBERS);
    ASSERT_EQ(members->count(), 1);
    EXPECT_EQ(members->item(0)->text(), "E3");
    dialog.SelectMember(0);
    EXPECT_FALSE(dialog.Remove()->isEnabled());  // one member left
    // The row does not change after this edit, so OK itself has to take over the comment still
    // standing in the field.
    dialog.GetDlgItem<QPlainTextEdit>(CEqualStrataInfoDialog::IDC_COMMENT)->setPlainText("last one");

    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_FALSE(dialog.isVisible());
    HMCStratum* e3 = Find("E3");
    ASSERT_NE(e3, nullptr);
    // With one member left, OK replaces the composite by a plain stratum that keeps the comment
    // and the outside relations.
    EXPECT_EQ(dynamic_cast<HMCComposite*>(e3), nullptr);
    EXPECT_EQ(e3->m_strComment, "last one");
    EXPECT_EQ(Labels(e3->m_laterRelations, true), std::vector<std::string>({"L0"}));
    EXPECT_EQ(Labels(e3->m_earlierRelations, false), std::vector<std::string>({"L2"}));
    EXPECT_EQ(e3->m_pConRelation, group->m_pConRelation);
    for (HMCObject* node : doc.m_nodeList)
        EXPECT_EQ(dynamic_cast<HMCComposite*>(node), nullptr);
    ASSERT_FALSE(views.hints.empty());
    // The last hint must select the new stratum, because the set that the views showed is no
    // longer in the document.
    EXPECT_TRUE(views.hints.back().m_nHintFlags & HINT_SELECT_STRATUM);
    EXPECT_EQ(views.hints.back().m_hintObjects.front(), e3);
    // Two splits, a comment and the change to a plain stratum still add up to one entry.
    ASSERT_EQ(doc.m_undoList.GetCount(), 1u);
    EXPECT_EQ(doc.m_undoList.GetHead()->m_strName, "Modify the equal strata");

    // Undo takes all of it back in one step.
    ASSERT_TRUE(doc.Undo());
    EXPECT_NE(Find("E1=E2=E3"), nullptr);
}

// Mixes a rename, a comment and two splits before Cancel, so that each kind of change has to be
// taken back.
TEST_F(EqualSetDialogs, CancelAfterSplitsRestoresTheSetByteForByte)
{
    // The saved bytes stand for the whole document, so the final comparison also notices changes
    // in fields that no other check reads.
    const auto before = doc.SaveToMemory();
    {
        EqualDialog dialog(&doc, set, nullptr, nullptr);
        dialog.show();
        ASSERT_TRUE(dialog.RenameMember(1, "E2b"));
        dialog.SelectMember(2);
        dialog.GetDlgItem<QPlainTextEdit>(CEqualStrataInfoDialog::IDC_COMMENT)->setPlainText("changed");
        // Moving to another row stores the comment typed for row 2 in the set, which the next line
        // relies on.
        dialog.SelectMember(0);
        EXPECT_EQ(set->m_memberComments[2], "changed");
        ASSERT_TRUE(dialog.RemoveMember(0));
        // After E1 has gone the rows are E2b and E3, so row 1 removes E3 and leaves E2b alone.
        ASSERT_TRUE(dialog.RemoveMember(1));
        EXPECT_EQ(set->m_memberLabels, std::vector<std::string>({"E2b"}));
        dialog.GetDlgItem<QPushButton>(IDCANCEL)->click();
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(doc.SaveToMemory(), before);
    EXPECT_TRUE(doc.m_undoList.IsEmpty());
}

// The lists in the split dialog decide what the new stratum takes along. Emptying both and
// clearing the check box must give E2 no relations at all.
TEST_F(EqualSetDialogs, SplitWithItsListsEmptiedByDeleteTakesNoRelations)
{
    EqualDialog dialog(&doc, set, nullptr, nullptr);
    dialog.show();
    dialog.prepare = [](CSplitStratumDialog& split) {
        EXPECT_EQ(split.windowTitle(), "Split Stratum from Equal Set");
        EXPECT_TRUE(split.GetDlgItem<QCheckBox>(CSplitStratumDialog::IDC_CONTEMPORARY)->isChecked());
        for (int id : {CSplitStratumDialog::IDC_EARLIER, CSplitStratumDialog::IDC_LATER}) {
            auto* list = split.GetDlgItem<QListWidget>(id);
            // A failed ASSERT only leaves this lambda; RunSplitDialog would still click OK
            // afterwards.
            ASSERT_EQ(list->count(), 1);
            list->selectAll();
            QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
            // sendEvent delivers the key at once and straight to the list, so neither focus nor an
            // event loop is needed before counting.
            QApplication::sendEvent(list, &del);
            EXPECT_EQ(list->count(), 0);
        }
        split.GetDlgItem<QCheckBox>(CSplitStratumDialog::IDC_CONTEMPORARY)->setChecked(false);
    };
    ASSERT_TRUE(dialog.RemoveMember(1));
    HMCStratum* e2 = Find("E2");
    ASSERT_NE(e2, nullptr);
    EXPECT_TRUE(e2->m_laterRelations.empty());
    EXPECT_TRUE(e2->m_earlierRelations.empty());
    EXPECT_EQ(e2->m_pConRelation, nullptr);
    // Two members remain, so the set stays a composite and `set` can still be read.
    EXPECT_EQ(set->m_memberLabels, std::vector<std::string>({"E1", "E3"}));
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_EQ(doc.m_undoList.GetCount(), 1u);
}

TEST_F(EqualSetDialogs, RefusedRenameKeepsTheOldLabel)
{
    // The set's right neighbour G cannot move, and there is no room for a longer label.
    group->m_nFlags &= ~HMC_FLAG_SHIFT_RIGHT;
    // The free space between the set's right edge and G's position.
    const int32_t room = group->m_nPosition - (set->m_nPosition + set->GetWidth());
    EqualDialog dialog(&doc, set, nullptr, nullptr);
    dialog.show();
    // The new label replaces the two characters of "E1", so it is longer by exactly `room`
    // characters. The call must return false and report the refusal once.
    EXPECT_FALSE(dialog.RenameMember(0, QString(room + 2, 'x')));
    EXPECT_EQ(services.messages.size(), 1u);
    // Both the list and the set are checked, since a refused name must not linger in either of
    // them.
    EXPECT_EQ(dialog.GetDlgItem<QListWidget>(CEqualStrataInfoDialog::IDC_MEMBERS)->item(0)->text(), "E1");
    EXPECT_EQ(set->m_memberLabels[0], "E1");
}
