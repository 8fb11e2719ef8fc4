// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Equal Strata Info": the members of an equal set (labels editable in place, each with its
// comment), the set's corner roundness and its relations; members can be split off. Everything
// done in the dialog is one undo step, "Modify the equal strata", kept by OK and undone by Cancel.
// OK with one member left dissolves the set into an ordinary stratum.
#include <optional>

#include "dialogs/CExDialog.h"
#include "undo/HM_Transaction.h"

class CHarrisMatrixDoc;
class CRoundnessGroup;
class CViewBase;
class HM_Hint;
class HMCComposite;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;

class CEqualStrataInfoDialog : public CExDialog {
public:
    enum : unsigned { IDD = 28423 };
    enum : int {
        IDC_LABEL_TEXT = 1200,
        IDC_MEMBERS = 1201,
        IDC_REMOVE = 1202,
        IDC_COMMENT_TEXT = 1203,
        IDC_COMMENT = 1204,
        IDC_ROUNDNESS_TEXT = 1205,
        IDC_PREVIEW = 1206,
        IDC_HORIZONTAL = 1207,
        IDC_VERTICAL = 1208,
    };

    CEqualStrataInfoDialog(CHarrisMatrixDoc* doc, HMCComposite* set, CViewBase* view, QWidget* parent);
    ~CEqualStrataInfoDialog() override;

    CRoundnessGroup* Roundness() const { return m_pRoundness; }
    // Renames member `row` as the end of an in-place edit does; false (message shown) when the
    // document refuses, the item keeping its text.
    bool RenameMember(int row, const QString& label);
    // Runs the split dialog for the selected member (what Remove does); true when it split.
    bool RemoveSelected();
    // Opens the split dialog; the tests replace it to drive it themselves.
    virtual int RunSplitDialog(class CSplitStratumDialog& dialog);

protected:
    bool OnInitDialog() override;
    void OnOK();
    void reject() override;

private:
    void OnSelectionChanged();
    // Keeps the comment typed for the member shown in the comment edit.
    void StoreComment();
    int CommentRow() const;
    void EndTransactionWithHint(bool commit, HM_Hint* hint = nullptr);

    CHarrisMatrixDoc* m_pDoc;
    HMCComposite* m_pSet;
    CViewBase* m_pView;
    // Open from OnInitDialog until OK, Cancel or the dialog's end.
    std::optional<HM_Transaction> m_transaction;
    // The member whose comment the comment edit shows (items keep their identity when rows move).
    QListWidgetItem* m_pCommentItem = nullptr;
    QString m_strShownComment;
    QListWidget* m_pMembers;
    QPushButton* m_pRemove;
    QPlainTextEdit* m_pComment;
    CRoundnessGroup* m_pRoundness;
    QListWidget* m_pLists[3];
};
