// SPDX-License-Identifier: GPL-3.0-or-later
#include <charconv>
#include <typeinfo>

#include "document/CHarrisMatrixDoc.h"
#include "io/GraphExport.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// The view measures in thousandths of an inch; graph tools in points.
constexpr double kPointsPerUnit = 72.0 / 1000.0;
}  // namespace

// Gives the graph formats the view's strata as boxes in points, a lookup from a stratum to its
// place in that list, and text for colours and numbers. Dummies and objects that are not strata
// are left out, so the lookup counts listed nodes, not document positions. It must be built again
// when the list changes.
std::vector<HM_GraphNode> HM_GraphNodes(const CHarrisMatrixViewCore& view)
{
    std::vector<HM_GraphNode> nodes;
    for (const HMCObject* node : view.m_pDoc->m_nodeList) {
        if (typeid(*node) == typeid(HMCDummy))
            continue;
        auto* stratum = dynamic_cast<const HMCStratum*>(node);
        if (!stratum)
            continue;
        HM_Rect r = view.NodeRect(node);
        // An equal set is drawn as a box whatever its members are.
        const bool surface = stratum->m_nKind == 1 && !dynamic_cast<const HMCComposite*>(stratum);
        // A box from 0 to 500 across has its centre at 250 * 0.072 = 18 points and a width of 36.
        nodes.push_back({stratum, (r.left + r.right) / 2.0 * kPointsPerUnit, (r.top + r.bottom) / 2.0 * kPointsPerUnit,
                         (r.right - r.left) * kPointsPerUnit, (r.top - r.bottom) * kPointsPerUnit, surface});
    }
    return nodes;
}

std::unordered_map<const HMCStratum*, std::size_t> HM_GraphNodeIndex(const std::vector<HM_GraphNode>& nodes)
{
    std::unordered_map<const HMCStratum*, std::size_t> index;
    index.reserve(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        index.emplace(nodes[i].stratum, i);
    return index;
}

std::string HM_GraphColor(HM_COLORREF color)
{
    static const char hex[] = "0123456789ABCDEF";
    const int parts[3] = {HM_GetRValue(color), HM_GetGValue(color), HM_GetBValue(color)};
    std::string text = "#";
    for (int part : parts) {
        // High digit first: 200 is 12 * 16 + 8 and gives "C8".
        text += hex[(part >> 4) & 15];
        text += hex[part & 15];
    }
    return text;
}

std::string HM_GraphNumber(double value, int decimals)
{
    char buffer[64];
    // Unlike printf, to_chars ignores the locale, so the decimal separator is a point.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}
