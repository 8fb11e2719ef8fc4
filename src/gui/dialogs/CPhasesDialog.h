// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Layout > Phases: the diagram's phases, latest first, with their name, period, dating and
// colour. Every button changes the diagram at once, as one undo step; the list then shows the
// diagram as it now is.
#include "dialogs/CExDialog.h"

class CHarrisMatrixDoc;
class QLineEdit;
class QListWidget;
class QPushButton;

class CPhasesDialog : public CExDialog {
public:
    enum : unsigned { IDD = 161 };
    enum : int {
        IDC_PHASE_LIST = 1201,
        IDC_NAME = 1202,
        IDC_PERIOD = 1203,
        IDC_DATING = 1204,
        IDC_ADD = 1205,
        IDC_APPLY = 1206,
        IDC_UP = 1207,
        IDC_DOWN = 1208,
        IDC_DELETE = 1209,
        IDC_COLOR = 1210,
        IDC_CLOSE = 2,
    };

    CPhasesDialog(CHarrisMatrixDoc* doc, QWidget* parent);
    QListWidget* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    void Refill(int select);
    void ShowSelected();
    int Selected() const;
    // Shows the pending error of a refused change.
    void Refused();
    CHarrisMatrixDoc* m_pDoc;
    QListWidget* m_pList;
    QLineEdit* m_pName;
    QLineEdit* m_pPeriod;
    QLineEdit* m_pDating;
    QPushButton* m_pButtons[6];
};
