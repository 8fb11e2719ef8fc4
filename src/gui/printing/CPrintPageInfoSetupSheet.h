// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page setup sheet: the Margins and Header/Footer pages over a copy of a diagram's page
// layout, written back only by OK or by one of the print buttons (which then start printing or
// the preview of the active diagram).
#include <QDialog>

#include "dialogs/ContextHelp.h"

class QDialogButtonBox;
class QTabWidget;
class CPrintPageInfo;
class CPrintMarginsPage;
class CPrintHeaderFooterPage;

class CPrintPageInfoSetupSheet : public QDialog, public CContextHelpHost {
    Q_OBJECT
public:
    CPrintPageInfoSetupSheet(unsigned captionId, CPrintPageInfo* info, QWidget* parent, int firstPage = 0);

    // 0: from the page layout into the pages; 1: from the pages into the page layout.
    virtual void TransferData(int direction);
    virtual void AddPages();
    virtual CPrintMarginsPage* CreateMarginsPage();
    virtual CPrintHeaderFooterPage* CreateHeaderFooterPage();
    // TransferData(0), then the sheet; QDialog::Accepted on OK and after a print button.
    int DoModal();

    // What OK does: the active page checks and takes over its fields, the values are stored and
    // the sheet closes. False (and the sheet stays) when a field is refused.
    bool OnOK();
    // OK, then the command (57607 print, 57609 preview) goes to the main window once the sheet
    // has closed.
    bool OnPrintCommand(int id);

    CPrintMarginsPage& MarginsPage() { return *m_pMargins; }
    CPrintHeaderFooterPage& HeaderFooterPage() { return *m_pHeaderFooter; }
    QTabWidget& Tabs() { return *m_pTabs; }
    QDialogButtonBox& Buttons() { return *m_pButtons; }

    // The editor of CPrintPageInfo::Edit: the sheet on the page layout, caption "Page Setup".
    static bool EditPageInfo(CPrintPageInfo& info);

    // The sheet's own controls (OK, Cancel, the tabs) have the help ids c + 0x10000.
    QWidget* HostWidget() override { return this; }
    uint32_t HelpKeyContextId(QWidget* control) const override;
    uint32_t WhatsThisContextId(QWidget* control) const override;
    bool AnswersHelpMode() const override { return false; }

protected:
    bool event(QEvent* event) override;

private:
    bool LeaveActivePage();

    CPrintPageInfo* m_pInfo;
    QTabWidget* m_pTabs;
    QDialogButtonBox* m_pButtons;
    CPrintMarginsPage* m_pMargins = nullptr;
    CPrintHeaderFooterPage* m_pHeaderFooter = nullptr;
    int m_nFirstPage;
    int m_nActive = 0;
    bool m_bSwitching = false;
};
