#include "settings/CDiagramProperties.h"

#include <functional>

#include "platform/Archive.h"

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
    for (int32_t& h : m_nHeuristic)
        h = 1;
}

CDiagramProperties::CDiagramProperties(const CDiagramProperties& other) : CObject() { CopyFrom(other); }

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

void CDiagramProperties::Serialize(CArchive& ar)
{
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
}
