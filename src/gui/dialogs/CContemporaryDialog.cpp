// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CContemporaryDialog.h"

#include <QGridLayout>
#include <QListWidget>
#include <QPushButton>

#include "dialogs/DialogSupport.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"

// Lets the user thin out or dissolve a contemporary group, holding the choices in the dialog until
// OK. Opening fills the list from the group; deleting one member drops its row and notes the
// stratum in m_takenOut, while deleting all empties the list and clears m_bKeepGroup. A 500 ms
// timer, not selection signals, keeps the two delete buttons in step with the list. OK turns the
// choices into document calls, where dissolving overrides single removals, and both ways of
// closing stop the timer first.
CContemporaryDialog::CContemporaryDialog(CHarrisMatrixDoc* doc, HMCConRelation* group, QWidget* parent)
    : CExDialog(IDD, parent), m_pDoc(doc), m_pGroup(group)
{
    setWindowTitle(tr("Contemporary Relation"));
    auto* layout = new QGridLayout(this);
    m_pList = Control(new QListWidget(this), IDC_MEMBERS);
    m_pList->setSortingEnabled(true);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pDeleteOne = Control(new QPushButton(tr("Delete stratum"), this), IDC_DELETE_ONE);
    m_pDeleteAll = Control(new QPushButton(tr("Delete all strata"), this), IDC_DELETE_ALL);
    auto* ok = Control(new QPushButton(tr("OK"), this), IDOK);
    auto* cancel = Control(new QPushButton(tr("Cancel"), this), IDCANCEL);
    ok->setDefault(true);
    for (QPushButton* b : {m_pDeleteOne, m_pDeleteAll})
        b->setAutoDefault(false);
    layout->addWidget(m_pList, 0, 0, 5, 1);
    layout->addWidget(ok, 0, 1);
    layout->addWidget(cancel, 1, 1);
    layout->addWidget(m_pDeleteOne, 3, 1);
    layout->addWidget(m_pDeleteAll, 4, 1);
    layout->setRowStretch(2, 1);
    connect(ok, &QPushButton::clicked, this, &CContemporaryDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CContemporaryDialog::reject);
    connect(m_pDeleteOne, &QPushButton::clicked, this, &CContemporaryDialog::OnDeleteStratum);
    connect(m_pDeleteAll, &QPushButton::clicked, this, &CContemporaryDialog::OnDeleteAll);
    resize(320, 200);
}

bool CContemporaryDialog::OnInitDialog()
{
    for (HMCStratum* member : m_pGroup->m_members)
        AddStratumItem(m_pList, member);
    m_nTimer = SetTimer(TIMER_ID, 500);
    // The buttons start disabled only when a timer runs to enable them again; without one they
    // stay usable, and OnDeleteStratum ignores an empty selection.
    if (m_nTimer) {
        m_pDeleteOne->setEnabled(false);
        m_pDeleteAll->setEnabled(false);
    }
    CenterWindow();
    return true;
}

void CContemporaryDialog::OnTimer(int id)
{
    if (id != TIMER_ID)
        return;
    const bool empty = m_pList->count() == 0;
    m_pDeleteAll->setEnabled(!empty);
    m_pDeleteOne->setEnabled(!empty && !m_pList->selectedItems().isEmpty());
}

void CContemporaryDialog::OnDeleteStratum()
{
    const QList<QListWidgetItem*> selected = m_pList->selectedItems();
    if (selected.isEmpty())
        return;
    // The stratum is read from the item before the item is deleted; takeItem hands over ownership,
    // hence the delete.
    m_takenOut.push_back(StratumOf(selected.front()));
    delete m_pList->takeItem(m_pList->row(selected.front()));
}

void CContemporaryDialog::OnDeleteAll()
{
    // Nothing sets this flag back, so members noted earlier in m_takenOut no longer matter: OnOK
    // skips them.
    m_bKeepGroup = false;
    m_pList->clear();
}

void CContemporaryDialog::OnOK()
{
    bool repaint = false;
    if (!m_bKeepGroup) {
        if (!m_pDoc->DeleteGroup(m_pGroup))
            ReportPendingError(m_pDoc);
        repaint = true;
    } else {
        for (HMCStratum* member : m_takenOut) {
            if (!m_pDoc->RemoveFromGroup(member))
                ReportPendingError(m_pDoc);
            repaint = true;
        }
    }
    m_takenOut.clear();
    // With nothing taken out and the group kept, the views are left alone.
    if (repaint)
        m_pDoc->UpdateAllViews(nullptr);
    KillTimer(TIMER_ID);
    accept();
}

void CContemporaryDialog::reject()
{
    KillTimer(TIMER_ID);
    CExDialog::reject();
}
