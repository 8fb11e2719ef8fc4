// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Recover Diagrams": the diagrams that a run of the program which did not close properly had
// not saved, each with a check box. Open opens the checked ones; Discard deletes them (after
// asking); Later keeps them all for the next start.
#include <vector>

#include "app/HM_RecoveryStore.h"
#include "dialogs/CExDialog.h"

class QListWidget;
class QPushButton;

// What the user chose for the recovered diagrams.
struct HM_RecoveryChoice {
    enum Action { Open, Discard, Later } action = Later;
    std::vector<bool> checked;  // one per listed diagram
};

class CRecoveryDialog : public CExDialog {
public:
    enum : unsigned { IDD = 155 };
    enum : int { IDC_RECOVERY_TEXT = 1021, IDC_RECOVERY_LIST = 1041, IDC_RECOVERY_DISCARD = 1042 };

    CRecoveryDialog(const std::vector<HM_RecoveredDiagram>& copies, QWidget* parent);

    HM_RecoveryChoice GetChoice() const { return m_choice; }
    QListWidget* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    void Finish(HM_RecoveryChoice::Action action);
    void UpdateButtons();

    HM_RecoveryChoice m_choice;
    QListWidget* m_pList;
    QPushButton* m_pOpen;
    QPushButton* m_pDiscard;
};
