// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Contemporary Relation": the members of a contemporary group, from which the user takes
// members out or dissolves the whole group. Nothing changes in the diagram before OK.
#include <vector>

#include "dialogs/CExDialog.h"

class CHarrisMatrixDoc;
class HMCConRelation;
class HMCStratum;
class QListWidget;
class QPushButton;

class CContemporaryDialog : public CExDialog {
public:
    enum : unsigned { IDD = 152 };
    enum : int { IDC_MEMBERS = 1023, IDC_DELETE_ONE = 4, IDC_DELETE_ALL = 5, TIMER_ID = 100 };

    CContemporaryDialog(CHarrisMatrixDoc* doc, HMCConRelation* group, QWidget* parent);

    int GetTimerId() const { return m_nTimer; }

protected:
    bool OnInitDialog() override;
    void OnTimer(int id) override;
    void OnDeleteStratum();
    void OnDeleteAll();
    void OnOK();
    void reject() override;

private:
    CHarrisMatrixDoc* m_pDoc;
    HMCConRelation* m_pGroup;
    std::vector<HMCStratum*> m_takenOut;
    bool m_bKeepGroup = true;
    int m_nTimer = 0;
    QListWidget* m_pList;
    QPushButton* m_pDeleteOne;
    QPushButton* m_pDeleteAll;
};
