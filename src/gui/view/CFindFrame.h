// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The small floating "Find" window of the main window. It is created once and then only shown
// and hidden, so the texts typed stay for the next search.
#include <QWidget>

#include "view/CFindDialog.h"

class CFindFrame : public QWidget {
    Q_OBJECT
public:
    CFindFrame(QWidget* owner, CFindDialog::ViewProvider activeView);
    CFindDialog* GetDialog() const { return m_pDialog; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CFindDialog* m_pDialog;
};
