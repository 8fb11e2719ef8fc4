// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Base of the property sheets (tabbed dialogs of CExPropertyPage), with context help.
//
// Usage: derive (or use as is), AddPage the pages in order, show it modally with exec(). The
// sheet's own controls are the tab control (12320) and the buttons OK (1), Cancel (2), Apply
// (12321) and Help (9); their context id is the control id + 0x10000. The constructors set the
// flags "no Apply button" and "has help"; the Help button is hidden at initialisation and the
// remaining buttons close up to the right edge, so a sheet shows OK and Cancel there. Clear
// PSH_NOAPPLYNOW before the sheet is shown to keep an Apply button (it calls OnApply on the
// initialised pages and stays open).
//
// OK asks the shown page's OnKillActive, then every initialised page's OnApply, and closes only
// when all agree; Cancel calls OnCancel on every initialised page. Pages are initialised when
// they are first shown. A help-mode click is left to Qt (each sheet control's What's This text
// is its help text).
#include <QDialog>
#include <QList>
#include <cstdint>

#include "dialogs/ContextHelp.h"

class CExPropertyPage;
class QPushButton;
class QTabWidget;

class CExPropertySheet : public QDialog, public CContextHelpHost {
public:
    enum : unsigned { PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200 };
    enum : int { IDC_TAB_CONTROL = 12320, ID_APPLY_NOW = 12321, IDHELP = 9 };

    explicit CExPropertySheet(QWidget* parent = nullptr, int selectPage = 0);
    CExPropertySheet(unsigned captionId, QWidget* parent = nullptr, int selectPage = 0);
    CExPropertySheet(const QString& caption, QWidget* parent = nullptr, int selectPage = 0);

    void AddPage(CExPropertyPage* page);
    int GetPageCount() const { return m_pages.size(); }
    CExPropertyPage* GetPage(int index) const { return m_pages.value(index); }
    int GetActiveIndex() const;
    CExPropertyPage* GetActivePage() const { return GetPage(GetActiveIndex()); }
    // Shows a page (after asking the shown one's OnKillActive); false when that refused.
    bool SetActivePage(int index);
    QTabWidget* GetTabControl() const { return m_pTabs; }
    QPushButton* GetButton(int id) const;
    // Runs the initialisation now if it has not run yet (it runs by itself before the first show).
    void EnsureInitialized();

    unsigned m_nFlags = 0;

    // CContextHelpHost
    QWidget* HostWidget() override { return this; }
    uint32_t HelpKeyContextId(QWidget* control) const override;
    uint32_t WhatsThisContextId(QWidget* control) const override;
    bool AnswersHelpMode() const override { return false; }
    uint32_t OwnHelpId() const override { return 0; }

public:
    void accept() override;
    void reject() override;

protected:
    virtual bool OnInitDialog();
    // OnApply of every initialised page; false (with that page shown) when one refused.
    bool ApplyPages();
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Build(const QString& caption, int selectPage);
    void OnTabChanged(int index);

    QTabWidget* m_pTabs = nullptr;
    QList<CExPropertyPage*> m_pages;
    int m_nSelectPage = 0;
    int m_nShownPage = -1;
    bool m_bInitialized = false;
    bool m_bSwitching = false;
};
