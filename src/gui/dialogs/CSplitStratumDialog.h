// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Split Stratum from Equal Set": which of the set's relations the member split off takes over.
// The relations listed are taken over; select some and press Delete to leave them out.
#include "dialogs/CExDialog.h"

class CHarrisMatrixDoc;
class HMCComposite;
class HMCStratum;
class QCheckBox;
class QLabel;
class QListWidget;

class CSplitStratumDialog : public CExDialog {
public:
    enum : unsigned { IDD = 28424 };
    enum : int {
        IDC_STRATUM_TEXT = 1250,
        IDC_LABEL = 1251,
        IDC_EARLIER_TEXT = 1252,
        IDC_EARLIER = 1253,
        IDC_LATER_TEXT = 1254,
        IDC_LATER = 1255,
        IDC_AND_IS = 1256,
        IDC_CONTEMPORARY = 1257,
    };

    // The new stratum gets the roundness given here (the equal set dialog's preview).
    CSplitStratumDialog(CHarrisMatrixDoc* doc, HMCComposite* set, int member, int roundX, int roundY, QWidget* parent);

    // The stratum made by OK, null before.
    HMCStratum* GetNewStratum() const { return m_pNewStratum; }

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnOK();

private:
    CHarrisMatrixDoc* m_pDoc;
    HMCComposite* m_pSet;
    int m_nMember;
    int m_nRoundX;
    int m_nRoundY;
    HMCStratum* m_pNewStratum = nullptr;
    QLabel* m_pLabel;
    QListWidget* m_pEarlier;
    QListWidget* m_pLater;
    QLabel* m_pAndIs;
    QCheckBox* m_pContemporary;
};
