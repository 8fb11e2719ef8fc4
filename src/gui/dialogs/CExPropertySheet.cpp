// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/CExPropertySheet.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "render/QtText.h"
#include "dialogs/CExPropertyPage.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

// Runs a tabbed dialog whose pages can veto being left or applied. Each constructor ends in Build,
// which makes the tabs and buttons; the pages are added after that, and EnsureInitialized selects
// the start page just before the first show. From then on OnTabChanged follows the tab control,
// and m_nShownPage remembers the page being left, because Qt reports a change only after it has
// happened. m_bSwitching mutes that handler while the sheet itself moves the tabs. Pages that were
// never shown stay uninitialised and are skipped by both apply and cancel.
CExPropertySheet::CExPropertySheet(QWidget* parent, int selectPage) : QDialog(parent) { Build(QString(), selectPage); }

CExPropertySheet::CExPropertySheet(unsigned captionId, QWidget* parent, int selectPage) : QDialog(parent)
{
    Build(QtFromCp1252(HM_LoadString(captionId)), selectPage);
}

CExPropertySheet::CExPropertySheet(const QString& caption, QWidget* parent, int selectPage) : QDialog(parent)
{
    Build(caption, selectPage);
}

void CExPropertySheet::Build(const QString& caption, int selectPage)
{
    // Only the starting value: OnInitDialog reads the flags, so they can still be changed between
    // construction and the first show.
    m_nFlags = PSH_NOAPPLYNOW | PSH_HASHELP;
    m_nSelectPage = selectPage;
    setWindowTitle(caption);
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);

    auto* layout = new QVBoxLayout(this);
    m_pTabs = new QTabWidget(this);
    CContextHelp::SetControlId(m_pTabs, IDC_TAB_CONTROL);
    layout->addWidget(m_pTabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    const std::pair<int, const char*> kinds[] = {
        {IDOK, "OK"}, {IDCANCEL, "Cancel"}, {ID_APPLY_NOW, "&Apply"}, {IDHELP, "Help"}};
    for (const auto& [id, text] : kinds) {
        auto* button = new QPushButton(tr(text), this);
        CContextHelp::SetControlId(button, id);
        // Push buttons in a QDialog are auto-default, so one with the focus would take over the
        // Return key; with this off OK stays the default.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    GetButton(IDOK)->setDefault(true);
    connect(GetButton(IDOK), &QPushButton::clicked, this, &CExPropertySheet::accept);
    connect(GetButton(IDCANCEL), &QPushButton::clicked, this, &CExPropertySheet::reject);
    // Apply goes through the same two checks as OK but never closes the sheet, whatever ApplyPages
    // answers.
    connect(GetButton(ID_APPLY_NOW), &QPushButton::clicked, this, [this] {
        if (GetActivePage() && !GetActivePage()->OnKillActive())
            return;
        ApplyPages();
    });
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CExPropertySheet::OnTabChanged);
}

QPushButton* CExPropertySheet::GetButton(int id) const
{
    // Only direct children are searched, so a control on a page that happens to have the same id,
    // such as 1 or 2, is not found here.
    return findChild<QPushButton*>(QString::number(id), Qt::FindDirectChildrenOnly);
}

void CExPropertySheet::AddPage(CExPropertyPage* page)
{
    page->m_pSheet = this;
    m_pages << page;
    // Adding the first tab makes it current and emits currentChanged; the flag keeps that from
    // reaching the page.
    m_bSwitching = true;
    m_pTabs->addTab(page, page->windowTitle());
    m_bSwitching = false;
}

int CExPropertySheet::GetActiveIndex() const { return m_pTabs->currentIndex(); }

bool CExPropertySheet::SetActivePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return false;
    m_pTabs->setCurrentIndex(index);
    // OnTabChanged has already run inside setCurrentIndex and may have put the old tab back, so
    // comparing the index tells whether the page agreed.
    return m_pTabs->currentIndex() == index;
}

void CExPropertySheet::OnTabChanged(int index)
{
    if (m_bSwitching || !m_bInitialized)
        return;
    // With m_nShownPage at -1 GetPage gives null and nobody is asked. On a refusal the tab is put
    // back under m_bSwitching, otherwise the way back would count as another page change.
    if (CExPropertyPage* shown = GetPage(m_nShownPage); shown && shown != GetPage(index) && !shown->OnKillActive()) {
        m_bSwitching = true;
        m_pTabs->setCurrentIndex(m_nShownPage);
        m_bSwitching = false;
        return;
    }
    m_nShownPage = index;
    if (CExPropertyPage* page = GetPage(index)) {
        page->EnsureInitialized();
        page->OnSetActive();
    }
}

void CExPropertySheet::EnsureInitialized()
{
    if (m_bInitialized)
        return;
    // Set before OnInitDialog, so that a nested call returns at once instead of initialising
    // twice.
    m_bInitialized = true;
    OnInitDialog();
    CContextHelp::PrepareControls(*this);
}

bool CExPropertySheet::OnInitDialog()
{
    // Once deleted, GetButton(ID_APPLY_NOW) returns null, so code that runs later has to check for
    // it.
    if (m_nFlags & PSH_NOAPPLYNOW)
        delete GetButton(ID_APPLY_NOW);
    // The help is in the pop-ups of the controls: no Help button, and the buttons after it close
    // the gap (the layout moves Apply, Cancel and OK one place to the right).
    if (QPushButton* help = GetButton(IDHELP)) {
        help->hide();
        help->setEnabled(false);
    }
    for (QWidget* control : CContextHelp::Controls(this))
        control->setWhatsThis(CContextHelp::HelpText(HelpKeyContextId(control)));
    m_bSwitching = true;
    // Keeps the requested page in range: 7 with three pages gives 2. Without pages the upper bound
    // is 0 rather than -1, as std::clamp needs a bound not below 0, and the current index remains
    // -1.
    m_pTabs->setCurrentIndex(std::clamp(m_nSelectPage, 0, std::max<int>(0, m_pages.size() - 1)));
    m_bSwitching = false;
    m_nShownPage = m_pTabs->currentIndex();
    if (CExPropertyPage* page = GetActivePage()) {
        // The first page is started by hand, since OnTabChanged was muted; initialisation comes
        // before OnSetActive, as for later pages.
        page->EnsureInitialized();
        page->OnSetActive();
    }
    return true;
}

uint32_t CExPropertySheet::HelpKeyContextId(QWidget* control) const
{
    // For example OK (1) gives 0x10001 and the tab control (12320, 0x3020) gives 0x13020.
    return static_cast<uint32_t>(CContextHelp::ControlId(control)) + 0x10000u;
}

uint32_t CExPropertySheet::WhatsThisContextId(QWidget* control) const { return HelpKeyContextId(control); }

bool CExPropertySheet::ApplyPages()
{
    for (int i = 0; i < m_pages.size(); ++i) {
        CExPropertyPage* page = m_pages[i];
        if (page->IsInitialized() && !page->OnApply()) {
            // Pages before i have been applied by now and stay so; those after it are not asked.
            // The switch passes through OnTabChanged, so another page on show gets OnKillActive
            // first.
            SetActivePage(i);
            return false;
        }
    }
    return true;
}

void CExPropertySheet::accept()
{
    if (CExPropertyPage* page = GetActivePage(); page && !page->OnKillActive())
        return;
    if (!ApplyPages())
        return;
    QDialog::accept();
}

// QDialog also comes here for Esc and the caption's close button, so the pages hear of those as
// well.
void CExPropertySheet::reject()
{
    for (CExPropertyPage* page : std::as_const(m_pages))
        if (page->IsInitialized())
            page->OnCancel();
    QDialog::reject();
}

bool CExPropertySheet::event(QEvent* event)
{
    if (CContextHelp::HandleHostEvent(*this, event))
        return true;
    return QDialog::event(event);
}

void CExPropertySheet::showEvent(QShowEvent* event)
{
    // Must precede the base call, so that the controls are filled before the sheet appears.
    EnsureInitialized();
    QDialog::showEvent(event);
}
