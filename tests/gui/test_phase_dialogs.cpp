// SPDX-License-Identifier: GPL-3.0-or-later
// The Phases dialog and the Phase choice of the Stratum Info dialog: each change one undo step.
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "DialogFixture.h"
#include "dialogs/CPhasesDialog.h"
#include "dialogs/CStratumInfoDialog.h"

using PhaseDialogs = DialogTest;

TEST_F(PhaseDialogs, ButtonsAddRenameMoveAndDeleteEachAsOneStep)
{
    HMCStratum* s = Stratum(0, 0, "1");
    CPhasesDialog dialog(&doc, nullptr);
    dialog.show();
    auto* list = dialog.GetDlgItem<QListWidget>(CPhasesDialog::IDC_PHASE_LIST);
    auto* name = dialog.GetDlgItem<QLineEdit>(CPhasesDialog::IDC_NAME);
    auto* period = dialog.GetDlgItem<QLineEdit>(CPhasesDialog::IDC_PERIOD);
    auto* dating = dialog.GetDlgItem<QLineEdit>(CPhasesDialog::IDC_DATING);
    // Goes through the real buttons, so the dialog's own handlers run rather than the document's
    // methods directly.
    auto click = [&](int id) { dialog.GetDlgItem<QPushButton>(id)->click(); };
    EXPECT_EQ(list->count(), 0);
    EXPECT_FALSE(dialog.GetDlgItem<QPushButton>(CPhasesDialog::IDC_DELETE)->isEnabled());

    // Counted after the stratum was made, so that only the steps from here on are measured.
    const std::size_t undo = doc.m_undoList.GetCount();
    name->setText("Roman");
    period->setText("Roman");
    dating->setText("AD 43\u2013410");
    click(CPhasesDialog::IDC_ADD);
    name->setText("Medieval");
    // Period and dating are emptied so that the second phase does not take over the Roman values.
    period->clear();
    dating->clear();
    click(CPhasesDialog::IDC_ADD);
    ASSERT_EQ(doc.m_phases.size(), 2u);
    // The document keeps the en dash as the single Windows-1252 byte 0x96, while the list shows it
    // as Unicode. The literal is split because a hex escape would otherwise swallow the digits of
    // 410.
    EXPECT_EQ(doc.m_phases[0].m_strDating, "AD 43\x96" "410");
    EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("Roman  (Roman, AD 43\u2013410)"));
    EXPECT_EQ(list->currentRow(), 1);
    // A name taken already is refused with its reason.
    click(CPhasesDialog::IDC_ADD);
    // The refused add leaves no undo step either; the total of six below does not count it.
    EXPECT_EQ(doc.m_phases.size(), 2u);
    ASSERT_FALSE(services.messages.empty());
    EXPECT_EQ(services.messages.back(), "A phase named 'Medieval' exists already.");

    // Moves the selected row, and the selection travels with it, so the rename that follows hits
    // Medieval at its new index 0.
    click(CPhasesDialog::IDC_UP);
    EXPECT_EQ(doc.m_phases[0].m_strName, "Medieval");
    EXPECT_EQ(list->currentRow(), 0);
    name->setText("Early medieval");
    click(CPhasesDialog::IDC_APPLY);
    EXPECT_EQ(doc.m_phases[0].m_strName, "Early medieval");
    // Gives the stratum the phase about to be deleted, so the delete has an assignment to clear;
    // index -1 means no phase.
    ASSERT_TRUE(doc.AssignPhase({s}, 0));
    click(CPhasesDialog::IDC_DELETE);
    ASSERT_EQ(doc.m_phases.size(), 1u);
    EXPECT_EQ(doc.PhaseIndexOf(s), -1);
    EXPECT_EQ(list->count(), 1);
    // Add, add, move, rename, assign, delete.
    EXPECT_EQ(doc.m_undoList.GetCount(), undo + 6);
    // Undoing the delete brings back the phase and the stratum's link to it together.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.PhaseOf(s)->m_strName, "Early medieval");
}

TEST_F(PhaseDialogs, StratumInfoChoosesThePhaseOnlyWhenThereArePhases)
{
    HMCStratum* s = Stratum(0, 0, "1");
    {
        // The block ends this dialog before any phase exists. The second one is built after the
        // phases are added and so gets the choice.
        CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
        dialog.show();
        EXPECT_EQ(dialog.GetDlgItem<QComboBox>(CStratumInfoDialog::IDC_PHASE), nullptr);
    }
    doc.AddPhase("Late");
    doc.AddPhase("Early");
    const std::size_t undo = doc.m_undoList.GetCount();
    CStratumInfoDialog dialog(&doc, s, nullptr, nullptr);
    dialog.show();
    auto* phase = dialog.GetDlgItem<QComboBox>(CStratumInfoDialog::IDC_PHASE);
    ASSERT_NE(phase, nullptr);
    // Two phases and a first entry for none, so an entry's row is the phase index plus one: row 2
    // below selects index 1, "Early".
    EXPECT_EQ(phase->count(), 3);
    EXPECT_EQ(phase->currentIndex(), 0);
    phase->setCurrentIndex(2);
    dialog.GetDlgItem<QLineEdit>(CStratumInfoDialog::IDC_LABEL)->setText("1a");
    dialog.GetDlgItem<QPushButton>(IDOK)->click();
    EXPECT_EQ(doc.PhaseIndexOf(s), 1);
    EXPECT_EQ(s->m_strLabel, "1a");
    // Label and phase are one step.
    ASSERT_EQ(doc.m_undoList.GetCount(), undo + 1);
    // One undo must take back both changes; had they been two steps, either the label or the phase
    // would remain.
    ASSERT_TRUE(doc.Undo());
    EXPECT_EQ(doc.PhaseIndexOf(s), -1);
    EXPECT_EQ(s->m_strLabel, "1");
}
