// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Create Relation between Strata": relations entered from two lists of strata, several in a
// row with Apply. Each relation created is its own undo step and stays when the dialog closes.
#include "dialogs/CExDialog.h"

class CHarrisMatrixDoc;
class CViewBase;
class HMCStratum;
class QListWidget;
class QPushButton;
class QRadioButton;

class CCreateRelationDialog : public CExDialog {
public:
    enum : unsigned { IDD = 143 };
    enum : int {
        IDC_FROM = 1024,
        IDC_KIND_GROUP = 1061,
        IDC_EARLIER = 1009,
        IDC_LATER = 1007,
        IDC_CONTEMPORARY = 1008,
        IDC_EQUAL = 1010,
        IDC_TO = 1025,
        IDC_OK = 1097,
        IDC_CANCEL = 1096,
        IDC_APPLY = 1095,
        TIMER_ID = 101,
    };

    CCreateRelationDialog(CHarrisMatrixDoc* doc, CViewBase* view, QWidget* parent);

    // The stratum selected in the From list when the dialog opens (none: no selection).
    void SetPreselected(HMCStratum* stratum) { m_pPreselected = stratum; }
    // Creates the relation chosen; false, with the reason shown, when it cannot.
    bool Apply();
    int GetTimerId() const { return m_nTimer; }

protected:
    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void OnOK();
    void OnCancel();
    void reject() override;

private:
    int CheckedKind() const;
    bool Refuse(unsigned messageId);

    CHarrisMatrixDoc* m_pDoc;
    CViewBase* m_pView;
    HMCStratum* m_pPreselected = nullptr;
    int m_nTimer = 0;
    QListWidget* m_pFrom;
    QListWidget* m_pTo;
    QRadioButton* m_pKinds[4];
    QPushButton* m_pApply;
};
