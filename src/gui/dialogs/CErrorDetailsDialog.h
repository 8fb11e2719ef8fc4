// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Info": an error with its details below it, for the errors that carry more than one line (a
// cycle of relations, the problems of an import). Modal, with one button that closes it.
#include "dialogs/CExDialog.h"

class HM_Error;
class QLabel;
class QPlainTextEdit;

class CErrorDetailsDialog : public CExDialog {
public:
    enum : unsigned { IDD = 151 };
    enum : int { IDC_ERROR_TEXT = 1021, IDC_DETAILS = 1040 };

    // Reads the error (none: an unidentified error) when it is initialised; does not keep it.
    CErrorDetailsDialog(const HM_Error* error, QWidget* parent);

    QString GetErrorText() const;
    // The details as shown, each line ended by CR LF.
    QString GetDetails() const { return m_strDetails; }

protected:
    bool OnInitDialog() override;
    // Tells of an inconsistent cycle report; a message box under the caption "Internal error".
    virtual void ShowInternalError(const QString& text);

private:
    const HM_Error* m_pError;
    QLabel* m_pText;
    QPlainTextEdit* m_pDetails;
    QString m_strDetails;
};
