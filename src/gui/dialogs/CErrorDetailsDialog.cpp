// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CErrorDetailsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "document/HM_Error.h"
#include "document/HM_ErrorDetails.h"
#include "platform/UserServices.h"

// Shows an error's text above a read-only, unwrapped box with its detail lines. The constructor
// builds the controls and keeps only the pointer; the error is read at initialisation, so it has
// to live until the dialog is first shown. OnInitDialog gathers the lines in m_strDetails, which
// GetDetails returns, and puts a converted copy in the box. Without an error a fixed text appears
// and the box stays empty.
CErrorDetailsDialog::CErrorDetailsDialog(const HM_Error* error, QWidget* parent)
    : CExDialog(IDD, parent), m_pError(error)
{
    setWindowTitle(tr("Info"));
    auto* layout = new QVBoxLayout(this);
    m_pText = Control(new QLabel(this), IDC_ERROR_TEXT);
    m_pText->setWordWrap(true);
    m_pText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_pDetails = Control(new QPlainTextEdit(this), IDC_DETAILS);
    m_pDetails->setReadOnly(true);
    m_pDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pDetails->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* close = Control(new QPushButton(tr("Cancel"), this), IDCANCEL);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addWidget(m_pText);
    layout->addWidget(m_pDetails, 1);
    layout->addLayout(buttons);
    resize(402, 252);
}

QString CErrorDetailsDialog::GetErrorText() const { return m_pText->text(); }

bool CErrorDetailsDialog::OnInitDialog()
{
    // Empty until initialisation, so GetDetails has nothing to return before the dialog has been
    // shown.
    m_strDetails.clear();
    if (!m_pError) {
        m_pText->setText(tr("An unidentifined error occured. Please, contact software support."));
    } else {
        m_pText->setText(QtFromCp1252(m_pError->m_strText));
        const HM_ErrorDetails details = HM_DescribeErrorDetails(*m_pError);
        // Neither status ends the work: after the message box is closed, whatever lines the
        // description holds are still listed.
        if (details.status == HM_DetailsStatus::NO_LETTERS)
            ShowInternalError(tr("Cannot create cycle list. Relations type list is empty."));
        else if (details.status == HM_DetailsStatus::NO_STRATA)
            ShowInternalError(tr("Cannot create cycle list. Strata list is empty."));
        for (const std::string& line : details.lines)
            m_strDetails += QtFromCp1252(line) + QStringLiteral("\r\n");
    }
    // The edit shows the lines; it takes a line feed alone as the end of a line.
    QString shown = m_strDetails;
    // Lines "A" and "B" are kept as "A\r\nB\r\n" and shown as "A\nB"; the last line feed is
    // dropped so that no blank line follows.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (shown.endsWith('\n'))
        shown.chop(1);
    m_pDetails->setPlainText(shown);
    CenterWindow();
    return true;
}

// Virtual, so a derived class can take the message without a modal box stopping the
// initialisation.
void CErrorDetailsDialog::ShowInternalError(const QString& text)
{
    QMessageBox::critical(this, tr("Internal error"), text);
}
