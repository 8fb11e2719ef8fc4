// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Strata Placement": the horizontal placement effort, intermediate levels, the height of a
// level and the number of strata a level takes.
#include <cstdint>

#include "dialogs/CExPropertyPage.h"

class QLabel;
class QSlider;
class CDiagramPreview;
class CNumberField;

class CPlacementPropsPage : public CExPropertyPage {
    Q_OBJECT
public:
    explicit CPlacementPropsPage(QWidget* parent = nullptr);

    // Fields → controls; or controls → fields after checking every number (false, with the
    // message shown and the focus on the field, when one is refused).
    bool UpdateData(bool save);
    void OnSetDefaults();
    CDiagramPreview* Preview() const { return m_pPreview; }

    int32_t m_nHorizontalPlacement = 1;
    int32_t m_nLevelIncrement = 0;
    int32_t m_nMinLevelHeight = 2;
    int32_t m_nMaxLevelHeight = 4;
    int32_t m_nMinStrataPerLevel = 5;
    int32_t m_nMaxStrataPerLevel = 100;

    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;

private:
    // The preview of a field that changed, unless the page is filling its controls.
    void FieldChanged(int kind);

    QSlider* m_pSlider;
    QLabel* m_pValue;
    CNumberField* m_pIncrement;
    CNumberField* m_pMinHeight;
    CNumberField* m_pMaxHeight;
    CNumberField* m_pMinStrata;
    CNumberField* m_pMaxStrata;
    CDiagramPreview* m_pPreview;
    bool m_bInitializing = false;
    bool m_bSliderMoved = false;
};
