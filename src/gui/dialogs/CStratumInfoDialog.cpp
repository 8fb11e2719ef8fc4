// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CStratumInfoDialog.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "dialogs/CRoundnessGroup.h"
#include "dialogs/DialogSupport.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/UserServices.h"
#include "undo/HM_Transaction.h"

// Shows one stratum's properties and writes the edited ones back through the document. The
// constructor creates the controls, OnInitDialog loads them from the stratum, and OnOK checks the
// label before it changes anything. OnOK then takes one of two ways: a plain ModifyStratum when
// the phase stays as it was, or a transaction around ModifyStratum and AssignPhase when it
// differs.
CStratumInfoDialog::CStratumInfoDialog(CHarrisMatrixDoc* doc, HMCStratum* stratum, CViewBase* view, QWidget* parent)
    : CExDialog(IDD, parent), m_pDoc(doc), m_pStratum(stratum), m_pView(view)
{
    setWindowTitle(tr("Stratum Info"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    auto* labelText = Control(new QLabel(tr("&Label:"), this), IDC_LABEL_TEXT);
    auto* commentText = Control(new QLabel(tr("&Comment:"), this), IDC_COMMENT_TEXT);
    m_pLabel = Control(new QLineEdit(this), IDC_LABEL);
    m_pComment = NewCommentEdit(this, IDC_COMMENT);
    AddCaptionedField(top, 0, labelText, m_pLabel);
    AddCaptionedField(top, 1, commentText, m_pComment);
    // Without phases the combo box is not created and m_pPhase stays null, so each later use has
    // to test it first.
    if (!doc->m_phases.empty()) {
        auto* phaseText = Control(new QLabel(tr("&Phase:"), this), IDC_PHASE_TEXT);
        m_pPhase = Control(new QComboBox(this), IDC_PHASE);
        AddCaptionedField(top, 2, phaseText, m_pPhase);
    }
    m_pRoundness = new CRoundnessGroup(this, IDC_ROUNDNESS_TEXT, IDC_PREVIEW, IDC_HORIZONTAL, IDC_VERTICAL);
    top->addLayout(m_pRoundness->Layout(), 0, 2, 3, 1);
    top->setColumnStretch(1, 1);
    layout->addLayout(top);
    layout->addLayout(BuildRelationLists(this, m_pLists), 1);

    connect(AddOkCancel(this, layout), &QPushButton::clicked, this, &CStratumInfoDialog::OnOK);
    resize(440, 330);
}

bool CStratumInfoDialog::OnInitDialog()
{
    m_pLabel->setText(QtFromCp1252(m_pStratum->GetJoinedLabel()));
    // Kept as first shown, because OnOK hands it to CommentFromEdit together with the edited text
    // and the stored comment.
    m_strShownComment = CommentForEdit(m_pStratum->GetComment(0));
    m_pComment->setPlainText(m_strShownComment);
    m_pRoundness->SetRoundness(m_pStratum->m_nRoundX, m_pStratum->m_nRoundY);
    FillRelationLists(m_pStratum, m_pLists[0], m_pLists[1], m_pLists[2]);
    if (m_pPhase) {
        m_pPhase->addItem(tr("None"));
        for (const HM_Phase& phase : m_pDoc->m_phases)
            m_pPhase->addItem(QtFromCp1252(phase.m_strName));
        // "None" takes row 0, so a row is the phase index plus one: index 0 selects row 1, and -1
        // selects "None". OnOK subtracts the one again.
        m_pPhase->setCurrentIndex(m_pDoc->PhaseIndexOf(m_pStratum) + 1);
    }
    // This comes after the general set-up because it replaces the title and the roundness set
    // there. The group is only hidden, and OnOK still reads its roundness from it.
    if (m_pStratum->m_nKind == 1) {
        setWindowTitle(tr("Surface Info"));
        m_pRoundness->SetRoundness(1000, 1000);
        m_pRoundness->HideAll();
    }
    return true;
}

void CStratumInfoDialog::OnOK()
{
    const std::string label = Cp1252FromQt(m_pLabel->text());
    if (RefuseUnwritableLabel(label)) {
        m_pLabel->setFocus();
        return;
    }
    const std::string comment = CommentFromEdit(m_pComment->toPlainText(), m_strShownComment, m_pStratum->GetComment(0));
    // Without a combo box the -1 is never used, since the next condition tests m_pPhase first.
    const int32_t phase = m_pPhase ? m_pPhase->currentIndex() - 1 : -1;
    if (!m_pPhase || phase == m_pDoc->PhaseIndexOf(m_pStratum)) {
        if (m_pDoc->ModifyStratum(m_pStratum, label, comment, m_pRoundness->GetHorizontal(),
                                  m_pRoundness->GetVertical())) {
            accept();
            return;
        }
        ReportRefusedLabel(m_pDoc);
        return;
    }
    // A new phase with the other changes: one undo step for all.
    HM_Transaction tx(m_pDoc, 2204);
    // AssignPhase runs only once ModifyStratum has succeeded; a failure of either leads to the
    // Abort below.
    if (m_pDoc->ModifyStratum(m_pStratum, label, comment, m_pRoundness->GetHorizontal(), m_pRoundness->GetVertical()) &&
        m_pDoc->AssignPhase({m_pStratum}, phase)) {
        tx.Commit();
        accept();
        return;
    }
    // If AssignPhase failed, ModifyStratum had already gone through, so the transaction is aborted
    // before the refusal is reported.
    tx.Abort();
    ReportRefusedLabel(m_pDoc);
}
