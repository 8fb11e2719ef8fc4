// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Layout > Check Record: the rules of the record check, each switched on or off (remembered per
// user), the units marked as the top and the bottom of the sequence, and the report as the Info
// window shows a list: one line per finding, grouped by rule. A double click on a line selects
// the strata it names in the diagram and scrolls them into view; Copy puts the report on the
// clipboard; "Remove redundant relations" deletes them as one undo step. Not modal, so the
// diagram can be looked at and edited (and the removal undone) while it is open; coming back to
// it after the diagram changed runs the check again.
#include <QPointer>
#include <vector>

#include "check/HM_CheckRule.h"
#include "dialogs/CExDialog.h"

class CHarrisMatrixView;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class CCheckRecordDialog : public CExDialog {
public:
    enum : unsigned { IDD = 162 };
    enum : int {
        IDC_RULE_FIRST = 1301,  // one check box per rule, in the order the check runs them
        IDC_TOP = 1320,
        IDC_BOTTOM = 1321,
        IDC_RUN = 1322,
        IDC_SUMMARY = 1323,
        IDC_REPORT = 1324,
        IDC_COPY = 1325,
        IDC_REMOVE_REDUNDANT = 1326,
        IDC_CLOSE = 2,
    };

    explicit CCheckRecordDialog(CHarrisMatrixView* view);

    // Runs the check with the rules switched on and shows the report.
    void RunCheck();
    // What a double click on line `row` does: selects and shows its strata; false when none of
    // them is in the diagram any more.
    bool ShowLine(int row);
    // Puts the report on the clipboard, one line per finding.
    void CopyReport();
    void RemoveRedundant();

    QListWidget* Report() const { return m_pReport; }
    QString SummaryText() const;
    QCheckBox* RuleSwitch(const std::string& rule) const;
    QPushButton* RemoveButton() const { return m_pRemove; }

protected:
    bool OnInitDialog() override;
    void changeEvent(QEvent* event) override;

private:
    // What tells that the diagram changed since the last check: its edit history and sizes.
    std::vector<const void*> DocumentStamp() const;
    HM_CheckOptions Options() const;
    void SaveSwitches() const;

    QPointer<CHarrisMatrixView> m_pView;
    std::vector<QCheckBox*> m_switches;
    QLineEdit* m_pTop;
    QLineEdit* m_pBottom;
    QLabel* m_pSummary;
    QListWidget* m_pReport;
    QPushButton* m_pRemove;
    std::vector<HM_CheckFinding> m_findings;
    std::vector<const void*> m_stamp;
};
