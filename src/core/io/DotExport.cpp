// Graphviz DOT: the diagram for general graph tools, placed as laid out here.
#include <charconv>
#include <ostream>
#include <string>
#include <unordered_map>

#include "document/CHarrisMatrixDoc.h"
#include "io/GraphExport.h"
#include "platform/Codepage.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// A DOT string in quotes that stays plain ASCII: every other character as a numeric entity, which
// Graphviz resolves in all its strings; "&" for the same reason as an entity too. Line breaks
// become the centred-line escape; other control characters are dropped.
std::string Quote(const std::string& cp1252)
{
    std::string out = "\"";
    std::u16string text = Utf16FromCp1252(cp1252);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "\\n";
        } else if (c < 0x20 || c == 0x7F) {
            continue;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += "&#" + std::to_string(static_cast<unsigned>(c)) + ";";
        }
    }
    return out + "\"";
}
}  // namespace

void HM_WriteDot(const CHarrisMatrixViewCore& view, std::ostream& out)
{
    const CHarrisMatrixDoc& doc = *view.m_pDoc;
    std::vector<HM_GraphNode> nodes = HM_GraphNodes(view);
    const std::unordered_map<const HMCStratum*, std::size_t> index = HM_GraphNodeIndex(nodes);

    out << "digraph " << Quote(doc.GetTitle()) << " {\n";
    // Sizes are the drawing's own: labels keep the view's font height, boxes do not grow.
    out << "  node [shape=box, style=rounded, fixedsize=true, fontsize="
        << HM_GraphNumber(view.m_nFontHeight * 72.0 / 1000.0) << "];\n";
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const HM_GraphNode& n = nodes[i];
        out << "  n" << i << " [label=" << Quote(n.stratum->GetLabel(-1));
        if (n.stratum->m_nKind == 1 && !dynamic_cast<const HMCComposite*>(n.stratum))
            out << ", shape=ellipse, style=solid";
        std::string comment = n.stratum->GetComment(-1);
        if (!comment.empty())
            out << ", tooltip=" << Quote(comment);
        out << ", pos=\"" << HM_GraphNumber(n.x) << ',' << HM_GraphNumber(n.y) << "\", width=" << HM_GraphNumber(n.width / 72.0)
            << ", height=" << HM_GraphNumber(n.height / 72.0) << "];\n";
    }
    for (const HMCRelation* r : doc.m_relationList) {
        auto later = index.find(r->m_pLater);
        auto earlier = index.find(r->m_pEarlier);
        if (later != index.end() && earlier != index.end())
            out << "  n" << later->second << " -> n" << earlier->second << ";\n";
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
            out << "  subgraph cluster_phase" << p << " { label=" << Quote(doc.m_phases[p].m_strName) << ';' << members
                << " }\n";
    }
    out << "}\n";
    if (!out)
        throw std::ios_base::failure("DOT file not written");
}
