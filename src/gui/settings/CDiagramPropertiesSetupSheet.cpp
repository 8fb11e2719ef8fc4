// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CDiagramPropertiesSetupSheet.h"

#include <QApplication>
#include <algorithm>

#include "settings/CDiagramProperties.h"
#include "settings/CNewStratumPropsPage.h"
#include "settings/CPlacementPropsPage.h"
#include "settings/CRelationPropsPage.h"

// Carries one diagram's settings to three pages and back. DoModal fills the pages from the
// properties before the sheet runs, and accept copies them back only once the base class has
// accepted. In between, edits stay in the pages, which is why Cancel needs no undo. The properties
// object is held by pointer and must outlive the sheet.
CDiagramPropertiesSetupSheet::CDiagramPropertiesSetupSheet(unsigned captionId, CDiagramProperties* properties,
                                                           QWidget* parent, int selectPage)
    : CExPropertySheet(captionId, parent, selectPage), m_pProperties(properties)
{
    m_pRelations = CreateRelationPage();
    m_pPlacement = CreatePlacementPage();
    m_pNumbering = CreateNumberingPage();
    AddPage(m_pRelations);
    AddPage(m_pPlacement);
    AddPage(m_pNumbering);
}

CRelationPropsPage* CDiagramPropertiesSetupSheet::CreateRelationPage() { return new CRelationPropsPage; }
CPlacementPropsPage* CDiagramPropertiesSetupSheet::CreatePlacementPage() { return new CPlacementPropsPage; }
CNewStratumPropsPage* CDiagramPropertiesSetupSheet::CreateNumberingPage() { return new CNewStratumPropsPage; }

int CDiagramPropertiesSetupSheet::DoModal()
{
    // Has to come before exec(): running the sheet directly would show the pages without the
    // diagram's values.
    Exchange(false);
    return exec();
}

void CDiagramPropertiesSetupSheet::Exchange(bool toProperties)
{
    CDiagramProperties& p = *m_pProperties;
    CRelationPropsPage& r = *m_pRelations;
    CPlacementPropsPage& l = *m_pPlacement;
    CNewStratumPropsPage& n = *m_pNumbering;
    // This direction reads the pages' members and not their controls, so accept() calls it only
    // after the base class has finished its own part.
    if (toProperties) {
        // The page's array sets the length of the copy, and the one in the properties must be at
        // least as long. The copy in the other direction takes its length from the properties.
        std::copy(std::begin(r.m_nHeuristic), std::end(r.m_nHeuristic), p.m_nHeuristic);
        p.m_nPasses = r.m_nPasses;
        p.m_bReduceRelations = r.m_bReduceRelations;
        p.m_bMergeRelations = r.m_bMergeRelations;
        p.m_nHorizontalPlacement = l.m_nHorizontalPlacement;
        p.m_nLevelIncrement = l.m_nLevelIncrement;
        p.m_nMinLevelHeight = l.m_nMinLevelHeight;
        p.m_nMaxLevelHeight = l.m_nMaxLevelHeight;
        p.m_nMinStrataPerLevel = l.m_nMinStrataPerLevel;
        p.m_nMaxStrataPerLevel = l.m_nMaxStrataPerLevel;
        p.m_strLabelTemplate = n.m_strLabelTemplate;
        p.m_strCommentTemplate = n.m_strCommentTemplate;
        p.m_nNumberValue = n.m_nNumberValue;
        p.m_nNumberStep = n.m_nNumberStep;
        return;
    }
    std::copy(std::begin(p.m_nHeuristic), std::end(p.m_nHeuristic), r.m_nHeuristic);
    r.m_nPasses = p.m_nPasses;
    r.m_bReduceRelations = p.m_bReduceRelations;
    r.m_bMergeRelations = p.m_bMergeRelations;
    l.m_nHorizontalPlacement = p.m_nHorizontalPlacement;
    l.m_nLevelIncrement = p.m_nLevelIncrement;
    l.m_nMinLevelHeight = p.m_nMinLevelHeight;
    l.m_nMaxLevelHeight = p.m_nMaxLevelHeight;
    l.m_nMinStrataPerLevel = p.m_nMinStrataPerLevel;
    l.m_nMaxStrataPerLevel = p.m_nMaxStrataPerLevel;
    // The templates as they are, not expanded.
    std::string label, comment;
    // The page's texts go back into the templates on OK. Expanded text here would replace a
    // template with one finished label.
    p.ExpandTemplates(label, comment, false, nullptr, 0);
    n.m_strLabelTemplate = label;
    n.m_strCommentTemplate = comment;
    n.m_nNumberValue = p.m_nNumberValue;
    n.m_nNumberStep = p.m_nNumberStep;
    // The pages are refreshed last, after every member has been set, or their controls would show
    // older values.
    r.UpdateData(false);
    l.UpdateData(false);
    n.UpdateData(false);
}

void CDiagramPropertiesSetupSheet::accept()
{
    CExPropertySheet::accept();
    // The base class can refuse and leave the sheet open. The result is then not Accepted and the
    // properties stay untouched.
    if (result() == QDialog::Accepted)
        Exchange(true);
}

void HM_InstallDiagramSettingsSheet()
{
    // A new sheet is built for each edit and lives only for that call. The editor returns true
    // only for OK, when the properties have been written.
    CDiagramProperties::SetEditor([](CDiagramProperties& properties) {
        CDiagramPropertiesSetupSheet sheet(6026, &properties, QApplication::activeWindow());
        return sheet.DoModal() == QDialog::Accepted;
    });
}
