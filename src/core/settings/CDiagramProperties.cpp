// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/CDiagramProperties.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/Archive.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"
#include "settings/CodeExpansion.h"

IMPLEMENT_SERIAL(CDiagramProperties, CObject, 1)

CDiagramProperties::CDiagramProperties()
    : m_bReduceRelations(false),
      m_nPasses(4),
      m_nHorizontalPlacement(1),
      m_bMergeRelations(false),
      m_nLevelIncrement(0),
      m_nMinLevelHeight(2),
      m_nMaxLevelHeight(4),
      m_nMinStrataPerLevel(5),
      m_nMaxStrataPerLevel(100),
      m_nConcentrate(1),
      m_bInsertLevel(true),
      m_nTopCardinality(2),
      m_nBottomCardinality(2),
      m_nConcentrateCardinality(2),
      m_strLabelTemplate("&id"),
      m_nNumberValue(1),
      m_nNumberStep(1)
{
    // 1 is also what RepairValues puts in place of a heuristic outside 1 to 4.
    for (int32_t& h : m_nHeuristic)
        h = 1;
}

CDiagramProperties::CDiagramProperties(const CDiagramProperties& other) : CObject() { CopyFrom(other); }

// Assignment and the copy constructor both rely on CopyFrom, so a new field has to be added there
// to survive a copy.
CDiagramProperties& CDiagramProperties::operator=(const CDiagramProperties& other)
{
    CopyFrom(other);
    return *this;
}

void CDiagramProperties::CopyFrom(const CDiagramProperties& o)
{
    if (&o == this)
        return;
    m_bReduceRelations = o.m_bReduceRelations;
    for (int i = 0; i < 50; ++i)
        m_nHeuristic[i] = o.m_nHeuristic[i];
    m_nPasses = o.m_nPasses;
    m_nHorizontalPlacement = o.m_nHorizontalPlacement;
    m_bMergeRelations = o.m_bMergeRelations;
    m_nLevelIncrement = o.m_nLevelIncrement;
    m_nMinLevelHeight = o.m_nMinLevelHeight;
    m_nMaxLevelHeight = o.m_nMaxLevelHeight;
    m_nMinStrataPerLevel = o.m_nMinStrataPerLevel;
    m_nMaxStrataPerLevel = o.m_nMaxStrataPerLevel;
    m_nConcentrate = o.m_nConcentrate;
    m_bInsertLevel = o.m_bInsertLevel;
    m_nTopCardinality = o.m_nTopCardinality;
    m_nBottomCardinality = o.m_nBottomCardinality;
    m_nConcentrateCardinality = o.m_nConcentrateCardinality;
    m_strLabelTemplate = o.m_strLabelTemplate;
    m_strCommentTemplate = o.m_strCommentTemplate;
    m_nNumberValue = o.m_nNumberValue;
    m_nNumberStep = o.m_nNumberStep;
}

// One sequence of calls serves both directions. The values carry no names in the archive, so their
// order and widths are the format: a field moved, inserted or dropped here makes existing data
// read into the wrong members.
void CDiagramProperties::Serialize(CArchive& ar)
{
    // A flag takes a whole word; any value but 0 reads as true.
    auto boolean = [&ar](bool& b) {
        if (ar.IsStoring())
            ar.WriteWord(b ? 1 : 0);
        else
            b = ar.ReadWord() != 0;
    };
    auto integer = [&ar](int32_t& v) {
        if (ar.IsStoring())
            ar.WriteInt(v);
        else
            v = ar.ReadInt();
    };
    auto text = [&ar](std::string& s) {
        if (ar.IsStoring())
            ar.WriteString(s);
        else
            s = ar.ReadString();
    };
    boolean(m_bReduceRelations);
    for (int32_t& h : m_nHeuristic)
        integer(h);
    integer(m_nPasses);
    integer(m_nHorizontalPlacement);
    boolean(m_bMergeRelations);
    integer(m_nLevelIncrement);
    integer(m_nMinLevelHeight);
    integer(m_nMaxLevelHeight);
    integer(m_nMinStrataPerLevel);
    integer(m_nMaxStrataPerLevel);
    integer(m_nConcentrate);
    boolean(m_bInsertLevel);
    integer(m_nTopCardinality);
    integer(m_nBottomCardinality);
    integer(m_nConcentrateCardinality);
    text(m_strLabelTemplate);
    text(m_strCommentTemplate);
    integer(m_nNumberValue);
    integer(m_nNumberStep);
    // A file is outside input like the settings store: what no sane diagram holds is repaired
    // before the layout or a dialog sees it.
    if (!ar.IsStoring())
        RepairValues();
}

namespace {
// String ids of the value names in the settings store.
enum : unsigned {
    // These numbers select the strings under which SaveToRegistry writes and LoadFromRegistry
    // looks. If a string changes, the value stored under the old name is no longer found and the
    // default takes its place.
    IDS_CROSSINGS_REDUCTION = 6000,
    IDS_REDUCTION_OF_RELATIONS = 6001,
    IDS_PASSES = 6002,
    IDS_HORIZONTAL_PLACEMENT = 6003,
    IDS_MERGE_EDGES = 6004,
    IDS_LEVEL_INCREMENT = 6005,
    IDS_MIN_LEVEL_HEIGHT = 6006,
    IDS_MAX_LEVEL_HEIGHT = 6007,
    IDS_MIN_VERTICES = 6008,
    IDS_MAX_VERTICES = 6009,
    IDS_CONCENTRATE = 6010,
    IDS_INSERT_LEVEL = 6011,
    IDS_TOP_CARDINALITY = 6012,
    IDS_BOTTOM_CARDINALITY = 6013,
    IDS_CONCENTRATE_CARDINALITY = 6014,
    IDS_LABEL_TEMPLATE = 6015,
    IDS_COMMENT_TEMPLATE = 6016,
    IDS_NUMBER_VALUE = 6017,
    IDS_NUMBER_STEP = 6022,
};

std::string HeuristicValueName(int index)
{
    // All heuristics share one base name and differ by their index, so number 7 is stored under
    // the base name followed by "_7".
    return HM_LoadString(IDS_CROSSINGS_REDUCTION) + HM_Format("_%d", index);
}

CDiagramProperties::Editor& EditorHook()
{
    // Being local to the function, the hook is constructed on first use, so SetEditor works even
    // during the start-up of other static objects. It starts out empty.
    static CDiagramProperties::Editor editor;
    return editor;
}
}  // namespace

// Setting an empty editor removes the current one, and HasEditor then returns false.
void CDiagramProperties::SetEditor(Editor editor) { EditorHook() = std::move(editor); }

bool CDiagramProperties::HasEditor() { return static_cast<bool>(EditorHook()); }

// The editor works directly on this object. False means either that no editor is set or that the
// editor itself returned false.
bool CDiagramProperties::EditSettings()
{
    Editor& editor = EditorHook();
    return editor ? editor(*this) : false;
}

// Values are written as they stand, without a repair; LoadFromRegistry checks them when they come
// back. Flags are stored as the integers 0 and 1.
void CDiagramProperties::SaveToRegistry(const std::string& section) const
{
    ISettingsStore& store = HM_GetSettingsStore();
    auto put = [&](unsigned id, int value) { store.WriteProfileInt(section, HM_LoadString(id), value); };
    put(IDS_REDUCTION_OF_RELATIONS, m_bReduceRelations ? 1 : 0);
    for (int i = 0; i < 50; ++i)
        store.WriteProfileInt(section, HeuristicValueName(i), m_nHeuristic[i]);
    put(IDS_PASSES, m_nPasses);
    put(IDS_HORIZONTAL_PLACEMENT, m_nHorizontalPlacement);
    put(IDS_MERGE_EDGES, m_bMergeRelations ? 1 : 0);
    put(IDS_LEVEL_INCREMENT, m_nLevelIncrement);
    put(IDS_MIN_LEVEL_HEIGHT, m_nMinLevelHeight);
    put(IDS_MAX_LEVEL_HEIGHT, m_nMaxLevelHeight);
    put(IDS_MIN_VERTICES, m_nMinStrataPerLevel);
    put(IDS_MAX_VERTICES, m_nMaxStrataPerLevel);
    put(IDS_CONCENTRATE, m_nConcentrate);
    put(IDS_INSERT_LEVEL, m_bInsertLevel ? 1 : 0);
    put(IDS_TOP_CARDINALITY, m_nTopCardinality);
    put(IDS_BOTTOM_CARDINALITY, m_nBottomCardinality);
    put(IDS_CONCENTRATE_CARDINALITY, m_nConcentrateCardinality);
    store.WriteProfileString(section, HM_LoadString(IDS_LABEL_TEMPLATE), m_strLabelTemplate);
    store.WriteProfileString(section, HM_LoadString(IDS_COMMENT_TEMPLATE), m_strCommentTemplate);
    put(IDS_NUMBER_VALUE, m_nNumberValue);
    put(IDS_NUMBER_STEP, m_nNumberStep);
}

// Each value has its own default, so a missing section or a partly filled one still gives a
// complete set, and the result is true in either case. The defaults repeat those of the
// constructor, except for the label template, and have to be kept in step with them by hand.
bool CDiagramProperties::LoadFromRegistry(const std::string& section)
{
    const ISettingsStore& store = HM_GetSettingsStore();
    auto get = [&](unsigned id, int def) { return store.GetProfileInt(section, HM_LoadString(id), def); };

    m_bReduceRelations = get(IDS_REDUCTION_OF_RELATIONS, 0) != 0;
    for (int i = 0; i < 50; ++i)
        m_nHeuristic[i] = store.GetProfileInt(section, HeuristicValueName(i), 1);
    m_nPasses = get(IDS_PASSES, 4);
    m_nHorizontalPlacement = get(IDS_HORIZONTAL_PLACEMENT, 1);
    m_bMergeRelations = get(IDS_MERGE_EDGES, 0) != 0;
    m_nLevelIncrement = get(IDS_LEVEL_INCREMENT, 0);
    m_nMinLevelHeight = get(IDS_MIN_LEVEL_HEIGHT, 2);
    m_nMaxLevelHeight = get(IDS_MAX_LEVEL_HEIGHT, 4);
    m_nMinStrataPerLevel = get(IDS_MIN_VERTICES, 5);
    m_nMaxStrataPerLevel = get(IDS_MAX_VERTICES, 100);
    m_nConcentrate = get(IDS_CONCENTRATE, 1);
    m_bInsertLevel = get(IDS_INSERT_LEVEL, 1) != 0;
    m_nTopCardinality = get(IDS_TOP_CARDINALITY, 2);
    m_nBottomCardinality = get(IDS_BOTTOM_CARDINALITY, 2);
    m_nConcentrateCardinality = get(IDS_CONCENTRATE_CARDINALITY, 2);
    // Everything that RepairValues checks has been read by this point. The templates and the
    // numbering read below are not subject to it.
    RepairValues();
    // Without a stored template the label becomes "&n" here, whereas a newly constructed object
    // starts with "&id".
    m_strLabelTemplate = store.GetProfileString(section, HM_LoadString(IDS_LABEL_TEMPLATE), "&n");
    m_strCommentTemplate = store.GetProfileString(section, HM_LoadString(IDS_COMMENT_TEMPLATE), "");
    m_nNumberValue = get(IDS_NUMBER_VALUE, 1);
    m_nNumberStep = get(IDS_NUMBER_STEP, 1);
    return true;
}

// Brings the layout values into range after a load from a file or from the settings store. As a
// rule a value that is too small returns to its default and one that is too large is cut to its
// limit, but a heuristic or m_nConcentrate outside its range returns to 1 on either side.
void CDiagramProperties::RepairValues()
{
    // Repairs run in this order on purpose: each maximum is checked against its already
    // repaired minimum. The upper limits are those of the settings sheet: beyond them a layout
    // only grows (passes, placement sweeps, empty levels) or overflows its arithmetic.
    for (int32_t& h : m_nHeuristic)
        if (h < 1 || h > 4)
            h = 1;
    // 0 passes are allowed and stay; -1 becomes 4.
    if (m_nPasses < 0)
        m_nPasses = 4;
    m_nPasses = std::min(m_nPasses, kMaxPasses);
    if (m_nHorizontalPlacement < 0)
        m_nHorizontalPlacement = 1;
    m_nHorizontalPlacement = std::min(m_nHorizontalPlacement, kMaxPlacement);
    if (m_nLevelIncrement < 0)
        m_nLevelIncrement = 0;
    m_nLevelIncrement = std::min(m_nLevelIncrement, kMaxLevelIncrement);
    if (m_nMinLevelHeight < kMinLevelHeight)
        m_nMinLevelHeight = kMinLevelHeight;
    m_nMinLevelHeight = std::min(m_nMinLevelHeight, kMaxLevelHeight);
    if (m_nMaxLevelHeight < m_nMinLevelHeight)
        m_nMaxLevelHeight = m_nMinLevelHeight;
    // The minimum is already within kMaxLevelHeight, so this cut cannot push the maximum below it.
    m_nMaxLevelHeight = std::min(m_nMaxLevelHeight, kMaxLevelHeight);
    if (m_nMinStrataPerLevel < 1)
        m_nMinStrataPerLevel = 5;
    m_nMinStrataPerLevel = std::min(m_nMinStrataPerLevel, kMaxStrataPerLevel);
    if (m_nMaxStrataPerLevel < m_nMinStrataPerLevel)
        m_nMaxStrataPerLevel = 100;
    // The fallback of 100 may itself lie below the minimum: with a minimum of 150 and a maximum of
    // 120, the maximum first becomes 100 and is then raised to 150, if the limit allows that much.
    // std::clamp needs its lower bound not to exceed the upper one, which the cut of the minimum
    // above ensures.
    m_nMaxStrataPerLevel = std::clamp(m_nMaxStrataPerLevel, m_nMinStrataPerLevel, kMaxStrataPerLevel);
    if (m_nConcentrate < 0 || m_nConcentrate > 2)
        m_nConcentrate = 1;
    // The cardinalities have a lower bound only; large values pass unchanged.
    m_nTopCardinality = std::max(m_nTopCardinality, 2);
    m_nBottomCardinality = std::max(m_nBottomCardinality, 2);
    m_nConcentrateCardinality = std::max(m_nConcentrateCardinality, 2);
}

// Repairs a single height against this diagram's settings without changing them. A height that is
// too small takes the diagram's minimum level height, not the smallest one permitted; one that is
// too large is cut to the limit.
int32_t CDiagramProperties::RepairedLevelHeight(int32_t height) const
{
    // The member is clamped again here, so the result is within the limits even if RepairValues
    // has not run since it was set.
    if (height < kMinLevelHeight)
        return std::clamp(m_nMinLevelHeight, kMinLevelHeight, kMaxLevelHeight);
    return std::min(height, kMaxLevelHeight);
}

namespace {
// Codes of the templates, tried in this order.
enum : int { CODE_TITLE, CODE_APP, CODE_ID, CODE_NUMBER, CODE_DATE, CODE_TIME };

std::string Expand(const std::string& text, const CHarrisMatrixDoc* doc, int32_t id, int32_t number,
                   bool& usedNumber)
{
    // The position in this list is the number handed to the callback, so the list and the enum
    // above must keep the same order.
    static const std::vector<std::string> codes = {"&F", "&A", "&ID", "&N", "&D", "&T"};
    return HM_ExpandCodes(text, codes, [&](int code) -> std::string {
        switch (code) {
        case CODE_TITLE:
            // Without a document the title code expands to nothing.
            return doc ? doc->GetTitle() : std::string();
        case CODE_APP:
            return HM_GetApp().m_strAppName;
        case CODE_ID:
            return std::to_string(id);
        case CODE_NUMBER:
            // The flag is only ever set here, not cleared, so one variable can collect the answer
            // over several templates.
            usedNumber = true;
            return std::to_string(number);
        case CODE_DATE:
            return HM_FormatLocalTime("%x");
        default:
            return HM_FormatLocalTime("%X");
        }
    });
}
}  // namespace

// Gives the texts for one new item. Without `expand` the templates are handed out as written and
// no number is used up.
void CDiagramProperties::ExpandTemplates(std::string& label, std::string& comment, bool expand,
                                         const CHarrisMatrixDoc* doc, int32_t id)
{
    if (!expand) {
        label = m_strLabelTemplate;
        comment = m_strCommentTemplate;
        return;
    }
    bool usedNumber = false;
    // Both templates see the same number, and it advances once at most per call. With value 7 and
    // step 5, "&N" in label and comment gives 7 in both, and the next call starts at 12.
    label = Expand(m_strLabelTemplate, doc, id, m_nNumberValue, usedNumber);
    comment = Expand(m_strCommentTemplate, doc, id, m_nNumberValue, usedNumber);
    // If neither template contains the number code, the counter stays where it is. The unsigned
    // sum also handles a negative step: 5 with a step of -1 gives 4.
    if (usedNumber)
        // Wraps like the 32-bit counter it is instead of overflowing.
        m_nNumberValue = static_cast<int32_t>(static_cast<uint32_t>(m_nNumberValue) +
                                              static_cast<uint32_t>(m_nNumberStep));
}
