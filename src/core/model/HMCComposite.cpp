// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/HMCComposite.h"

// Keeps the labels and comments of an equal set in two arrays that share the member index. The
// getters return one member's text or all of them joined. SetLabel and RemoveMember adjust
// m_nWidth by differences instead of recomputing it, so changing the label array directly would
// leave the width stale.
IMPLEMENT_SERIAL(HMCComposite, HMCStratum, 1)

HMCComposite::HMCComposite(int32_t level, int32_t position) : HMCStratum(level, position)
{
    m_strLabel.clear();
    m_strComment.clear();
    // The width before any member; each one adds its label length plus 2, so "12" and "345" give 4
    // + 4 + 5 = 13.
    m_nWidth = 4;
}

namespace {
std::string Join(const std::vector<std::string>& parts, const char* sep)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}
}  // namespace

std::string HMCComposite::GetLabel(int index) const
{
    if (index < 0)
        return Join(m_memberLabels, "=");
    return static_cast<std::size_t>(index) < m_memberLabels.size() ? m_memberLabels[index] : std::string();
}

std::string HMCComposite::GetComment(int index) const
{
    if (index < 0)
        return Join(m_memberComments, "=");
    return static_cast<std::size_t>(index) < m_memberComments.size() ? m_memberComments[index] : std::string();
}

int32_t HMCComposite::SetLabel(const std::string& text, int index)
{
    // An index outside the list, such as -1, appends a member and returns its new index; the
    // comments are resized to stay parallel.
    if (index < 0 || static_cast<std::size_t>(index) >= m_memberLabels.size()) {
        m_memberLabels.push_back(text);
        m_memberComments.resize(m_memberLabels.size());
        m_nWidth += static_cast<int32_t>(text.size()) + 2;
        return static_cast<int32_t>(m_memberLabels.size()) - 1;
    }
    m_nWidth += static_cast<int32_t>(text.size()) - static_cast<int32_t>(m_memberLabels[index].size());
    m_memberLabels[index] = text;
    return index;
}

void HMCComposite::SetComment(const std::string& text, int index)
{
    if (index >= 0 && static_cast<std::size_t>(index) < m_memberComments.size())
        m_memberComments[index] = text;
}

std::string HMCComposite::GetExportLabel(int maxLength, int index) const
{
    auto suffixOf = [&](std::size_t i) { return i < m_scratch.size() ? m_scratch[i] : 0; };
    if (index >= 0 && static_cast<std::size_t>(index) < m_memberLabels.size())
        return HMC_MakeExportName(m_memberLabels[index], suffixOf(index), maxLength);
    // Only -1 asks for the joined names here, whereas GetLabel joins for every negative index.
    if (index != -1)
        return std::string();
    std::string out;
    for (std::size_t i = 0; i < m_memberLabels.size(); ++i) {
        if (i)
            out += ", ";
        out += HMC_MakeExportName(m_memberLabels[i], suffixOf(i), maxLength);
    }
    return out;
}

void HMCComposite::RemoveMember(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_memberLabels.size())
        return;
    m_nWidth -= static_cast<int32_t>(m_memberLabels[index].size()) + 2;
    m_memberLabels.erase(m_memberLabels.begin() + index);
    // The comments can be fewer than the labels, since files store a separate count for each
    // array.
    if (static_cast<std::size_t>(index) < m_memberComments.size())
        m_memberComments.erase(m_memberComments.begin() + index);
}
