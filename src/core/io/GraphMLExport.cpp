// GraphML: the diagram with its data for yEd, Gephi, networkx and the like.
#include <charconv>
#include <ostream>
#include <string>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"
#include "io/GraphExport.h"
#include "platform/Codepage.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// XML character data in UTF-8. Control characters that XML 1.0 does not allow become '?'; a
// carriage return is written as a reference, since a reader would turn a literal one into a
// line feed.
std::string Escape(const std::string& cp1252)
{
    std::string out;
    for (char c : Utf8FromCp1252(cp1252)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\r': out += "&#13;"; break;
        case '\n':
        case '\t': out += c; break;
        default: out += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
        }
    }
    return out;
}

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
}  // namespace

void HM_WriteGraphML(const CHarrisMatrixViewCore& view, std::ostream& out)
{
    const CHarrisMatrixDoc& doc = *view.m_pDoc;
    std::vector<HM_GraphNode> nodes = HM_GraphNodes(view);
    const std::unordered_map<const HMCStratum*, std::size_t> index = HM_GraphNodeIndex(nodes);

    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<graphml xmlns=\"http://graphml.graphdrawing.org/xmlns\"\n"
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
           "  <key id=\"relation\" for=\"edge\" attr.name=\"kind\" attr.type=\"string\"/>\n";
    if (!doc.m_phases.empty())
        out << "  <key id=\"phase\" for=\"node\" attr.name=\"phase\" attr.type=\"string\"/>\n";
    out << "  <graph id=\"G\" edgedefault=\"directed\">\n";
    // The title may hold blanks, which an identifier must not.
    if (!doc.GetTitle().empty())
        out << "    <data key=\"title\">" << Escape(doc.GetTitle()) << "</data>\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const HM_GraphNode& n = nodes[i];
        out << "    <node id=\"n" << i << "\">\n";
        Data(out, "label", Escape(n.stratum->GetLabel(-1)));
        Data(out, "comment", Escape(n.stratum->GetComment(-1)));
        Data(out, "kind", KindOf(n.stratum));
        Data(out, "level", std::to_string(n.stratum->m_nLevel));
        Data(out, "position", std::to_string(n.stratum->m_nPosition));
        Data(out, "x", HM_GraphNumber(n.x));
        Data(out, "y", HM_GraphNumber(n.y == 0 ? 0 : -n.y));
        if (const HM_Phase* phase = doc.PhaseOf(n.stratum))
            Data(out, "phase", Escape(phase->m_strName));
        out << "    </node>\n";
    }
    std::size_t edge = 0;
    auto writeEdge = [&](const HMCStratum* from, const HMCStratum* to, const char* kind) {
        auto a = index.find(from);
        auto b = index.find(to);
        if (a == index.end() || b == index.end())
            return;
        out << "    <edge id=\"e" << edge++ << "\" source=\"n" << a->second << "\" target=\"n" << b->second << "\">\n";
        Data(out, "relation", kind);
        out << "    </edge>\n";
    };
    for (const HMCRelation* r : doc.m_relationList)
        writeEdge(r->m_pLater, r->m_pEarlier, "later");
    for (const HMCConRelation* group : doc.m_groupList) {
        const HMCStratum* previous = nullptr;
        for (const HMCStratum* m : group->m_members) {
            if (previous)
                writeEdge(previous, m, "contemporary");
            previous = m;
        }
    }
    out << "  </graph>\n</graphml>\n";
    if (!out)
        throw std::ios_base::failure("GraphML file not written");
}
