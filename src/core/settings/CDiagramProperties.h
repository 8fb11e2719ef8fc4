// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Object.h"

class CHarrisMatrixDoc;

// Layout and numbering settings of one diagram (and the application's defaults for new ones).
class CDiagramProperties : public CObject {
    DECLARE_SERIAL(CDiagramProperties)
public:
    CDiagramProperties();
    CDiagramProperties(const CDiagramProperties& other);
    CDiagramProperties& operator=(const CDiagramProperties& other);
    void CopyFrom(const CDiagramProperties& other);
    void Serialize(CArchive& ar) override;

    // Shows the settings sheet on this object; true when the user accepted it. The sheet belongs
    // to the desktop program, which installs it as the editor; without one nothing can be edited.
    virtual bool EditSettings();
    virtual void SaveToRegistry(const std::string& section) const;
    virtual bool LoadFromRegistry(const std::string& section);
    // Builds label and comment of a new stratum from the templates; advances the counter once
    // when either template uses the number code.
    void ExpandTemplates(std::string& label, std::string& comment, bool expand, const CHarrisMatrixDoc* doc,
                         int32_t id);

    // Brings every layout value into the range the layout and the settings sheet take (values
    // read from the settings store or a file). Below the range a value takes its default or
    // the minimum it depends on, above it the sheet's upper limit.
    void RepairValues();
    // A level height (rows) read from a file, brought into the range the settings sheet gives
    // the level heights: below it the diagram's minimum level height, above it the upper limit.
    // The view multiplies it by the row height for every level it draws.
    int32_t RepairedLevelHeight(int32_t height) const;
    static constexpr int32_t kMaxPasses = 50;
    static constexpr int32_t kMaxPlacement = 50;
    static constexpr int32_t kMaxLevelIncrement = 50;
    static constexpr int32_t kMinLevelHeight = 2;
    static constexpr int32_t kMaxLevelHeight = 50;
    static constexpr int32_t kMaxStrataPerLevel = 1000;

    using Editor = std::function<bool(CDiagramProperties&)>;
    static void SetEditor(Editor editor);
    // Whether an editor is installed (the command that opens it is disabled without one).
    static bool HasEditor();

    bool m_bReduceRelations;
    int32_t m_nHeuristic[50];
    int32_t m_nPasses;
    int32_t m_nHorizontalPlacement;
    bool m_bMergeRelations;
    int32_t m_nLevelIncrement;
    int32_t m_nMinLevelHeight;
    int32_t m_nMaxLevelHeight;
    int32_t m_nMinStrataPerLevel;
    int32_t m_nMaxStrataPerLevel;
    int32_t m_nConcentrate;
    bool m_bInsertLevel;
    int32_t m_nTopCardinality;
    int32_t m_nBottomCardinality;
    int32_t m_nConcentrateCardinality;
    std::string m_strLabelTemplate;
    std::string m_strCommentTemplate;
    int32_t m_nNumberValue;
    int32_t m_nNumberStep;
};
