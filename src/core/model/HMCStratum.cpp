// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCStratum.h"

#include "model/HMCDummy.h"
#include "model/HMCRelation.h"
#include "platform/StringTable.h"

// Gives a stratum its default texts, keeps its width in step with its label, and derives its
// export name and ordering weight. m_scratch serves both of the latter: GetExportLabel reads slot
// 0 as a suffix number, while ComputeWeight overwrites that slot. Suffix numbers must therefore be
// set after the last weighing.
IMPLEMENT_SERIAL(HMCStratum, HMCObject, 1)

HMCStratum::HMCStratum(int32_t level, int32_t position) : HMCObject(level, position)
{
    std::string label = HM_LoadString(158);
    if (label.empty())
        label = "stratum";
    m_strLabel = label;
    m_strComment = label;
    m_nWidth = static_cast<int32_t>(label.size()) + 4;
}

// An empty result means the label is accepted; a length of exactly HMC_MAX_LABEL still passes.
std::string HMC_LabelRefusal(const std::string& label)
{
    if (label.empty())
        return HM_LoadString(159);
    if (label.size() > HMC_MAX_LABEL)
        return HM_FormatMessage(160, {std::to_string(label.size()), std::to_string(HMC_MAX_LABEL)});
    return std::string();
}

std::string HMCStratum::GetLabel(int) const { return m_strLabel; }

int32_t HMCStratum::SetLabel(const std::string& text, int)
{
    m_strLabel = text;
    m_nWidth = static_cast<int32_t>(text.size()) + 4;
    return 0;
}

std::string HMCStratum::GetComment(int) const { return m_strComment; }

void HMCStratum::SetComment(const std::string& text, int) { m_strComment = text; }

std::string HMC_MakeExportName(const std::string& label, int32_t suffixNumber, int maxLength)
{
    std::string name = label;
    for (char& c : name)
        if (c == ' ')
            c = '_';
    // Suffix number 0 means no suffix, and a maxLength of -1 means no limit.
    std::string suffix = suffixNumber != 0 ? "_" + std::to_string(suffixNumber) : std::string();
    if (maxLength == -1)
        return name + suffix;
    if (maxLength < 0)
        maxLength = 0;
    std::size_t max = static_cast<std::size_t>(maxLength);
    // The name is cut rather than the suffix, which keeps the number whole: "Pit 12" with suffix 3
    // and limit 6 becomes "Pit_" + "_3".
    if (suffix.size() < max)
        return name.substr(0, max - suffix.size()) + suffix;
    // With no room for the name, the last characters of the suffix remain: "_123" at limit 2 gives
    // "23".
    return suffix.substr(suffix.size() - max);
}

std::string HMCStratum::GetExportLabel(int maxLength, int) const
{
    return HMC_MakeExportName(m_strLabel, m_scratch.empty() ? 0 : m_scratch[0], maxLength);
}

void HMCStratum::ComputeWeight(void*, uint32_t flags, uint32_t k)
{
    std::vector<uint32_t> values;
    auto consider = [&](HMCObject* other) {
        if (!other)
            return;
        bool above = (flags & 0x10000) && other->m_nLevel + 1 == m_nLevel;
        bool below = (flags & 0x20000) && other->m_nLevel == m_nLevel + 1;
        if (above || below)
            values.push_back(other->m_scratch.size() > 1 ? static_cast<uint32_t>(other->m_scratch[1]) : 0u);
    };
    // Dummies run from the upper end down, so the neighbour on the way to an earlier stratum is
    // the first dummy, and on the way to a later one the last.
    for (HMCRelation* r : m_earlierRelations)
        consider(r->m_dummies.empty() ? static_cast<HMCObject*>(r->m_pEarlier) : r->m_dummies.front());
    for (HMCRelation* r : m_laterRelations)
        consider(r->m_dummies.empty() ? static_cast<HMCObject*>(r->m_pLater) : r->m_dummies.back());
    HMC_StoreWeight(this, values, flags, k);
}
