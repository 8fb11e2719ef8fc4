// SPDX-License-Identifier: GPL-3.0-or-later
// Graphviz DOT, parsed by Graphviz's own cgraph library. Edges of a digraph are later -> earlier
// (tail above head), those of an undirected graph or with dir=none contemporary; a rank=same
// subgraph is a contemporary group (as our own export writes groups), a cluster a phase.
#include <cgraph.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "io/GraphImport.h"
#include "io/HM_GraphBuilder.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"

namespace {
// Drawing attributes of Graphviz, read over without a word: the diagram is drawn afresh.
const std::unordered_set<std::string>& DrawingAttributes()
{
    // A function-local static is built on the first call and shared by the later ones. ReadNode
    // and ReadEdge look names up here only after their own cases, so a name listed here that also
    // has a case there still follows the case.
    static const std::unordered_set<std::string> names = {
        "area", "arrowhead", "arrowsize", "arrowtail", "class", "color", "colorscheme", "constraint", "decorate",
        "distortion", "edgehref", "edgetarget", "edgetooltip", "edgeurl", "fillcolor", "fixedsize", "fontcolor",
        "fontname", "fontsize", "gradientangle", "group", "headclip", "headhref", "headlabel", "headport",
        "headtarget", "headtooltip", "headurl", "head_lp", "height", "href", "id", "image", "imagepos", "imagescale",
        "labelangle", "labeldistance", "labelfloat", "labelfontcolor", "labelfontname", "labelfontsize",
        "labelhref", "labeljust", "labelloc", "labeltarget", "labeltooltip", "labelurl", "layer", "len", "lhead",
        "lp", "ltail", "margin", "minlen", "nojustify", "ordering", "orientation", "penwidth", "peripheries", "pin",
        "pos", "rects", "regular", "root", "samehead", "sametail", "samplepoints", "shape", "shapefile", "showboxes",
        "sides", "skew", "sortv", "style", "tailclip", "tailhref", "taillabel", "tailport", "tailtarget",
        "tailtooltip", "tailurl", "tail_lp", "target", "url", "vertices", "weight", "width", "xlabel", "xlp", "z",
    };
    return names;
}

// Writes one code point as one to four bytes, six bits in each trailing byte. U+00E9 gives C3 from
// 0xC0 | 3 and A9 from 0x80 | 0x29. The function has no upper limit of its own: callers must pass
// a code below 0x110000.
void AppendUtf8(std::string& out, unsigned long code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | code >> 6);
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | code >> 12);
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | code >> 18);
        out += static_cast<char>(0x80 | (code >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Graphviz resolves character entities when it draws a string, and cgraph hands them over as
// written: numeric ones and the XML names are resolved here (our own export writes every
// character beyond ASCII as a number).
std::string ResolveEntities(const std::string& text)
{
    static const std::pair<const char*, char> named[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
        // A semicolon more than ten characters on is taken to belong to the text, so a plain
        // ampersand in a sentence stays as it is. The longest numeric form needed, "&#x10FFFF;",
        // has its semicolon nine characters after the ampersand and fits.
        if (end == std::string::npos || end - i > 10) {
            out += text[i];
            continue;
        }
        std::string name = text.substr(i + 1, end - i - 1);
        bool done = false;
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string digits = name.substr(hex ? 2 : 1);
            char* stop = nullptr;
            // With no digits strtoul is not called and stop stays null, which the next test
            // rejects. That test also wants the whole of the digits consumed, and a code above
            // zero so that no NUL character enters the text.
            unsigned long code = digits.empty() ? 0 : std::strtoul(digits.c_str(), &stop, hex ? 16 : 10);
            if (stop && *stop == '\0' && code > 0 && code < 0x110000) {
                AppendUtf8(out, code);
                done = true;
            }
        }
        for (const auto& [entity, c] : named)
            if (!done && name == entity) {
                out += c;
                done = true;
            }
        // Moving to the semicolon lets the loop step past the entity without looking at the result
        // again: "&amp;lt;" becomes "&lt;" and not "<". An unknown entity keeps its ampersand, and
        // the rest of it follows as ordinary text.
        if (done)
            i = end;
        else
            out += text[i];
    }
    return out;
}

// A Latin-1 byte is its own code point. The cast to unsigned char matters where char is signed:
// without it 0xE9 would turn into a huge code.
std::string Latin1ToUtf8(const std::string& text)
{
    std::string out;
    for (char c : text)
        AppendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

// Carries one parsed graph into the builder. It owns neither of them, so both must outlive it. Raw
// cgraph names serve as node ids throughout; only text meant for display goes through Utf8 or
// Shown.
class Importer {
public:
    Importer(HM_GraphBuilder& builder, Agraph_t* graph) : m_builder(builder), m_graph(graph)
    {
        // Must be settled before any text is converted, because Utf8 chooses its path by m_latin1.
        std::string charset = HM_GraphWordKey(Get(graph, "charset"));
        m_latin1 = charset == "latin1" || charset == "l1" || charset == "iso88591" || charset == "isolatin1";
        // A null value makes agattr look the attribute up instead of declaring it. The result is
        // null when the file sets no shape default for nodes.
        Agsym_t* shape = agattr(graph, AGNODE, const_cast<char*>("shape"), nullptr);
        m_defaultShape = shape && shape->defval ? HM_GraphWordKey(shape->defval) : std::string();
    }

    // Nodes go first: they enter the builder with their labels there, and ReadSubgraph can then
    // find their units by name. Subgraphs come last and only add facts and phases to units already
    // known.
    void Run()
    {
        for (Agnode_t* n = agfstnode(m_graph); n; n = agnxtnode(m_graph, n))
            ReadNode(n);
        std::vector<Agedge_t*> edges;
        // Walking only the outgoing edges of each node meets every edge once; walking all edges of
        // a node would meet it again at its other end.
        for (Agnode_t* n = agfstnode(m_graph); n; n = agnxtnode(m_graph, n))
            for (Agedge_t* e = agfstout(m_graph, n); e; e = agnxtout(m_graph, e))
                edges.push_back(e);
        // In the order of the file, which the problem lines then follow.
        std::sort(edges.begin(), edges.end(), [](Agedge_t* a, Agedge_t* b) { return AGSEQ(a) < AGSEQ(b); });
        for (Agedge_t* e : edges)
            ReadEdge(e);
        for (Agraph_t* sub = agfstsubg(m_graph); sub; sub = agnxtsubg(sub))
            ReadSubgraph(sub);
    }

private:
    // An attribute the file never declares comes back from cgraph as null and is turned into an
    // empty string, so callers can't tell it from one set to nothing.
    static std::string Get(void* object, const char* name)
    {
        const char* value = agget(object, const_cast<char*>(name));
        return value ? value : "";
    }

    // A string of the file as UTF-8 text.
    std::string Utf8(const std::string& text) const { return ResolveEntities(m_latin1 ? Latin1ToUtf8(text) : text); }

    // A string as Graphviz would show it: the escapes for the node and graph name resolved, line
    // breaks as `lineBreak`, the markup of an HTML-like label dropped.
    std::string Shown(const char* raw, const std::string& name, const char* lineBreak) const
    {
        std::string text = raw, out;
        // The HTML mark is kept with cgraph's own string, so raw has to be the pointer cgraph
        // returned; a copy of the characters would not do.
        if (aghtmlstr(const_cast<char*>(raw))) {
            bool inTag = false;
            for (char c : text) {
                // Each angle bracket leaves a blank, so that words parted only by a tag don't run
                // together: "a<br/>b" becomes "a", two blanks, "b". Entities are resolved after
                // this loop, so a written "&lt;" is not mistaken for the start of a tag.
                if (c == '<' || c == '>') {
                    inTag = c == '<';
                    out += ' ';
                } else if (!inTag) {
                    out += c;
                }
            }
            return Utf8(out);
        }
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A backslash at the very end has nothing to escape and is kept. Otherwise the next
            // character is consumed with it, so a doubled backslash yields one and can't start a
            // further escape.
            if (text[i] != '\\' || i + 1 == text.size()) {
                out += text[i];
                continue;
            }
            char c = text[++i];
            if (c == 'N')
                out += name;
            else if (c == 'G')
                out += agnameof(m_graph);
            else if (c == 'n' || c == 'l' || c == 'r')
                out += lineBreak;
            else
                out += c;
        }
        // Conversion runs once over the finished text, including a name put in for \N or \G. The
        // name must therefore be passed in raw, or it would be converted twice.
        return Utf8(out);
    }

    std::string Label(Agnode_t* n) const
    {
        const char* raw = agget(n, const_cast<char*>("label"));
        // A missing label and an empty one both fall back to the node's name, so a unit is not
        // left blank merely because its label is.
        return raw && *raw ? Shown(raw, agnameof(n), " ") : Utf8(agnameof(n));
    }

    void ReadNode(Agnode_t* n)
    {
        std::string id = agnameof(n);
        uint32_t unit = m_builder.Node(id, Label(n));
        // Without a unit there is nothing to attach a comment, phase or surface to, so the node's
        // attributes are not read.
        if (unit == HM_GraphBuilder::kNoUnit)
            return;
        std::string shape = HM_GraphWordKey(Get(n, "shape"));
        // A surface stands out as an ellipse among boxes, as our own export draws it.
        bool round = shape == "ellipse" || shape == "oval" || shape == "circle";
        // A round shape counts only against a different default. With a node default of box, one
        // ellipse is a surface; where ellipse is itself the default, or no default is declared,
        // the shape says nothing.
        if (round && !m_defaultShape.empty() && m_defaultShape != shape)
            m_builder.SetSurface(unit);
        // This walks the attributes declared for nodes in the whole graph, not just those written
        // on this node. A node that doesn't set one yields the default, often empty, which is why
        // blank values are skipped below.
        for (Agsym_t* sym = agnxtattr(m_graph, AGNODE, nullptr); sym; sym = agnxtattr(m_graph, AGNODE, sym)) {
            std::string name = HM_GraphWordKey(sym->name);
            std::string value = Shown(agxget(n, sym), agnameof(n), "\r\n");
            if (value.find_first_not_of(" \t\r\n") == std::string::npos || name == "label")
                continue;
            if (name == "comment" || name == "tooltip" || name == "description" || name == "note") {
                m_builder.AddComment(unit, value);
            } else if (name == "type" || name == "kind" || name == "nodetype") {
                // A type that is not a surface word is still information about the unit, so it is
                // kept as a comment instead of being dropped.
                if (HM_IsSurfaceWord(value))
                    m_builder.SetSurface(unit);
                else
                    m_builder.AddComment(unit, value);
            } else if (name == "phase" || name == "period" || name == "epoch") {
                m_builder.AddPhase(unit, value);
            } else if (!DrawingAttributes().count(name)) {
                m_builder.NotUsed(1960, sym->name);
            }
        }
    }

    void ReadEdge(Agedge_t* e)
    {
        using R = HM_Relation;
        // The direction of the graph gives the starting relation, dir may change it, and a
        // relation word among the attributes has the last say. The order of these steps is that
        // precedence.
        R relation = agisdirected(m_graph) ? R::later : R::contemporary;
        std::string dir = HM_GraphWordKey(Get(e, "dir"));
        if (dir == "none" || dir == "both")
            relation = R::contemporary;
        else if (dir == "back")
            relation = R::earlier;
        // An invisible edge is taken as a layout aid, not as a statement about the strata. It is
        // noted as unused and adds no relation.
        if (Get(e, "style").find("invis") != std::string::npos) {
            m_builder.NotUsed(1983, "");
            return;
        }
        for (Agsym_t* sym = agnxtattr(m_graph, AGEDGE, nullptr); sym; sym = agnxtattr(m_graph, AGEDGE, sym)) {
            std::string name = HM_GraphWordKey(sym->name);
            std::string value = Utf8(Get(e, sym->name));
            // The key only tells parallel edges apart in DOT, and dir has been dealt with above.
            if (value.find_first_not_of(" \t\r\n") == std::string::npos || name == "dir" || name == "key")
                continue;
            if (name == "relation" || name == "relationship" || name == "kind" || name == "type") {
                // An explicit relation that can't be understood drops the whole edge, since
                // keeping the direction's default could record the opposite of what was meant. An
                // unreadable label below is only noted, and the edge stays.
                if (!HM_GraphRelationWord(value, relation)) {
                    m_builder.NotUsed(1962, value);
                    return;
                }
            } else if (name == "label") {
                // A label may be the relation's word, or a note the diagram has no place for.
                if (!HM_GraphRelationWord(value, relation))
                    m_builder.NotUsed(1961, sym->name);
            } else if (!DrawingAttributes().count(name)) {
                m_builder.NotUsed(1961, sym->name);
            }
        }
        // These are the same raw names that ReadNode passed as ids; converted text here would not
        // match them.
        m_builder.AddEdge(agnameof(agtail(e)), agnameof(aghead(e)), relation);
    }

    void ReadSubgraph(Agraph_t* sub)
    {
        std::vector<uint32_t> units;
        // In cgraph a subgraph also contains the nodes of the subgraphs nested in it. A unit in an
        // inner cluster is therefore given the outer phase first and the inner one later, when the
        // recursion gets there.
        for (Agnode_t* n = agfstnode(sub); n; n = agnxtnode(sub, n))
            if (uint32_t unit = m_builder.UnitOfNode(agnameof(n)); unit != HM_GraphBuilder::kNoUnit)
                units.push_back(unit);
        // Neighbours are chained, so three units a, b, c give the facts a-b and b-c and not all
        // pairs. A group of one or none adds no fact.
        if (HM_GraphWordKey(Get(sub, "rank")) == "same")
            for (std::size_t i = 1; i < units.size(); ++i)
                m_builder.AddFact(HM_Relation::contemporary, units[i - 1], units[i]);
        std::string name = agnameof(sub);
        if (name.rfind("cluster", 0) == 0) {
            std::string phase = Utf8(Get(sub, "label"));
            // Without a usable label the phase is named after the cluster: "cluster_early" gives
            // "early" and "cluster3" gives "3". The separator is dropped only if something follows
            // it, so "cluster_" keeps its underscore.
            if (phase.find_first_not_of(" \t\r\n") == std::string::npos)
                phase = Utf8(name.substr(name.size() > 8 && (name[7] == '_' || name[7] == ' ') ? 8 : 7));
            for (uint32_t unit : units)
                m_builder.AddPhase(unit, phase);
            // No unit would carry this phase into the diagram, so its loss is reported.
            if (units.empty())
                m_builder.AddProblem(HM_FormatMessage(IDS_GRAPH_EMPTY_PHASE, {m_builder.Text(phase)}));
        }
        for (Agraph_t* inner = agfstsubg(sub); inner; inner = agnxtsubg(inner))
            ReadSubgraph(inner);
    }

    HM_GraphBuilder& m_builder;
    Agraph_t* m_graph;
    bool m_latin1 = false;
    std::string m_defaultShape;
};

// cgraph reports through one function for the whole process; it is set only while a file is read.
std::string g_errors;

int CollectError(char* text)
{
    // Appended, because one read can call this more than once; HM_ReadDot clears the text
    // beforehand.
    g_errors += text;
    return 0;
}

std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    // A line break at the end of a message has just become a blank, which is removed here so the
    // text can stand inside another sentence.
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

struct GraphClose {
    void operator()(Agraph_t* g) const { agclose(g); }
};
using GraphPtr = std::unique_ptr<Agraph_t, GraphClose>;
}  // namespace

// Parses the text completely before the builder gets anything: a format error is thrown with the
// builder still untouched.
void HM_ReadDot(HM_GraphBuilder& builder, const std::string& text)
{
    // Besides giving a clear message for a blank file, this keeps a length of zero from reaching
    // fmemopen.
    if (text.find_first_not_of(" \t\r\n") == std::string::npos)
        throw HM_GraphFormatError(HM_FormatMessage(IDS_DOT_NOT_A_GRAPH, {HM_LoadString(IDS_DOT_NO_GRAPH)}));
    // The stream reads straight from the memory of text, which must stay unchanged until the
    // stream is closed. Mode "r" never writes, which is what makes the const_cast permissible.
    std::unique_ptr<FILE, int (*)(FILE*)> in(fmemopen(const_cast<char*>(text.data()), text.size(), "r"), std::fclose);
    if (!in)
        throw std::bad_alloc();
    g_errors.clear();
    // Handler and level belong to the whole process, so both old values are kept and put back
    // before the failure is thrown. At level AGERR warnings are not passed to the handler.
    agusererrf previous = agseterrf(CollectError);
    agerrlevel_t level = agseterr(AGERR);
    agreseterrors();
    // Line numbers in the messages count from this file's start, not from the last file read.
    agsetfile(nullptr);
    GraphPtr graph(agread(in.get(), nullptr));
    int more = 0;
    // Further graphs are parsed only to be counted, each closed before the next is read. The error
    // check comes after this loop, so a syntax error in a later graph refuses the whole file.
    if (graph && agerrors() == 0)
        while (GraphPtr next{agread(in.get(), nullptr)})
            ++more;
    bool failed = !graph || agerrors() > 0;
    agseterrf(previous);
    agseterr(level);
    if (failed)
        throw HM_GraphFormatError(HM_FormatMessage(IDS_DOT_NOT_A_GRAPH, {g_errors.empty() ? HM_LoadString(IDS_DOT_NO_GRAPH) : OneLine(g_errors)}));
    Importer(builder, graph.get()).Run();
    if (more)
        builder.AddProblem(HM_FormatMessage(IDS_DOT_MORE_GRAPHS, {std::to_string(more)}));
}
