// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/CPrintPageInfoSetupSheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/CMainFrame.h"
#include "app/HarrisMatrixApp.h"
#include "render/QtText.h"
#include "platform/StringTable.h"
#include "printing/CPrintHeaderFooterPage.h"
#include "printing/CPrintMarginsPage.h"
#include "printing/CPrintPageInfo.h"

// Runs a tabbed dialog that edits a page layout through two pages and writes it back only on
// acceptance. DoModal first copies the layout into the pages with TransferData(0), and then shows
// the sheet. Changing tabs, OK and the print commands all pass through LeaveActivePage, so a page
// with a refused field stays in front. OnOK then stores both pages with TransferData(1) and
// closes; Cancel skips this and leaves the layout unchanged. The sheet keeps only a pointer to the
// layout, which must outlive it.
CPrintPageInfoSetupSheet::CPrintPageInfoSetupSheet(unsigned captionId, CPrintPageInfo* info, QWidget* parent,
                                                   int firstPage)
    : QDialog(parent), m_pInfo(info), m_nFirstPage(firstPage)
{
    setWindowTitle(QtFromCp1252(HM_LoadString(captionId)));
    // The caption's help button, and no Apply or Help button.
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_pTabs = new QTabWidget(this);
    m_pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // These ids feed HelpKeyContextId, which derives the help topics of the sheet's own controls
    // from them.
    CContextHelp::SetControlId(m_pButtons->button(QDialogButtonBox::Ok), 1);
    CContextHelp::SetControlId(m_pButtons->button(QDialogButtonBox::Cancel), 2);
    CContextHelp::SetControlId(m_pTabs->tabBar(), 12320);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(m_pButtons);
    // Called during construction, so the virtual call reaches this class's AddPages and page
    // factories, not those of a derived class. It comes before currentChanged is connected, so
    // adding the tabs does not run the handler below.
    AddPages();
    CContextHelp::PrepareControls(*this);
    connect(m_pButtons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(m_pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A page is left only when its fields are accepted.
    connect(m_pTabs, &QTabWidget::currentChanged, this, [this](int index) {
        // The signal arrives after the tab has already changed. The flag stops the handler's own
        // setCurrentIndex calls from entering it again.
        if (m_bSwitching || index == m_nActive)
            return;
        m_bSwitching = true;
        const int target = index;
        // The old page is brought back before it is checked, so that a refused field is visible
        // and can take the focus. Going from 0 to 1, the tab returns to 0, and moves to 1 only if
        // page 0 accepts. m_nActive must keep the old index until then, because LeaveActivePage
        // reads it.
        m_pTabs->setCurrentIndex(m_nActive);
        if (LeaveActivePage()) {
            m_nActive = target;
            m_pTabs->setCurrentIndex(target);
        }
        m_bSwitching = false;
    });
}

void CPrintPageInfoSetupSheet::AddPages()
{
    // The pages are created without a parent; addTab hands them to the tab widget, which then owns
    // them.
    m_pMargins = CreateMarginsPage();
    m_pHeaderFooter = CreateHeaderFooterPage();
    // The order is fixed: LeaveActivePage takes index 0 as the margins page and any other as the
    // header and footer page.
    m_pTabs->addTab(m_pMargins, m_pMargins->windowTitle());
    m_pTabs->addTab(m_pHeaderFooter, m_pHeaderFooter->windowTitle());
    connect(m_pMargins, &CPrintMarginsPage::PrintCommand, this, &CPrintPageInfoSetupSheet::OnPrintCommand);
    connect(m_pHeaderFooter, &CPrintHeaderFooterPage::PrintCommand, this, &CPrintPageInfoSetupSheet::OnPrintCommand);
    // An out-of-range first page is moved to the nearest tab: -1 opens 0 and 5 opens 1.
    m_nActive = std::clamp(m_nFirstPage, 0, 1);
    m_bSwitching = true;
    m_pTabs->setCurrentIndex(m_nActive);
    m_bSwitching = false;
}

CPrintMarginsPage* CPrintPageInfoSetupSheet::CreateMarginsPage() { return new CPrintMarginsPage(); }

CPrintHeaderFooterPage* CPrintPageInfoSetupSheet::CreateHeaderFooterPage() { return new CPrintHeaderFooterPage(); }

void CPrintPageInfoSetupSheet::TransferData(int direction)
{
    CPrintMarginsPage& m = *m_pMargins;
    CPrintHeaderFooterPage& h = *m_pHeaderFooter;
    // Only 0 loads; any other direction stores.
    if (direction == 0) {
        m.Preview().SetLayoutAlignment(m_pInfo->GetLayoutAlignment());
        int32_t top, left, bottom, right, header, footer;
        m_pInfo->GetMargins(top, left, bottom, right);
        m_pInfo->GetIndents(header, footer);
        // The sheet always works in centimetres, whatever unit the lengths carry.
        CPrintPageInfo::LengthFromTwips(top, MEASURE_CENTIMETRES, m.m_dTop);
        CPrintPageInfo::LengthFromTwips(right, MEASURE_CENTIMETRES, m.m_dRight);
        CPrintPageInfo::LengthFromTwips(header, MEASURE_CENTIMETRES, m.m_dHeader);
        CPrintPageInfo::LengthFromTwips(footer, MEASURE_CENTIMETRES, m.m_dFooter);
        CPrintPageInfo::LengthFromTwips(bottom, MEASURE_CENTIMETRES, m.m_dBottom);
        CPrintPageInfo::LengthFromTwips(left, MEASURE_CENTIMETRES, m.m_dLeft);
        h.m_strHeader = QtFromCp1252(m_pInfo->GetHeaderText(false));
        h.m_strFooter = QtFromCp1252(m_pInfo->GetFooterText(false));
        // Alignment and font have no members of their own on the page. The previews hold them, and
        // the store below reads them back from there.
        h.HeaderPreview().SetAlignment(m_pInfo->GetHeaderAlignment());
        h.FooterPreview().SetAlignment(m_pInfo->GetFooterAlignment());
        h.HeaderPreview().SetFontPoints(m_pInfo->GetHeaderFont());
        h.FooterPreview().SetFontPoints(m_pInfo->GetFooterFont());
        return;
    }
    m_pInfo->SetLayoutAlignment(m.Preview().GetLayoutAlignment());
    // The lengths go back in the unit they were loaded in. The unit passed here must match the one
    // used for loading, or the numbers would be stored at the wrong scale.
    m_pInfo->SetMargins(m.m_dTop, m.m_dLeft, m.m_dBottom, m.m_dRight, 15, MEASURE_CENTIMETRES);
    m_pInfo->SetIndents(m.m_dHeader, m.m_dFooter, 48, MEASURE_CENTIMETRES);
    m_pInfo->SetHeaderText(Cp1252FromQt(h.m_strHeader));
    m_pInfo->SetFooterText(Cp1252FromQt(h.m_strFooter));
    m_pInfo->SetHeaderAlignment(h.HeaderPreview().GetAlignment());
    m_pInfo->SetFooterAlignment(h.FooterPreview().GetAlignment());
    m_pInfo->SetHeaderFont(h.HeaderPreview().GetFontPoints());
    m_pInfo->SetFooterFont(h.FooterPreview().GetFontPoints());
}

int CPrintPageInfoSetupSheet::DoModal()
{
    // Must come before exec: showing a page for the first time fills its fields from the members
    // set here.
    TransferData(0);
    return exec();
}

bool CPrintPageInfoSetupSheet::LeaveActivePage()
{
    // Checking the active page is enough, because the other one either passed when it was left or
    // was never opened and still holds the loaded values.
    return m_nActive == 0 ? m_pMargins->OnKillActive() : m_pHeaderFooter->OnKillActive();
}

bool CPrintPageInfoSetupSheet::OnOK()
{
    if (!LeaveActivePage())
        return false;
    // Stores only after the check has passed and before accept, so the caller finds the layout
    // complete when exec returns.
    TransferData(1);
    accept();
    return true;
}

bool CPrintPageInfoSetupSheet::OnPrintCommand(int id)
{
    if (!OnOK())
        return false;
    // Printing starts once the sheet is gone, from the main window's commands.
    CHarrisMatrixApp* app = CHarrisMatrixApp::Instance();
    // The zero timer runs the command when control is back in an event loop. The lambda captures
    // the frame and id by value and nothing of the sheet, which may be destroyed by then, and Qt
    // drops the call if the frame goes first. Without a frame the settings are still stored and
    // the sheet closes.
    if (CMainFrame* frame = app ? app->GetMainFrame() : nullptr)
        QTimer::singleShot(0, frame, [frame, id] { frame->ExecuteCommand(id); });
    return true;
}

bool CPrintPageInfoSetupSheet::EditPageInfo(CPrintPageInfo& info)
{
    // The sheet works directly on info, which therefore changes only when this returns true.
    CPrintPageInfoSetupSheet sheet(5000, &info, nullptr, 0);
    return sheet.DoModal() == QDialog::Accepted;
}

uint32_t CPrintPageInfoSetupSheet::HelpKeyContextId(QWidget* control) const
{
    // The offset is added to the ids set in the constructor: OK, id 1, gives 0x10001, and the tab
    // bar, 12320, gives 0x13020.
    return CContextHelp::ControlId(control) + 0x10000;
}

uint32_t CPrintPageInfoSetupSheet::WhatsThisContextId(QWidget* control) const { return HelpKeyContextId(control); }

bool CPrintPageInfoSetupSheet::event(QEvent* event)
{
    if (CContextHelp::HandleHostEvent(*this, event))
        return true;
    return QDialog::event(event);
}
