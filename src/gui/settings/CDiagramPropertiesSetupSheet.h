// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "Diagram settings" sheet: the three pages that edit one diagram's CDiagramProperties.
// OK takes the pages' values over (after the shown page has checked its numbers); Cancel leaves
// the properties as they were.
#include "dialogs/CExPropertySheet.h"

class CDiagramProperties;
class CRelationPropsPage;
class CPlacementPropsPage;
class CNewStratumPropsPage;

class CDiagramPropertiesSetupSheet : public CExPropertySheet {
    Q_OBJECT
public:
    CDiagramPropertiesSetupSheet(unsigned captionId, CDiagramProperties* properties, QWidget* parent = nullptr,
                                 int selectPage = 0);

    // Properties → pages, then runs the sheet.
    int DoModal();
    // Pages → properties (true) or properties → pages (false).
    virtual void Exchange(bool toProperties);

    CRelationPropsPage* RelationPage() const { return m_pRelations; }
    CPlacementPropsPage* PlacementPage() const { return m_pPlacement; }
    CNewStratumPropsPage* NumberingPage() const { return m_pNumbering; }

    void accept() override;

protected:
    virtual CRelationPropsPage* CreateRelationPage();
    virtual CPlacementPropsPage* CreatePlacementPage();
    virtual CNewStratumPropsPage* CreateNumberingPage();

private:
    CDiagramProperties* m_pProperties;
    CRelationPropsPage* m_pRelations;
    CPlacementPropsPage* m_pPlacement;
    CNewStratumPropsPage* m_pNumbering;
};

// Makes the sheet the editor of the diagram settings (the document's Settings command).
void HM_InstallDiagramSettingsSheet();
