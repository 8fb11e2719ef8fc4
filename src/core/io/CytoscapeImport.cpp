// SPDX-License-Identifier: GPL-3.0-or-later
// A JSON list of Cytoscape.js elements, as phasing tools and Cytoscape itself write them: nodes
// with an id, a label and a class, edges with a source, a target and a relation. Context nodes
// become units; phase and group nodes (by class) are phases of the units they hold (as compound
// parents or through an edge), kept as comment text. Parsed with nlohmann's JSON library.
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

#include "io/GraphImport.h"
#include "io/HM_GraphBuilder.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"

using nlohmann::json;

namespace {
// A scalar as text: strings as they are, numbers as written; empty for anything else.
std::string TextOf(const json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    // A number becomes its written form, so the id 12 and the id "12" name the same element.
    if (value.is_number() || value.is_boolean())
        return value.dump();
    return std::string();
}

// The words of an element's classes, given as one string or a list.
std::vector<std::string> Classes(const json& element)
{
    std::vector<std::string> words;
    auto it = element.find("classes");
    if (it == element.end())
        return words;
    auto addWords = [&](const std::string& text) {
        std::size_t from = 0;
        // Runs of blanks yield no empty words. In "context  floor" the first word ends at 7 and
        // the search resumes at the second word, 9; after the last word `from` is npos, which ends
        // the loop.
        while ((from = text.find_first_not_of(' ', from)) != std::string::npos) {
            std::size_t to = text.find(' ', from);
            words.push_back(text.substr(from, to == std::string::npos ? std::string::npos : to - from));
            from = to;
        }
    };
    if (it->is_array())
        for (const json& c : *it)
            addWords(TextOf(c));
    else
        addWords(TextOf(*it));
    return words;
}

// Decides whether an element is kept as a phase or read as a unit; matching is done on the word's
// key, not on its spelling in the file.
bool IsPhaseWord(const std::string& word)
{
    std::string key = HM_GraphWordKey(word);
    return key == "phase" || key == "group" || key == "period" || key == "epoch" || key == "phasegroup";
}

// Class words that only say "a unit".
bool IsUnitWord(const std::string& word)
{
    std::string key = HM_GraphWordKey(word);
    return key == "context" || key == "unit" || key == "stratum" || key == "node" || key == "su" || key == "us";
}

// Turns the collected elements into builder calls. Phases go into a map by id and reach the
// builder only through the units they hold, while the other nodes become units and the edges
// relations or phase links. The elements are read by pointer, so the parsed document must outlive
// Run.
class Importer {
public:
    explicit Importer(HM_GraphBuilder& builder) : m_builder(builder) {}

    // The order matters: units and edges look up phases by id, so the phases are gathered first,
    // wherever they stand in the file; edges look up units, so these come second. Unused phases
    // can be told only at the end, because an edge may still link one to a unit.
    void Run(const std::vector<const json*>& nodes, const std::vector<const json*>& edges)
    {
        for (const json* e : nodes)
            if (IsPhase(*e))
                m_phases[Id(*e)] = {LabelOf(*e), TextOf(Data(*e).value("parent", json())), false};
        for (const json* e : nodes)
            if (!IsPhase(*e))
                ReadUnit(*e);
        for (const json* e : edges)
            ReadEdge(*e);
        // AddPhases marks the whole chain of a unit's phases, so a phase that holds nothing but
        // other phases counts as used once one of those has a unit.
        for (const auto& [id, phase] : m_phases)
            if (!phase.used)
                m_builder.AddProblem(HM_FormatMessage(IDS_GRAPH_EMPTY_PHASE, {m_builder.Text(phase.label)}));
    }

private:
    // `parent` is the id of the enclosing phase; it may be empty or name no known phase, and
    // either ends the chain in AddPhases.
    struct Phase {
        std::string label;
        std::string parent;
        bool used;
    };

    static const json& Data(const json& element)
    {
        // The shared empty object lets callers keep a reference and ask for fields even when
        // "data" is missing or is no object; asking a value that is not an object would throw.
        static const json empty = json::object();
        auto it = element.find("data");
        return it != element.end() && it->is_object() ? *it : empty;
    }
    static std::string Id(const json& element) { return TextOf(Data(element).value("id", json())); }
    static std::string LabelOf(const json& element)
    {
        const json& data = Data(element);
        // The first field with any text wins: an empty label with the name "Pit 3" gives "Pit 3".
        // The id is the last resort.
        for (const char* field : {"label", "name", "id"})
            if (std::string text = TextOf(data.value(field, json())); !text.empty())
                return text;
        return std::string();
    }
    // A phase word in any of the three data fields or among the classes is enough.
    static bool IsPhase(const json& element)
    {
        const json& data = Data(element);
        for (const char* field : {"class", "type", "kind"})
            if (IsPhaseWord(TextOf(data.value(field, json()))))
                return true;
        for (const std::string& c : Classes(element))
            if (IsPhaseWord(c))
                return true;
        return false;
    }

    // A unit's phases, outermost first, from the phase that holds it.
    void AddPhases(uint32_t unit, const std::string& phaseId)
    {
        // Follows the parent ids from the inner phase outwards, then adds them in reverse: a unit
        // in "IIa", itself inside "II", gets "II" before "IIa". The chain may not grow beyond the
        // number of phases, which ends the walk when phases name each other as parents.
        std::vector<Phase*> chain;
        for (auto it = m_phases.find(phaseId); it != m_phases.end() && chain.size() < m_phases.size();
             it = m_phases.find(it->second.parent))
            chain.push_back(&it->second);
        for (auto p = chain.rbegin(); p != chain.rend(); ++p) {
            m_builder.AddPhase(unit, (*p)->label);
            (*p)->used = true;
        }
    }

    void ReadUnit(const json& element)
    {
        uint32_t unit = m_builder.Node(Id(element), LabelOf(element));
        // Without a unit there is nothing to attach the fields to, so the element's other data is
        // passed over.
        if (unit == HM_GraphBuilder::kNoUnit)
            return;
        for (const std::string& c : Classes(element))
            if (HM_IsSurfaceWord(c))
                m_builder.SetSurface(unit);
        // Each field is used, passed over as empty or known, or reported through NotUsed, so that
        // no content is lost without notice.
        for (const auto& [field, value] : Data(element).items()) {
            std::string name = HM_GraphWordKey(field), text = TextOf(value);
            // Null and empty strings are skipped silently. Lists and objects also have empty text
            // but are not primitive, so under an unknown field name they are still reported.
            if (name == "id" || name == "label" || (value.is_primitive() && text.empty()))
                continue;
            // A parent that is no known phase fails this test and ends up reported as not used.
            if (name == "parent" && m_phases.count(text)) {
                AddPhases(unit, text);
            } else if (name == "comment" || name == "description" || name == "note" || name == "notes") {
                m_builder.AddComment(unit, text);
            } else if (name == "class" || name == "type" || name == "kind" || name == "nodetype" || name == "category") {
                // A surface word sets the surface flag, a word that merely says "unit" adds
                // nothing, and any other kind is kept as a comment.
                if (HM_IsSurfaceWord(text))
                    m_builder.SetSurface(unit);
                else if (!IsUnitWord(text))
                    m_builder.AddComment(unit, text);
            } else if (name == "phase" || name == "period" || name == "epoch") {
                // The value may be the id of a phase element, which brings its enclosing phases
                // along, or simply a phase's name.
                if (m_phases.count(text))
                    AddPhases(unit, text);
                else
                    m_builder.AddPhase(unit, text);
            } else if (name != "name" || text != LabelOf(element)) {
                // A "name" that already served as the label is not reported; one that differs from
                // the label is.
                m_builder.NotUsed(1960, field);
            }
        }
    }

    void ReadEdge(const json& element)
    {
        const json& data = Data(element);
        std::string source = TextOf(data.value("source", json())), target = TextOf(data.value("target", json()));
        bool fromPhase = m_phases.count(source) != 0, toPhase = m_phases.count(target) != 0;
        // Nesting of phases is read from their parent field, so an edge between two phases is
        // reported and dropped.
        if (fromPhase && toPhase) {
            m_builder.NotUsed(1978, "");
            return;
        }
        if (fromPhase || toPhase) {
            // A unit's link to its phase, whatever the edge's word.
            uint32_t unit = m_builder.UnitOfNode(fromPhase ? target : source);
            // Either end may be the phase. If the other end is no known unit, the edge is passed
            // on with both ids like an ordinary one.
            if (unit != HM_GraphBuilder::kNoUnit)
                AddPhases(unit, fromPhase ? source : target);
            else
                m_builder.AddEdge(source, target, HM_Relation::later);
            return;
        }
        using R = HM_Relation;
        // Just the starting value: relation words in the classes and fields below replace it. A
        // missing "directed" counts as true and gives `later`; only a literal false gives
        // `contemporary`.
        R relation = data.value("directed", json(true)) == json(false) ? R::contemporary : R::later;
        for (const std::string& c : Classes(element))
            HM_GraphRelationWord(c, relation);
        // The library's default object type iterates in key order, not file order, so of several
        // recognised words the one under the alphabetically last field stands.
        for (const auto& [field, value] : data.items()) {
            std::string name = HM_GraphWordKey(field), text = TextOf(value);
            if (name == "id" || name == "source" || name == "target" || name == "directed" ||
                (value.is_primitive() && text.empty()))
                continue;
            if (name == "relation" || name == "relationship" || name == "type" || name == "kind" ||
                name == "interaction" || name == "class") {
                // An unknown word in a field meant for the relation drops the whole edge, rather
                // than letting it pass as the default relation. An unknown label is reported but
                // the edge is kept, since labels may be free text.
                if (!HM_GraphRelationWord(text, relation)) {
                    m_builder.NotUsed(1962, text.empty() ? value.dump() : text);
                    return;
                }
            } else if (name != "label" || !HM_GraphRelationWord(text, relation)) {
                m_builder.NotUsed(1961, field);
            }
        }
        m_builder.AddEdge(source, target, relation);
    }

    HM_GraphBuilder& m_builder;
    std::map<std::string, Phase> m_phases;
};

// The nodes and edges of any of the layouts: a list of elements, {"nodes": [], "edges": []}, or
// either under "elements". False when the text holds none of them.
bool Collect(const json& root, std::vector<const json*>& nodes, std::vector<const json*>& edges)
{
    // The lists receive pointers into `root`, which must stay alive and unchanged while they are
    // used.
    const json* top = &root;
    if (root.is_object() && root.contains("elements"))
        top = &root["elements"];
    // `kind` is 0 for nodes, 1 for edges and -1 for a mixed list, where the element's group
    // decides. Without a group, a "source" in its data makes it an edge: {"data": {"source": "1",
    // "target": "2"}} needs no further mark.
    auto addList = [&](const json& list, int kind) {
        for (const json& e : list) {
            if (!e.is_object())
                continue;
            std::string group = TextOf(e.value("group", json()));
            bool edge = kind == 1 || (kind < 0 && (group == "edges" || (group.empty() && e.contains("data") &&
                                                                         e["data"].is_object() &&
                                                                         e["data"].contains("source"))));
            (edge ? edges : nodes).push_back(&e);
        }
    };
    if (top->is_array()) {
        addList(*top, -1);
        return true;
    }
    if (!top->is_object())
        return false;
    // One of the two lists is enough, even an empty one; a file with nodes alone is accepted.
    bool any = false;
    for (const auto& [name, kind] : {std::pair<const char*, int>{"nodes", 0}, {"edges", 1}})
        if (auto it = top->find(name); it != top->end() && it->is_array()) {
            addList(*it, kind);
            any = true;
        }
    return any;
}
}  // namespace

// Parses the text, sorts the elements into nodes and edges and lets Importer fill the builder.
// Text that is not JSON, or JSON without an element list, throws HM_GraphFormatError before the
// builder is touched.
void HM_ReadCytoscape(HM_GraphBuilder& builder, const std::string& text)
{
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // Without the library's own tag: "parse error at line 3, column 7: ...".
        std::string what = e.what();
        // The tag looks like "[json.exception.parse_error.101] "; the message starts two
        // characters after its closing bracket. If no tag is found, the whole text is used.
        std::size_t tag = what.find("] ");
        throw HM_GraphFormatError(HM_FormatMessage(IDS_JSON_NOT_JSON, {tag == std::string::npos ? what : what.substr(tag + 2)}));
    }
    std::vector<const json*> nodes, edges;
    if (!Collect(root, nodes, edges))
        throw HM_GraphFormatError(HM_LoadString(IDS_JSON_NO_ELEMENTS));
    Importer(builder).Run(nodes, edges);
}
