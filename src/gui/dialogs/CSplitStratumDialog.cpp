// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CSplitStratumDialog.h"

#include <QCheckBox>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "render/QtText.h"
#include "dialogs/DialogSupport.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_SplitMember.h"
#include "platform/UserServices.h"

// Lets the user decide which relations of an equal set pass to the member being split off. The
// constructor builds empty controls, OnInitDialog fills them from the set, the event filter takes
// rows out, and OnOK turns whatever is left into one request for HM_SplitMember. Until then the
// choice lives in the two lists and the check box, and a failed split leaves the dialog open with
// that choice intact.
CSplitStratumDialog::CSplitStratumDialog(CHarrisMatrixDoc* doc, HMCComposite* set, int member, int roundX, int roundY,
                                         QWidget* parent)
    : CExDialog(IDD, parent), m_pDoc(doc), m_pSet(set), m_nMember(member), m_nRoundX(roundX), m_nRoundY(roundY)
{
    setWindowTitle(tr("Split Stratum from Equal Set"));
    auto* layout = new QGridLayout(this);
    layout->addWidget(Control(new QLabel(tr("Stratum:"), this), IDC_STRATUM_TEXT), 0, 0);
    m_pLabel = Control(new QLabel(tr("Label"), this), IDC_LABEL);
    layout->addWidget(m_pLabel, 0, 1);
    auto* earlierText = Control(new QLabel(tr("is &earlier than"), this), IDC_EARLIER_TEXT);
    auto* laterText = Control(new QLabel(tr("is l&ater than"), this), IDC_LATER_TEXT);
    m_pEarlier = NewStratumList(this, IDC_EARLIER, true);
    m_pLater = NewStratumList(this, IDC_LATER, true);
    earlierText->setBuddy(m_pEarlier);
    laterText->setBuddy(m_pLater);
    layout->addWidget(earlierText, 1, 0);
    layout->addWidget(laterText, 1, 1);
    layout->addWidget(m_pEarlier, 2, 0);
    layout->addWidget(m_pLater, 2, 1);
    m_pAndIs = Control(new QLabel(tr("and is"), this), IDC_AND_IS);
    m_pContemporary = Control(new QCheckBox(tr("&contemporary with other strata in equal set"), this), IDC_CONTEMPORARY);
    layout->addWidget(m_pAndIs, 3, 0, 1, 2);
    layout->addWidget(m_pContemporary, 4, 0, 1, 2);
    auto* bottom = new QHBoxLayout;
    layout->addLayout(bottom, 5, 0, 1, 2);
    connect(AddOkCancel(this, bottom), &QPushButton::clicked, this, &CSplitStratumDialog::OnOK);
    // The lists get the filter themselves, so eventFilter sees Delete before the list widget
    // handles the key.
    m_pEarlier->installEventFilter(this);
    m_pLater->installEventFilter(this);
    resize(300, 260);
}

bool CSplitStratumDialog::OnInitDialog()
{
    // The cast turns a negative member into a huge index, so the single comparison below rejects
    // both ends of the range; the label then keeps its placeholder text.
    const auto index = static_cast<std::size_t>(m_nMember);
    if (index < m_pSet->m_memberLabels.size())
        m_pLabel->setText(QtFromCp1252(m_pSet->m_memberLabels[index]));
    // The names cross over: what the set is earlier than hangs on its later relations, and the
    // other way round in the next loop.
    for (HMCRelation* r : m_pSet->m_laterRelations)
        AddStratumItem(m_pEarlier, r->m_pLater, true);
    for (HMCRelation* r : m_pSet->m_earlierRelations)
        AddStratumItem(m_pLater, r->m_pEarlier, true);
    // Without a contemporary relation the box is hidden and never checked, so OnOK reads false
    // from it.
    if (m_pSet->m_pConRelation) {
        m_pContemporary->setChecked(true);
    } else {
        m_pContemporary->hide();
        m_pAndIs->hide();
    }
    CenterWindow();
    return true;
}

bool CSplitStratumDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QListWidget*>(watched);
    // Rows are tested from the bottom up because takeItem moves the rows below up by one: going
    // down with rows 1 and 2 selected, the second would slip into row 1 and be missed. takeItem
    // also hands the item to the caller, hence the delete.
    if (list && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        // The new stratum will not take over the relations to the strata removed here.
        for (int row = list->count() - 1; row >= 0; --row)
            if (list->item(row)->isSelected())
                delete list->takeItem(row);
        // The key counts as handled even when no row was selected.
        return true;
    }
    return CExDialog::eventFilter(watched, event);
}

void CSplitStratumDialog::OnOK()
{
    HM_SplitRequest request;
    request.pSet = m_pSet;
    request.nMember = m_nMember;
    request.nRoundX = m_nRoundX;
    request.nRoundY = m_nRoundY;
    // Every remaining row is taken, selected or not; selection matters only to Delete.
    for (int row = 0; row < m_pEarlier->count(); ++row)
        request.earlierThan.push_back(StratumOf(m_pEarlier->item(row)));
    for (int row = 0; row < m_pLater->count(); ++row)
        request.laterThan.push_back(StratumOf(m_pLater->item(row)));
    request.bContemporary = m_pContemporary->isChecked();
    // Null on failure, so GetNewStratum still returns null after a refused attempt and OK can be
    // pressed again.
    m_pNewStratum = HM_SplitMember(*m_pDoc, request);
    if (!m_pNewStratum) {
        ReportPendingError(m_pDoc);
        return;
    }
    HM_Hint hint;
    SendEditHint(m_pDoc, hint);
    accept();
}
