// SPDX-License-Identifier: GPL-3.0-or-later
// Graphviz DOT: the diagram for general graph tools, placed as laid out here.
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/GraphExport.h"
#include "io/TextEscaping.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// "x,y " with two decimals each, in `buffer`: routes of large diagrams run to millions of points.
// Coordinates come from 32-bit view units, so that the buffer holds any of them.
std::string_view Point(const HM_GraphPoint& p, char (&buffer)[64])
{
    char* end = std::to_chars(buffer, buffer + 31, p.x, std::chars_format::fixed, 2).ptr;
    *end++ = ',';
    end = std::to_chars(end, buffer + 62, p.y, std::chars_format::fixed, 2).ptr;
    *end++ = ' ';
    return {buffer, static_cast<std::size_t>(end - buffer)};
}

// Takes `depth` off the end of a line; false when the line is not longer than that.
bool CutEnd(std::vector<HM_GraphPoint>& line, double depth)
{
    double length = 0;
    for (std::size_t i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
    if (!(length > depth))
        return false;
    while (line.size() >= 2) {
        HM_GraphPoint& b = line.back();
        const HM_GraphPoint& a = line[line.size() - 2];
        const double piece = std::hypot(b.x - a.x, b.y - a.y);
        if (piece > depth) {
            const double keep = (piece - depth) / piece;
            b = {a.x + (b.x - a.x) * keep, a.y + (b.y - a.y) * keep};
            return true;
        }
        depth -= piece;
        line.pop_back();
    }
    return false;
}

// Graphviz takes an edge's route as a B-spline of 3n+1 points: each straight piece is a cubic
// whose control points lie on it. The direction box becomes a box arrowhead whose tip ("e") is at
// the earlier stratum; such a head is 8 points deep at arrowsize 1, so the size makes it as deep
// as the drawn box.
std::string EdgeAttributes(const HM_GraphRoute& route)
{
    std::vector<HM_GraphPoint> line = route.points;
    if (line.size() < 2)
        return {};
    HM_DotString pos;
    std::string size;
    char buffer[64];
    if (route.arrowDepth > 0 && CutEnd(line, route.arrowDepth)) {
        pos.Add("e,");
        pos.Add(Point(route.points.back(), buffer));
        size = ", arrowsize=" + HM_GraphNumber(route.arrowDepth / 8.0);
    } else {
        size = ", arrowhead=none";
    }
    pos.Add(Point(line.front(), buffer));
    for (std::size_t i = 1; i < line.size(); ++i) {
        const HM_GraphPoint& a = line[i - 1];
        const HM_GraphPoint& b = line[i];
        pos.Add(Point({a.x + (b.x - a.x) / 3, a.y + (b.y - a.y) / 3}, buffer));
        pos.Add(Point({a.x + (b.x - a.x) * 2 / 3, a.y + (b.y - a.y) * 2 / 3}, buffer));
        pos.Add(Point(b, buffer));
    }
    std::string text = pos.Close();
    text.erase(text.size() - 2, 1);  // the blank after the last point
    return " [pos=" + text + size + "]";
}
}  // namespace

void HM_WriteDot(const CHarrisMatrixViewCore& view, std::ostream& out)
{
    const CHarrisMatrixDoc& doc = *view.m_pDoc;
    std::vector<HM_GraphNode> nodes = HM_GraphNodes(view);
    const std::unordered_map<const HMCStratum*, std::size_t> index = HM_GraphNodeIndex(nodes);

    out << "digraph " << HM_DotQuoted(doc.GetTitle()) << " {\n";
    // Sizes and colours are the drawing's own: labels keep the view's font and its height, boxes
    // do not grow.
    const HM_COLORREF* colors = view.m_colors;
    out << "  node [shape=box, style=\"rounded,filled\", fixedsize=true, fontname="
        << HM_DotQuoted(view.m_diagramFont.lfFaceName) << ", fontsize=" << HM_GraphNumber(view.m_nFontHeight * 72.0 / 1000.0)
        << ", color=\"" << HM_GraphColor(colors[HMCLR_STRATUM]) << "\", fillcolor=\""
        << HM_GraphColor(colors[HMCLR_STRATUM_BK]) << "\", fontcolor=\"" << HM_GraphColor(colors[HMCLR_LABEL])
        << "\"];\n";
    // Edges without a route of their own (not drawn in the view) get Graphviz's.
    out << "  edge [color=\"" << HM_GraphColor(colors[HMCLR_RELATION])
        << "\", arrowhead=" << (view.m_bShowDirection ? "box" : "none") << "];\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const HM_GraphNode& n = nodes[i];
        out << "  n" << i << " [label=" << HM_DotQuoted(n.stratum->GetJoinedLabel());
        if (n.surface)
            out << ", shape=ellipse, style=filled, color=\"" << HM_GraphColor(colors[HMCLR_SURFACE])
                << "\", fillcolor=\"" << HM_GraphColor(colors[HMCLR_SURFACE_BK]) << "\", fontcolor=\""
                << HM_GraphColor(colors[HMCLR_SURFACE_LABEL]) << '"';
        std::string comment = n.stratum->GetJoinedComment();
        if (!comment.empty())
            out << ", tooltip=" << HM_DotQuoted(comment);
        out << ", pos=\"" << HM_GraphNumber(n.x) << ',' << HM_GraphNumber(n.y) << "\", width=" << HM_GraphNumber(n.width / 72.0, 4)
            << ", height=" << HM_GraphNumber(n.height / 72.0, 4) << "];\n";
    }
    for (const HMCRelation* r : doc.m_relationList) {
        auto later = index.find(r->m_pLater);
        auto earlier = index.find(r->m_pEarlier);
        if (later != index.end() && earlier != index.end())
            out << "  n" << later->second << " -> n" << earlier->second << EdgeAttributes(HM_GraphRouteOf(view, r))
                << ";\n";
    }
    for (const HMCConRelation* group : doc.m_groupList) {
        out << "  subgraph { rank=same;";
        for (const HMCStratum* m : group->m_members)
            if (auto it = index.find(m); it != index.end())
                out << " n" << it->second << ';';
        out << " }\n";
    }
    // Each phase a cluster with its name.
    for (std::size_t p = 0; p < doc.m_phases.size(); ++p) {
        std::string members;
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (doc.PhaseIndexOf(nodes[i].stratum) == static_cast<int32_t>(p))
                members += " n" + std::to_string(i) + ';';
        if (!members.empty())
            out << "  subgraph cluster_phase" << p << " { label=" << HM_DotQuoted(doc.m_phases[p].m_strName) << ';' << members
                << " }\n";
    }
    out << "}\n";
    if (!out)
        throw std::ios_base::failure("DOT file not written");
}
