// SPDX-License-Identifier: GPL-3.0-or-later
// GraphML: the diagram with its data for yEd, Gephi, networkx and the like.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <ostream>
#include <string>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/GraphExport.h"
#include "io/TextEscaping.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
std::string Escape(const std::string& cp1252) { return HM_XmlText(cp1252, HM_XmlBreaks::Kept); }

const char* KindOf(const HMCStratum* s)
{
    if (dynamic_cast<const HMCComposite*>(s))
        return "equal";
    return s->m_nKind == 1 ? "surface" : "stratum";
}

void Data(std::ostream& out, const char* key, const std::string& value)
{
    out << "      <data key=\"" << key << "\">" << value << "</data>\n";
}

// yEd's y grows downward.
double Down(double y) { return y == 0 ? 0 : -y; }

std::string Attribute(const char* name, double value) { return std::string(" ") + name + "=\"" + HM_GraphNumber(value) + '"'; }

// The node as yEd draws it: its box (corner and size, y downward), colours and label in the
// view's font.
void NodeGraphics(std::ostream& out, const CHarrisMatrixViewCore& view, const HM_GraphNode& n)
{
    const HM_COLORREF* colors = view.m_colors;
    const int fontSize = std::max(1, static_cast<int>(std::lround(view.m_nFontHeight * 72.0 / 1000.0)));
    out << "      <data key=\"nodegraphics\">\n        <y:ShapeNode>\n          <y:Geometry"
        << Attribute("x", n.x - n.width / 2) << Attribute("y", Down(n.y + n.height / 2)) << Attribute("width", n.width)
        << Attribute("height", n.height) << "/>\n          <y:Fill color=\""
        << HM_GraphColor(colors[n.surface ? HMCLR_SURFACE_BK : HMCLR_STRATUM_BK])
        << "\" transparent=\"false\"/>\n          <y:BorderStyle color=\""
        << HM_GraphColor(colors[n.surface ? HMCLR_SURFACE : HMCLR_STRATUM])
        << "\" type=\"line\" width=\"1.0\"/>\n          <y:NodeLabel alignment=\"center\" fontFamily=\""
        << Escape(view.m_diagramFont.lfFaceName) << "\" fontSize=\"" << fontSize << "\" fontStyle=\"plain\" textColor=\""
        << HM_GraphColor(colors[n.surface ? HMCLR_SURFACE_LABEL : HMCLR_LABEL])
        << "\" modelName=\"internal\" modelPosition=\"c\" visible=\"true\">" << Escape(n.stratum->GetJoinedLabel())
        << "</y:NodeLabel>\n          <y:Shape type=\"" << (n.surface ? "ellipse" : "roundrectangle")
        << "\"/>\n        </y:ShapeNode>\n      </data>\n";
}

// The edge as yEd draws it: from its end at the source to its end at the target (offsets from the
// centres) through the bends of the drawn line. Without a line it joins the centres.
void EdgeGraphics(std::ostream& out, const CHarrisMatrixViewCore& view, const HM_GraphNode& source,
                  const HM_GraphNode& target, const std::vector<HM_GraphPoint>& line, bool arrow, bool dashed)
{
    out << "      <data key=\"edgegraphics\">\n        <y:PolyLineEdge>\n          <y:Path";
    if (line.size() >= 2)
        out << Attribute("sx", line.front().x - source.x) << Attribute("sy", Down(line.front().y - source.y))
            << Attribute("tx", line.back().x - target.x) << Attribute("ty", Down(line.back().y - target.y));
    else
        out << " sx=\"0.00\" sy=\"0.00\" tx=\"0.00\" ty=\"0.00\"";
    if (line.size() > 2) {
        out << ">\n";
        for (std::size_t i = 1; i + 1 < line.size(); ++i)
            out << "            <y:Point" << Attribute("x", line[i].x) << Attribute("y", Down(line[i].y)) << "/>\n";
        out << "          </y:Path>\n";
    } else {
        out << "/>\n";
    }
    out << "          <y:LineStyle color=\"" << HM_GraphColor(view.m_colors[dashed ? HMCLR_GROUP : HMCLR_RELATION])
        << "\" type=\"" << (dashed ? "dashed" : "line") << "\" width=\"1.0\"/>\n          <y:Arrows source=\"none\" target=\""
        << (arrow ? "standard" : "none") << "\"/>\n          <y:BendStyle smoothed=\"false\"/>\n"
           "        </y:PolyLineEdge>\n      </data>\n";
}
}  // namespace

void HM_WriteGraphML(const CHarrisMatrixViewCore& view, std::ostream& out)
{
    const CHarrisMatrixDoc& doc = *view.m_pDoc;
    std::vector<HM_GraphNode> nodes = HM_GraphNodes(view);
    const std::unordered_map<const HMCStratum*, std::size_t> index = HM_GraphNodeIndex(nodes);

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\"\n"
           "         xmlns:y=\"http://www.yworks.com/xml/graphml\"\n"
           "         xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"\n"
           "         xsi:schemaLocation=\"http://graphml.graphdrawing.org/xmlns "
           "http://graphml.graphdrawing.org/xmlns/1.0/graphml.xsd\">\n"
           "  <key id=\"title\" for=\"graph\" attr.name=\"title\" attr.type=\"string\"/>\n"
           "  <key id=\"label\" for=\"node\" attr.name=\"label\" attr.type=\"string\"/>\n"
           "  <key id=\"comment\" for=\"node\" attr.name=\"comment\" attr.type=\"string\"/>\n"
           "  <key id=\"kind\" for=\"node\" attr.name=\"kind\" attr.type=\"string\"/>\n"
           "  <key id=\"level\" for=\"node\" attr.name=\"level\" attr.type=\"int\"/>\n"
           "  <key id=\"position\" for=\"node\" attr.name=\"position\" attr.type=\"int\"/>\n"
           // y grows downward, as the drawing tools that read these expect.
           "  <key id=\"x\" for=\"node\" attr.name=\"x\" attr.type=\"double\"/>\n"
           "  <key id=\"y\" for=\"node\" attr.name=\"y\" attr.type=\"double\"/>\n"
           "  <key id=\"relation\" for=\"edge\" attr.name=\"kind\" attr.type=\"string\"/>\n"
           // The drawing in yEd's own terms, which it (and the tools that build on its files) shows
           // without mapping any of the keys above.
           "  <key id=\"nodegraphics\" for=\"node\" yfiles.type=\"nodegraphics\"/>\n"
           "  <key id=\"edgegraphics\" for=\"edge\" yfiles.type=\"edgegraphics\"/>\n";
    if (!doc.m_phases.empty())
        out << "  <key id=\"phase\" for=\"node\" attr.name=\"phase\" attr.type=\"string\"/>\n";
    out << "  <graph id=\"G\" edgedefault=\"directed\">\n";
    // The title may hold blanks, which an identifier must not.
    if (!doc.GetTitle().empty())
        out << "    <data key=\"title\">" << Escape(doc.GetTitle()) << "</data>\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const HM_GraphNode& n = nodes[i];
        out << "    <node id=\"n" << i << "\">\n";
        // First: networkx reads the box's corner into "x" and "y", which the plain values after it
        // set back.
        NodeGraphics(out, view, n);
        Data(out, "label", Escape(n.stratum->GetJoinedLabel()));
        Data(out, "comment", Escape(n.stratum->GetJoinedComment()));
        Data(out, "kind", KindOf(n.stratum));
        Data(out, "level", std::to_string(n.stratum->m_nLevel));
        Data(out, "position", std::to_string(n.stratum->m_nPosition));
        Data(out, "x", HM_GraphNumber(n.x));
        Data(out, "y", HM_GraphNumber(Down(n.y)));
        if (const HM_Phase* phase = doc.PhaseOf(n.stratum))
            Data(out, "phase", Escape(phase->m_strName));
        out << "    </node>\n";
    }
    std::size_t edge = 0;
    auto writeEdge = [&](const HMCStratum* from, const HMCStratum* to, const HMCRelation* relation) {
        auto a = index.find(from);
        auto b = index.find(to);
        if (a == index.end() || b == index.end())
            return;
        out << "    <edge id=\"e" << edge++ << "\" source=\"n" << a->second << "\" target=\"n" << b->second << "\">\n";
        Data(out, "relation", relation ? "later" : "contemporary");
        // A group is no line in the view: its members are joined by dashed lines without arrows in
        // the colour of its name.
        const HM_GraphRoute route = relation ? HM_GraphRouteOf(view, relation) : HM_GraphRoute();
        EdgeGraphics(out, view, nodes[a->second], nodes[b->second], route.points, relation && view.m_bShowDirection,
                     !relation);
        out << "    </edge>\n";
    };
    for (const HMCRelation* r : doc.m_relationList)
        writeEdge(r->m_pLater, r->m_pEarlier, r);
    for (const HMCConRelation* group : doc.m_groupList) {
        const HMCStratum* previous = nullptr;
        for (const HMCStratum* m : group->m_members) {
            if (previous)
                writeEdge(previous, m, nullptr);
            previous = m;
        }
    }
    out << "  </graph>\n</graphml>\n";
    if (!out)
        throw std::ios_base::failure("GraphML file not written");
}
