// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CCreateRelationDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "dialogs/DialogSupport.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// The radio buttons in their order on the dialog, with the kind each stands for.
struct KindButton {
    int id;
    const char* text;
    // Handed to CreateRelation as it stands; CheckedKind returns it for the checked button.
    int kind;
};
// Entry i describes m_pKinds[i]. The size 4 is repeated in that array and in the loops over it, so
// a new kind has to change all of them together.
constexpr KindButton kKinds[4] = {
    {CCreateRelationDialog::IDC_EARLIER, "is &earlier than", REL_EARLIER},
    {CCreateRelationDialog::IDC_LATER, "is &later than", REL_LATER},
    {CCreateRelationDialog::IDC_CONTEMPORARY, "is co&ntemporary with", REL_CONTEMPORARY},
    {CCreateRelationDialog::IDC_EQUAL, "is e&qual with", REL_EQUAL},
};

// The list sorts itself, so a row number holds only until the next insertion or removal; rows are
// therefore looked up by stratum when needed.
QListWidget* NewPickList(QWidget* parent, int id)
{
    auto* list = new QListWidget(parent);
    CContextHelp::SetControlId(list, id);
    list->setSortingEnabled(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumWidth(170);
    return list;
}
}  // namespace

CCreateRelationDialog::CCreateRelationDialog(CHarrisMatrixDoc* doc, CViewBase* view, QWidget* parent)
    : CExDialog(IDD, parent), m_pDoc(doc), m_pView(view)
{
    setWindowTitle(tr("Create Relation between Strata"));
    auto* layout = new QHBoxLayout(this);
    m_pFrom = NewPickList(this, IDC_FROM);
    auto* group = Control(new QGroupBox(this), IDC_KIND_GROUP);
    auto* groupLayout = new QVBoxLayout(group);
    for (int i = 0; i < 4; ++i) {
        m_pKinds[i] = Control(new QRadioButton(tr(kKinds[i].text), group), kKinds[i].id);
        groupLayout->addWidget(m_pKinds[i]);
    }
    m_pTo = NewPickList(this, IDC_TO);
    auto* buttons = new QVBoxLayout;
    auto* ok = Control(new QPushButton(tr("&OK"), this), IDC_OK);
    auto* cancel = Control(new QPushButton(tr("&Cancel"), this), IDC_CANCEL);
    m_pApply = Control(new QPushButton(tr("&Apply"), this), IDC_APPLY);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(m_pApply);
    buttons->addStretch(1);
    layout->addWidget(m_pFrom, 1);
    layout->addWidget(group);
    layout->addWidget(m_pTo, 1);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CCreateRelationDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CCreateRelationDialog::OnCancel);
    connect(m_pApply, &QPushButton::clicked, this, &CCreateRelationDialog::Apply);
    resize(640, 190);
}

bool CCreateRelationDialog::OnInitDialog()
{
    // The node list can hold objects that are not strata; the cast skips them. Each stratum goes
    // into both lists, which is why Apply has to check for the same one on both sides.
    for (HMCObject* node : m_pDoc->m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node)) {
            AddStratumItem(m_pFrom, s);
            AddStratumItem(m_pTo, s);
        }
    // Done after the filling, because a later sorted insertion could shift the row found. A
    // stratum that is not listed leaves the From list without a selection.
    if (m_pPreselected)
        if (int row = RowOfStratum(m_pFrom, m_pPreselected); row >= 0)
            m_pFrom->setCurrentRow(row);
    m_nTimer = SetTimer(TIMER_ID, 500);
    // Apply waits for the first tick to be enabled. If no timer could be started it stays enabled,
    // and Apply() makes the same checks itself.
    if (m_nTimer)
        m_pApply->setEnabled(false);
    CenterWindow();
    return true;
}

void CCreateRelationDialog::OnTimer(int id)
{
    if (id != TIMER_ID)
        return;
    // This covers only the Apply button. OK stays enabled throughout, so the checks in Apply() are
    // still needed.
    m_pApply->setEnabled(!m_pFrom->selectedItems().isEmpty() && !m_pTo->selectedItems().isEmpty() && CheckedKind() >= 0);
}

// Gives -1 while no button is checked, which is the state in which the dialog opens; callers test
// for a negative value.
int CCreateRelationDialog::CheckedKind() const
{
    for (int i = 0; i < 4; ++i)
        if (m_pKinds[i]->isChecked())
            return kKinds[i].kind;
    return -1;
}

// Returns false in every case, so that a check in Apply can show its message and leave in one
// statement.
bool CCreateRelationDialog::Refuse(unsigned messageId)
{
    HM_GetUserServices().MessageBox(HM_LoadString(messageId), MB_OK | MB_ICONERROR, messageId);
    return false;
}

// The checks run in a fixed order (From, To, same stratum, kind) and the first that fails gives
// the only message. None of them has touched the document by then.
bool CCreateRelationDialog::Apply()
{
    const QList<QListWidgetItem*> fromItems = m_pFrom->selectedItems();
    if (fromItems.isEmpty())
        return Refuse(40006);
    const QList<QListWidgetItem*> toItems = m_pTo->selectedItems();
    if (toItems.isEmpty())
        return Refuse(40007);
    HMCStratum* from = StratumOf(fromItems.front());
    HMCStratum* to = StratumOf(toItems.front());
    if (from == to)
        return Refuse(40009);
    const int kind = CheckedKind();
    if (kind < 0)
        return Refuse(40008);

    CObject* created = m_pDoc->CreateRelation(kind, from, to);
    if (!created) {
        ReportPendingError(m_pDoc);
        return false;
    }
    HM_Hint hint;
    // Only an equal relation merges strata into a set. For the other kinds this is null, and the
    // lists and their selections stay ready for the next relation.
    auto* set = kind == REL_EQUAL ? dynamic_cast<HMCStratum*>(created) : nullptr;
    if (set) {
        hint.m_nHintFlags |= HINT_SELECT_STRATUM | HINT_SELECT_RELATION;
        hint.m_hintObjects.push_back(set);
        hint.m_hintRelations.push_back(nullptr);
    }
    SendEditHint(m_pDoc, hint);
    if (set) {
        // Both merged strata leave both lists; the set, labelled with all its members, takes
        // their place (the higher row goes first so that the lower stays valid).
        for (QListWidget* list : {m_pFrom, m_pTo}) {
            // Each list is searched on its own. With rows 2 and 5, row 5 is deleted first and then
            // 2; a stratum missing from the list gives a negative row and is skipped.
            int a = RowOfStratum(list, from);
            int b = RowOfStratum(list, to);
            for (int row : {std::max(a, b), std::min(a, b)})
                if (row >= 0)
                    delete list->takeItem(row);
            AddStratumItem(list, set);
        }
        // The row is looked up again because sorting decides where the new item lands. To is left
        // without a selection, so a partner for the set has to be picked before the next Apply.
        m_pFrom->setCurrentRow(RowOfStratum(m_pFrom, set));
        m_pTo->clearSelection();
    }
    return true;
}

// OK creates a relation itself, even after earlier uses of Apply, so it needs a valid choice;
// Cancel closes without another one. On a refusal the dialog stays open with its timer running.
void CCreateRelationDialog::OnOK()
{
    if (!Apply())
        return;
    KillTimer(TIMER_ID);
    accept();
}

void CCreateRelationDialog::OnCancel() { reject(); }

// The Cancel button and the Escape key both end here. Relations already created with Apply are not
// touched.
void CCreateRelationDialog::reject()
{
    KillTimer(TIMER_ID);
    CExDialog::reject();
}
