// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// "Later/Earlier Relations": the number of crossing reduction passes with the heuristic of each
// pass, and whether excess relations are removed and relations merged.
#include <cstdint>

#include "dialogs/CExPropertyPage.h"

class QCheckBox;
class QLabel;
class QSlider;
class CDiagramPreview;

class CRelationPropsPage : public CExPropertyPage {
    Q_OBJECT
public:
    explicit CRelationPropsPage(QWidget* parent = nullptr);

    // Fields → controls, or controls → fields.
    void UpdateData(bool save);
    void OnSetDefaults();
    // Opens the heuristics dialog on a copy of the page's heuristics.
    void OnHeuristics();
    CDiagramPreview* Preview() const { return m_pPreview; }

    int32_t m_nPasses = 4;
    int32_t m_nHeuristic[50];
    bool m_bReduceRelations = false;
    bool m_bMergeRelations = false;

    bool OnKillActive() override;

protected:
    bool OnInitDialog() override;

private:
    QSlider* m_pSlider;
    QLabel* m_pValue;
    QCheckBox* m_pReduce;
    QCheckBox* m_pMerge;
    CDiagramPreview* m_pPreview;
};
