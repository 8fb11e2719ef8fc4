// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CPhasesDialog.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "document/CHarrisMatrixDoc.h"

// Edits the document's phases directly and keeps no copy of them: row i of the list is
// m_phases[i]. Each button handler reads the selected row, calls the document and, when the change
// was accepted, has Refill rebuild the list and choose the row to select. Refill ends in
// ShowSelected, which loads the edit fields and enables the buttons; a click on another row leads
// there too. The document is only pointed to, so it must outlive the dialog.
CPhasesDialog::CPhasesDialog(CHarrisMatrixDoc* doc, QWidget* parent) : CExDialog(IDD, parent), m_pDoc(doc)
{
    setWindowTitle(tr("Phases"));
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_pList = Control(new QListWidget(this), IDC_PHASE_LIST);
    left->addWidget(m_pList, 1);
    auto* form = new QFormLayout;
    m_pName = Control(new QLineEdit(this), IDC_NAME);
    m_pPeriod = Control(new QLineEdit(this), IDC_PERIOD);
    m_pDating = Control(new QLineEdit(this), IDC_DATING);
    form->addRow(tr("&Name:"), m_pName);
    form->addRow(tr("&Period:"), m_pPeriod);
    form->addRow(tr("&Dating:"), m_pDating);
    left->addLayout(form);
    layout->addLayout(left, 1);
    auto* buttons = new QVBoxLayout;
    // The order counts: the handlers below and ShowSelected address the buttons by position, 0 for
    // Add up to 5 for Colour.
    const std::pair<int, QString> specs[] = {{IDC_ADD, tr("&Add")},     {IDC_APPLY, tr("&Rename")},
                                             {IDC_UP, tr("Move &up")},  {IDC_DOWN, tr("Move d&own")},
                                             {IDC_DELETE, tr("D&elete")}, {IDC_COLOR, tr("&Colour...")}};
    for (int i = 0; i < 6; ++i) {
        m_pButtons[i] = Control(new QPushButton(specs[i].second, this), specs[i].first);
        // Otherwise Qt could make one of these the dialog's default button, and Return in an edit
        // field would change the diagram.
        m_pButtons[i]->setAutoDefault(false);
        buttons->addWidget(m_pButtons[i]);
    }
    buttons->addStretch(1);
    auto* close = Control(new QPushButton(tr("Close"), this), IDC_CLOSE);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { ShowSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Converts the three fields to the document's code page. The handlers capture this lambda by
    // value because they outlive the constructor.
    auto texts = [this] {
        return std::make_tuple(Cp1252FromQt(m_pName->text()), Cp1252FromQt(m_pPeriod->text()),
                               Cp1252FromQt(m_pDating->text()));
    };
    connect(m_pButtons[0], &QPushButton::clicked, this, [this, texts] {
        auto [name, period, dating] = texts();
        const int32_t index = m_pDoc->AddPhase(name, period, dating);
        // A negative index means the phase was refused; the list and the typed text are then left
        // alone, so the user can correct the entry.
        index < 0 ? Refused() : Refill(index);
    });
    connect(m_pButtons[1], &QPushButton::clicked, this, [this, texts] {
        const int i = Selected();
        auto [name, period, dating] = texts();
        if (i < 0)
            return;
        // The present colour is passed back in, so only the three texts change.
        m_pDoc->ModifyPhase(i, name, period, dating, m_pDoc->m_phases[static_cast<std::size_t>(i)].m_crColor)
            ? Refill(i)
            : Refused();
    });
    connect(m_pButtons[2], &QPushButton::clicked, this, [this] {
        const int i = Selected();
        if (i > 0 && m_pDoc->MovePhase(i, i - 1))
            Refill(i - 1);
    });
    connect(m_pButtons[3], &QPushButton::clicked, this, [this] {
        const int i = Selected();
        // The last row has no place below it; ShowSelected disables the button there.
        if (i >= 0 && m_pDoc->MovePhase(i, i + 1))
            Refill(i + 1);
    });
    connect(m_pButtons[4], &QPushButton::clicked, this, [this] {
        const int i = Selected();
        // Selects the phase that moved up into the gap, or the new last one: deleting row 2 of
        // three leaves two phases and selects row 1. Deleting the only phase gives -1, no
        // selection.
        if (i >= 0 && m_pDoc->DeletePhase(i))
            Refill(std::min(i, static_cast<int>(m_pDoc->m_phases.size()) - 1));
    });
    connect(m_pButtons[5], &QPushButton::clicked, this, [this] {
        const int i = Selected();
        if (i < 0)
            return;
        // A copy, not a reference: the colour dialog runs its own event loop, and the texts are
        // handed back to the document while it modifies this very phase.
        const HM_Phase phase = m_pDoc->m_phases[static_cast<std::size_t>(i)];
        const QColor now(HM_GetRValue(phase.m_crColor), HM_GetGValue(phase.m_crColor), HM_GetBValue(phase.m_crColor));
        const QColor chosen = QColorDialog::getColor(now, this, tr("Phase colour"));
        // The colour is invalid when the user cancelled the colour dialog.
        if (chosen.isValid() &&
            m_pDoc->ModifyPhase(i, phase.m_strName, phase.m_strPeriod, phase.m_strDating,
                                HM_RGB(chosen.red(), chosen.green(), chosen.blue())))
            Refill(i);
    });
    resize(460, 320);
}

bool CPhasesDialog::OnInitDialog()
{
    Refill(m_pDoc->m_phases.empty() ? -1 : 0);
    return true;
}

int CPhasesDialog::Selected() const { return m_pList->currentRow(); }

void CPhasesDialog::Refill(int select)
{
    // clear and setCurrentRow would emit currentRowChanged and run ShowSelected on a half-built
    // list; it is called once at the end instead.
    m_pList->blockSignals(true);
    m_pList->clear();
    for (const HM_Phase& phase : m_pDoc->m_phases) {
        QString text = QtFromCp1252(phase.m_strName);
        // Name "A" with period "Roman" and dating "50-100" becomes "A  (Roman, 50-100)"; with only
        // one of the two the comma is dropped, with neither the brackets too.
        if (!phase.m_strPeriod.empty() || !phase.m_strDating.empty())
            text += "  (" + QtFromCp1252(phase.m_strPeriod) +
                    (phase.m_strPeriod.empty() || phase.m_strDating.empty() ? "" : ", ") +
                    QtFromCp1252(phase.m_strDating) + ")";
        QPixmap swatch(12, 12);
        swatch.fill(QColor(HM_GetRValue(phase.m_crColor), HM_GetGValue(phase.m_crColor), HM_GetBValue(phase.m_crColor)));
        m_pList->addItem(new QListWidgetItem(QIcon(swatch), text));
    }
    m_pList->setCurrentRow(select);
    m_pList->blockSignals(false);
    ShowSelected();
}

void CPhasesDialog::ShowSelected()
{
    const int i = Selected();
    const bool any = i >= 0 && static_cast<std::size_t>(i) < m_pDoc->m_phases.size();
    // An empty phase for the reference to bind to when no row is selected.
    const HM_Phase none;
    const HM_Phase& phase = any ? m_pDoc->m_phases[static_cast<std::size_t>(i)] : none;
    // Without a selection the fields keep their text, which can still be used for Add.
    if (any) {
        m_pName->setText(QtFromCp1252(phase.m_strName));
        m_pPeriod->setText(QtFromCp1252(phase.m_strPeriod));
        m_pDating->setText(QtFromCp1252(phase.m_strDating));
    }
    // Starts at 1 because Add needs no selection. The two move buttons are then narrowed further
    // by position.
    for (int b = 1; b < 6; ++b)
        m_pButtons[b]->setEnabled(any);
    m_pButtons[2]->setEnabled(any && i > 0);
    // With three phases row 1 passes (2 < 3) and row 2 does not (3 < 3).
    m_pButtons[3]->setEnabled(any && static_cast<std::size_t>(i) + 1 < m_pDoc->m_phases.size());
}

void CPhasesDialog::Refused() { m_pDoc->ReportError(true); }
