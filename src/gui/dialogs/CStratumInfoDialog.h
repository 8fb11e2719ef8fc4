// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Stratum Info" ("Surface Info"): a stratum's or surface's label, comment and corner roundness,
// its phase when the diagram has phases, and the strata it is earlier than, later than and
// contemporary with. OK applies the changes as one undo step; a refusal keeps the dialog open with what the user typed.
#include "dialogs/CExDialog.h"

class CHarrisMatrixDoc;
class CRoundnessGroup;
class CViewBase;
class HMCStratum;
class QLineEdit;
class QComboBox;
class QListWidget;
class QPlainTextEdit;

class CStratumInfoDialog : public CExDialog {
public:
    enum : unsigned { IDD = 144 };
    enum : int {
        IDC_LABEL_TEXT = 1150,
        IDC_LABEL = 1151,
        IDC_COMMENT_TEXT = 1152,
        IDC_COMMENT = 1153,
        IDC_ROUNDNESS_TEXT = 1154,
        IDC_PREVIEW = 1155,
        IDC_HORIZONTAL = 1156,
        IDC_VERTICAL = 1157,
        IDC_EARLIER_LIST = 1103,
        IDC_LATER_LIST = 1104,
        IDC_CONTEMPORARY_LIST = 1105,
        IDC_PHASE_TEXT = 1158,
        IDC_PHASE = 1159,
    };

    CStratumInfoDialog(CHarrisMatrixDoc* doc, HMCStratum* stratum, CViewBase* view, QWidget* parent);

    CRoundnessGroup* Roundness() const { return m_pRoundness; }

protected:
    bool OnInitDialog() override;
    void OnOK();

private:
    CHarrisMatrixDoc* m_pDoc;
    HMCStratum* m_pStratum;
    CViewBase* m_pView;
    QLineEdit* m_pLabel;
    QPlainTextEdit* m_pComment;
    QString m_strShownComment;
    CRoundnessGroup* m_pRoundness;
    QListWidget* m_pLists[3];
    // The stratum's phase ("None" first); only when the diagram has phases.
    QComboBox* m_pPhase = nullptr;
};
