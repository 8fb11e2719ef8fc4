// SPDX-License-Identifier: GPL-3.0-or-later
// GraphML: the files of yEd and of the Extended Matrix tools (labels in yEd's graphics, epochs as
// the rows of a swimlane table, phases as group nodes) and our own export (plain data keys,
// which win over yEd's graphics when a file has both). Parsed with expat.
#include <expat.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/GraphImport.h"
#include "io/HM_GraphBuilder.h"
#include "io/IoStrings.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"

namespace {
// Turns GraphML text into calls on an HM_GraphBuilder in two stages. While expat parses, Reader
// only collects raw nodes, edges, key declarations and the names of elements it cannot use. Once
// the whole text has parsed, Importer walks those lists: first each node becomes a unit or a phase
// label, then tables and groups hand their phases to the units, and edges come last. That order
// matters, because phases look up units by node id and edges check whether an end is a phase.
// Parse errors leave as HM_GraphFormatError before the builder is touched.
struct Key {
    std::string name;      // attr.name as a word key, or the id when there is none
    std::string domain;    // what it is for: node, edge, all, graph
    bool graphics = false;  // yEd's drawing, read through its elements
    std::string fallback;   // the key's <default>
    bool hasDefault = false;
};

struct RawNode {
    std::string id;
    std::map<std::string, std::string> data;  // key id -> text
    std::vector<std::string> labels;          // yEd's node labels, in order
    std::string graphics;                     // ShapeNode, GenericNode, GroupNode, TableNode, ...
    std::string configuration;                // of a GenericNode
    // NAN means no geometry was read. Comparisons with NAN are false, so such a node falls into no
    // table row.
    double top = NAN, height = 0;             // yEd's geometry
    // An index into Reader::nodes, -1 at the top level. It is an index because the vector moves
    // its elements as it grows.
    int parent = -1;                          // the group node it is nested in
    // Set when a graph element opens directly inside the node, so it is known only after the node
    // itself was stored.
    bool group = false;
    // A swimlane table: its rows (id, height) from the top, their labels and its bottom inset.
    std::vector<std::pair<std::string, double>> rows;
    std::map<std::string, std::string> rowLabels;
    double insetBottom = 0;
};

struct RawEdge {
    std::string source, target;
    bool directed = true;
    std::map<std::string, std::string> data;
    std::vector<std::string> labels;
    std::string lineStyle;
};

// Layout and identity keys of our own export and of graph tools: the new diagram is laid out
// afresh, so these are read over without a word.
bool IsLayoutKey(const std::string& name)
{
    return name == "level" || name == "position" || name == "x" || name == "y" || name == "width" ||
           name == "height" || name == "title" || name == "id";
}

// Keeps the state that expat's flat start, end and text events lack: m_stack holds the open
// element names, m_open the indices of the open nodes, m_graphs the open graphs, and m_capture the
// string that text goes to, or null when text is to be dropped.
class Reader {
public:
    explicit Reader(XML_Parser parser) : m_parser(parser) {}

    void Start(const std::string& name, const char** attrs)
    {
        const std::string parent = m_stack.empty() ? std::string() : m_stack.back();
        // Pushed before the root is checked, so End finds a name to pop even for a rejected root.
        m_stack.push_back(name);
        if (m_stack.size() == 1) {
            if (name != "graphml")
                Fail(HM_FormatMessage(IDS_GRAPHML_WRONG_ROOT, {Cp1252FromUtf8(name)}));
            return;
        }
        if (name == "key") {
            std::string id = Attr(attrs, "id");
            // Pointers into a std::map stay valid while more keys are added, so m_key and
            // m_capture may point at this entry until its end tag.
            Key& key = keys[id];
            std::string attrName = Attr(attrs, "attr.name");
            key.name = HM_GraphWordKey(attrName.empty() ? id : attrName);
            key.graphics = !Attr(attrs, "yfiles.type").empty();
            key.domain = Attr(attrs, "for");
            m_key = &key;
        } else if (name == "default" && parent == "key" && m_key) {
            // Set apart from the text, so that an empty default still counts as one.
            m_key->hasDefault = true;
            m_capture = &m_key->fallback;
        } else if (name == "graph") {
            // A graph without edgedefault counts as directed.
            bool directed = Attr(attrs, "edgedefault") != "undirected";
            if (!m_open.empty() && parent == "node")
                nodes[m_open.back()].group = true;
            m_graphs.push_back({directed, m_open.size()});
        } else if (name == "node") {
            RawNode node;
            node.id = Attr(attrs, "id");
            node.parent = m_open.empty() ? -1 : m_open.back();
            // The index is taken before push_back, when the size is still the place the new node
            // will get.
            m_open.push_back(static_cast<int>(nodes.size()));
            nodes.push_back(std::move(node));
        } else if (name == "edge") {
            RawEdge edge;
            edge.source = Attr(attrs, "source");
            edge.target = Attr(attrs, "target");
            std::string directed = Attr(attrs, "directed");
            // The edge's own attribute wins, and any value but "false" means directed. Without it
            // the innermost open graph decides, and outside a graph the edge is directed.
            edge.directed = directed.empty() ? (m_graphs.empty() || m_graphs.back().directed) : directed != "false";
            edges.push_back(std::move(edge));
            m_inEdge = true;
        } else if (name == "hyperedge" || name == "locator") {
            unused.push_back(name);
        } else if (name == "data" && (parent == "node" || parent == "edge")) {
            std::string key = Attr(attrs, "key");
            auto& data = parent == "node" ? nodes[m_open.back()].data : edges.back().data;
            m_capture = &data[key];
            // When a key comes twice in one element, the later text replaces the earlier one
            // instead of being joined to it.
            m_capture->clear();
        } else if (InNodeGraphics()) {
            // Reached for elements below a node's data element; the data element itself was taken
            // by the branch above.
            StartNodeGraphics(name, attrs);
        } else if (m_inEdge && name == "EdgeLabel") {
            edges.back().labels.emplace_back();
            // The pointer into the vector holds until the label's end tag clears m_capture, before
            // another label can make the vector grow.
            m_capture = &edges.back().labels.back();
        } else if (m_inEdge && name == "LineStyle") {
            edges.back().lineStyle = Attr(attrs, "type");
        }
    }

    void End()
    {
        const std::string name = m_stack.back();
        m_stack.pop_back();
        if (name == "node") {
            m_open.pop_back();
        } else if (name == "graph") {
            m_graphs.pop_back();
        } else if (name == "edge") {
            m_inEdge = false;
        } else if (name == "key") {
            m_key = nullptr;
        } else if (name == "NodeLabel" && m_label >= 0) {
            // A label is filed at its end tag because the element that ties it to a table row is
            // nested inside it. With a row id it names that row, otherwise it is one of the node's
            // own labels.
            RawNode& node = nodes[m_label];
            if (!m_rowLabel.empty())
                node.rowLabels[m_rowLabel] = m_text;
            else
                node.labels.push_back(m_text);
            m_label = -1;
        }
        // Stops the capture, so that the white space between elements is not added to the last
        // text.
        if (name == "data" || name == "default" || name == "NodeLabel" || name == "EdgeLabel")
            m_capture = nullptr;
    }

    void Text(const char* s, int length)
    {
        // Expat may deliver one text in several pieces, so each is appended.
        if (m_capture)
            m_capture->append(s, static_cast<std::size_t>(length));
    }

    std::vector<RawNode> nodes;
    std::vector<RawEdge> edges;
    std::vector<std::string> unused;
    std::map<std::string, Key> keys;
    std::string error;

private:
    struct Graph {
        bool directed;
        std::size_t depth;
    };

    // The attributes come as name and value in turn, ended by a null pointer. A missing attribute
    // and an empty one both give an empty string.
    static std::string Attr(const char** attrs, const char* name)
    {
        for (int i = 0; attrs[i]; i += 2)
            if (std::strcmp(attrs[i], name) == 0)
                return attrs[i + 1];
        return std::string();
    }

    static double Number(const char** attrs, const char* name)
    {
        std::string text = Attr(attrs, name);
        return text.empty() ? NAN : std::strtod(text.c_str(), nullptr);
    }

    // Inside the graphics of the innermost open node, and not inside a node nested deeper.
    bool InNodeGraphics() const
    {
        // Edges can stand inside a group node, which is then still open; without the m_inEdge test
        // their graphics would be taken for the node's.
        if (m_open.empty() || m_inEdge)
            return false;
        // Walks outward from the current element, and whichever comes first decides: data means
        // graphics, node or graph means that no data element of this node is open.
        for (std::size_t i = m_stack.size(); i-- > 0;) {
            if (m_stack[i] == "data")
                return true;
            if (m_stack[i] == "node" || m_stack[i] == "graph")
                return false;
        }
        return false;
    }

    void StartNodeGraphics(const std::string& name, const char** attrs)
    {
        RawNode& node = nodes[m_open.back()];
        // The first element that is not one of the two wrappers names the shape. Later ones, such
        // as the further drawings of a group, do not replace it.
        if (node.graphics.empty() && name != "ProxyAutoBoundsNode" && name != "Realizers") {
            node.graphics = name;
            node.configuration = Attr(attrs, "configuration");
        }
        // Only the first geometry with a y counts, so a later drawing of the same node does not
        // move it.
        if (name == "Geometry" && std::isnan(node.top)) {
            node.top = Number(attrs, "y");
            node.height = Number(attrs, "height");
        } else if (name == "NodeLabel") {
            m_label = m_open.back();
            // Cleared for each label, or a row id from the label before would turn this one into a
            // row label.
            m_rowLabel.clear();
            m_text.clear();
            m_capture = &m_text;
        } else if (name == "RowNodeLabelModelParameter" && m_label >= 0) {
            m_rowLabel = Attr(attrs, "id");
        } else if (name == "Row" && node.graphics == "TableNode") {
            // Rows are kept in document order, which PlaceInRows takes as the order from top to
            // bottom.
            node.rows.emplace_back(Attr(attrs, "id"), Number(attrs, "height"));
        } else if (name == "Insets" && m_stack.size() >= 2 && m_stack[m_stack.size() - 2] == "Table") {
            // The current element is already on the stack, so its parent is the last but one.
            // Insets with other parents are passed over.
            node.insetBottom = Number(attrs, "bottom");
        }
    }

    void Fail(const std::string& text)
    {
        // The first error is kept, as it is the cause. It is stored and thrown only after
        // XML_Parse has returned, so that no exception has to pass through expat's C code.
        if (error.empty())
            error = text;
        XML_StopParser(m_parser, XML_FALSE);
    }

    XML_Parser m_parser;
    std::vector<std::string> m_stack;
    std::vector<Graph> m_graphs;
    std::vector<int> m_open;
    bool m_inEdge = false;
    Key* m_key = nullptr;
    std::string* m_capture = nullptr;
    int m_label = -1;
    std::string m_rowLabel;
    std::string m_text;
};

// The parser joins namespace and name with a space, so "uri node" gives "node"; a name without a
// namespace comes back unchanged. Attributes keep their joined form, so Reader::Attr finds only
// those without a prefix.
std::string LocalName(const char* name)
{
    const char* local = std::strrchr(name, ' ');
    return local ? local + 1 : name;
}

void XMLCALL OnStart(void* user, const char* name, const char** attrs)
{
    static_cast<Reader*>(user)->Start(LocalName(name), attrs);
}

void XMLCALL OnEnd(void* user, const char*) { static_cast<Reader*>(user)->End(); }

void XMLCALL OnText(void* user, const char* s, int length) { static_cast<Reader*>(user)->Text(s, length); }

// Files that name Windows-1252 (which expat does not know itself) are read in it.
int XMLCALL OnUnknownEncoding(void*, const char* name, XML_Encoding* info)
{
    std::string key = HM_GraphWordKey(name);
    if (key != "windows1252" && key != "cp1252")
        return XML_STATUS_ERROR;
    // Expat wants the code point of each of the 256 byte values. As each byte is a whole
    // character, no convert function is needed below.
    for (int b = 0; b < 256; ++b)
        info->map[b] = static_cast<int>(Utf16FromCp1252(std::string(1, static_cast<char>(b)))[0]);
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

// Empty parts are kept, so n separators give n + 1 parts: "12=13=" gives "12", "13" and "", and an
// empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find(separator, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

// Borrows both the builder and the reader, which must outlive it. Run is meant to be called once,
// after parsing has ended.
class Importer {
public:
    Importer(HM_GraphBuilder& builder, Reader& reader) : m_builder(builder), m_reader(reader) {}

    void Run()
    {
        for (const std::string& name : m_reader.unused)
            m_builder.NotUsed(1980, name);
        // A group comes before its members in the document, so all units must exist before phases
        // are placed in the second loop.
        for (std::size_t i = 0; i < m_reader.nodes.size(); ++i)
            ReadNode(m_reader.nodes[i]);
        for (std::size_t i = 0; i < m_reader.nodes.size(); ++i) {
            const RawNode& node = m_reader.nodes[i];
            // Asked before the group flag, since a table can contain a graph too and its phases
            // come from its rows.
            if (node.graphics == "TableNode")
                PlaceInRows(node);
            else if (node.group)
                PlaceInGroup(node, static_cast<int>(i));
        }
        for (const RawEdge& edge : m_reader.edges)
            ReadEdge(edge);
    }

private:
    // The node's data by key name, its key's default when the node has none.
    std::map<std::string, std::string> Values(const std::map<std::string, std::string>& data, const char* domain) const
    {
        std::map<std::string, std::string> out;
        // Defaults go in first, so that the element's own data, even when empty, overwrites them.
        // The domain is checked only here; data that is present is taken whatever its key was
        // declared for.
        for (const auto& [id, key] : m_reader.keys)
            if (key.hasDefault && !key.graphics && (key.domain == domain || key.domain == "all"))
                out[key.name] = key.fallback;
        for (const auto& [id, text] : data) {
            auto key = m_reader.keys.find(id);
            // Data whose key was not declared goes by the key id itself.
            if (key == m_reader.keys.end())
                out[HM_GraphWordKey(id)] = text;
            else if (!key->second.graphics)
                out[key->second.name] = text;
        }
        return out;
    }

    // Takes the first that is there: the label key, a yEd label that is not blank, the name key,
    // and last the node id, so a node without any text still has a label.
    static std::string LabelOf(const RawNode& node, const std::map<std::string, std::string>& values)
    {
        if (auto it = values.find("label"); it != values.end() && !it->second.empty())
            return it->second;
        for (const std::string& label : node.labels)
            if (label.find_first_not_of(" \t\r\n") != std::string::npos)
                return label;
        if (auto it = values.find("name"); it != values.end() && !it->second.empty())
            return it->second;
        return node.id;
    }

    void ReadNode(const RawNode& node)
    {
        std::map<std::string, std::string> values = Values(node.data, "node");
        std::string label = LabelOf(node, values);
        if (node.graphics == "TableNode" || node.group) {
            // Epochs and phases: their units are told below.
            m_builder.SkipNode(node.id);
            // Kept for the later passes: groups take their phase name from here, and ReadEdge
            // knows by it that an edge ends at a phase.
            m_phases[node.id] = label;
            return;
        }
        // Extended Matrix keeps its documents and properties as BPMN shapes, continuity as SVG.
        if (node.configuration.rfind("com.yworks.bpmn", 0) == 0 || node.graphics == "SVGNode") {
            m_builder.SkipNode(node.id);
            m_builder.NotUsed(1963, node.configuration.empty() ? node.graphics : node.configuration);
            return;
        }
        std::string kind = values.count("kind") ? HM_GraphWordKey(values["kind"]) : std::string();
        // An equal set lists its members in its label: "12=13=14" gives three units. In other
        // kinds an equals sign stays part of the label.
        std::vector<std::string> members = kind == "equal" ? Split(label, '=') : std::vector<std::string>{label};
        // The first member stands for the node id; the others are tied to it as equal facts below.
        uint32_t unit = m_builder.Node(node.id, members[0]);
        if (unit == HM_GraphBuilder::kNoUnit)
            return;
        std::vector<uint32_t> units{unit};
        for (std::size_t i = 1; i < members.size(); ++i) {
            uint32_t member = m_builder.Unit(members[i], node.id);
            if (member != HM_GraphBuilder::kNoUnit) {
                m_builder.AddFact(HM_Relation::equal, unit, member);
                units.push_back(member);
            }
        }
        for (const auto& [name, text] : values) {
            if (text.find_first_not_of(" \t\r\n") == std::string::npos || name == "label" || IsLayoutKey(name))
                continue;
            if (name == "comment" || name == "description" || name == "note" || name == "notes") {
                // An equal set's comments, joined as its label is, go back to their members.
                std::vector<std::string> parts = Split(text, '=');
                // Split only when there is one part for each unit made: with three units "a=b=c"
                // is shared out, while "a=b" goes whole to the first. A member that gave no unit
                // also changes the count and keeps the comment whole.
                if (units.size() > 1 && parts.size() == units.size())
                    for (std::size_t i = 0; i < units.size(); ++i)
                        m_builder.AddComment(units[i], parts[i]);
                else
                    m_builder.AddComment(unit, text);
            } else if (name == "kind" || name == "type" || name == "class" || name == "nodetype" || name == "category") {
                std::string word = HM_GraphWordKey(text);
                if (HM_IsSurfaceWord(text))
                    m_builder.SetSurface(unit);
                else if (word != "stratum" && word != "equal" && word != "unit" && word != "context")
                    m_builder.AddComment(unit, text);
            } else if (name == "phase" || name == "period" || name == "epoch") {
                m_builder.AddPhase(unit, text);
            } else if (name != "name" || text != label) {
                m_builder.NotUsed(1960, name);
            }
        }
    }

    void PlaceInGroup(const RawNode& group, int index)
    {
        bool any = false;
        for (const RawNode& node : m_reader.nodes) {
            bool inside = false;
            // Climbs the parents up to the top level, so a unit in nested groups gets the phase of
            // each group around it, not just the nearest.
            for (int p = node.parent; p >= 0 && !inside; p = m_reader.nodes[p].parent)
                inside = p == index;
            uint32_t unit = m_builder.UnitOfNode(node.id);
            if (inside && unit != HM_GraphBuilder::kNoUnit) {
                m_builder.AddPhase(unit, m_phases[group.id]);
                any = true;
            }
        }
        if (!any)
            m_builder.AddProblem(HM_FormatMessage(IDS_GRAPH_EMPTY_PHASE, {m_builder.Text(m_phases[group.id])}));
    }

    // Extended Matrix's epochs: the rows of a swimlane table, a unit in the row its centre lies in.
    void PlaceInRows(const RawNode& table)
    {
        double total = 0;
        for (const auto& row : table.rows)
            total += std::isnan(row.second) ? 0 : row.second;
        // Rows are measured up from the bottom, which leaves room for a header of unknown height.
        // With top 0, height 500, no inset and rows of 200 and 270, the first row starts at 500 -
        // 470 = 30 and the second at 230.
        double top = table.top + table.height - (std::isnan(table.insetBottom) ? 0 : table.insetBottom) - total;
        for (const auto& [id, height] : table.rows) {
            double bottom = top + (std::isnan(height) ? 0 : height);
            auto label = table.rowLabels.find(id);
            // A row without a label, or with an empty one, gives its id as the phase.
            std::string phase = label == table.rowLabels.end() || label->second.empty() ? id : label->second;
            bool any = false;
            for (const RawNode& node : m_reader.nodes) {
                uint32_t unit = m_builder.UnitOfNode(node.id);
                double centre = node.top + node.height / 2;
                // The upper border belongs to the row and the lower one does not, so a centre at
                // exactly 230 in the example falls only into the second row. Height alone decides,
                // not nesting in the table.
                if (unit != HM_GraphBuilder::kNoUnit && centre >= top && centre < bottom) {
                    m_builder.AddPhase(unit, phase);
                    any = true;
                }
            }
            if (!any)
                m_builder.AddProblem(HM_FormatMessage(IDS_GRAPH_EMPTY_PHASE, {m_builder.Text(phase)}));
            top = bottom;
        }
    }

    void ReadEdge(const RawEdge& edge)
    {
        // An edge that starts or ends at a phase relates no two units, so it is reported under the
        // phase's label and dropped.
        for (const std::string* end : {&edge.source, &edge.target})
            if (auto phase = m_phases.find(*end); phase != m_phases.end()) {
                m_builder.NotUsed(1981, phase->second);
                return;
            }
        using R = HM_Relation;
        // The relation is settled in steps, the later ones outranking the earlier: direction, line
        // style, labels, then the data keys. Moving a step changes which source wins.
        R relation = edge.directed ? R::later : R::contemporary;
        // Extended Matrix draws "same time" with a double line.
        if (edge.lineStyle == "double_line")
            relation = R::contemporary;
        for (const std::string& label : edge.labels)
            if (label.find_first_not_of(" \t\r\n") != std::string::npos && !HM_GraphRelationWord(label, relation))
                m_builder.NotUsed(1961, "label");
        for (const auto& [name, text] : Values(edge.data, "edge")) {
            if (text.find_first_not_of(" \t\r\n") == std::string::npos || IsLayoutKey(name))
                continue;
            if (name == "kind" || name == "relation" || name == "relationship" || name == "type" || name == "label") {
                if (!HM_GraphRelationWord(text, relation)) {
                    // An explicit relation that is not understood drops the whole edge, rather
                    // than importing it with a relation the file did not state.
                    m_builder.NotUsed(1962, text);
                    return;
                }
            } else {
                m_builder.NotUsed(1961, name);
            }
        }
        m_builder.AddEdge(edge.source, edge.target, relation);
    }

    HM_GraphBuilder& m_builder;
    Reader& m_reader;
    std::map<std::string, std::string> m_phases;  // node id -> label of group and table nodes
};
}  // namespace

void HM_ReadGraphML(HM_GraphBuilder& builder, const std::string& text)
{
    // The null encoding leaves the choice to the document. The space is the separator LocalName
    // looks for, and the unique_ptr frees the parser on the throws below as well.
    std::unique_ptr<XML_ParserStruct, void (*)(XML_Parser)> parser(XML_ParserCreateNS(nullptr, ' '), XML_ParserFree);
    if (!parser)
        throw std::bad_alloc();
    Reader reader(parser.get());
    XML_SetUserData(parser.get(), &reader);
    XML_SetElementHandler(parser.get(), OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser.get(), OnText);
    XML_SetUnknownEncodingHandler(parser.get(), OnUnknownEncoding, nullptr);
    // In pieces: XML_Parse takes an int length.
    constexpr std::size_t kPiece = 1 << 20;
    std::size_t at = 0;
    XML_Status status = XML_STATUS_OK;
    // Runs at least once, so an empty text also reaches expat as a final piece and is refused
    // there. A text of 2.5 MiB goes in as 1, 1 and 0.5 MiB, and only the last call is marked
    // final.
    do {
        std::size_t n = std::min(kPiece, text.size() - at);
        status = XML_Parse(parser.get(), text.data() + at, static_cast<int>(n), at + n == text.size());
        at += n;
    } while (status == XML_STATUS_OK && at < text.size());
    // Checked before the status: stopping the parser makes XML_Parse fail too, and expat's own
    // message would hide the reason.
    if (!reader.error.empty())
        throw HM_GraphFormatError(reader.error);
    if (status != XML_STATUS_OK)
        throw HM_GraphFormatError(HM_FormatMessage(IDS_GRAPHML_NOT_WELL_FORMED, {std::to_string(XML_GetCurrentLineNumber(parser.get())),
                                                          std::to_string(XML_GetCurrentColumnNumber(parser.get()) + 1),
                                                          XML_ErrorString(XML_GetErrorCode(parser.get()))}));
    Importer(builder, reader).Run();
}
