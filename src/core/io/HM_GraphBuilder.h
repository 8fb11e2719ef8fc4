// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The diagram of an imported graph file. Each reader hands over its nodes (units, merged by label
// in the order they first appear), their comments, phases and kinds, and its edges as facts; the
// builder makes the strata, relations, contemporary groups and equal sets as the other imports
// do (HM_ImportFacts), with every fact it cannot use as a problem line. What the diagram has no place for is
// counted and told in one line per kind of thing, not one per node or edge.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "io/HM_ImportFacts.h"
#include "io/RelationVocabulary.h"
#include "model/HMCStratum.h"

class CHarrisMatrixDoc;
class HMCStratum;

class HM_GraphBuilder {
public:
    static constexpr uint32_t kNoUnit = UINT32_MAX;
    // What a problem line about a fact starts with, from its units and the place of the input it
    // came from; by default "Edge A - B: ".
    using FactPrefix = HM_ImportFacts::FactPrefix;
    // Longer labels are refused: a label is drawn on one line, and the grid has to hold it.
    static constexpr std::size_t kMaxLabel = HMC_MAX_LABEL;

    explicit HM_GraphBuilder(CHarrisMatrixDoc& doc);
    HM_GraphBuilder(const HM_GraphBuilder&) = delete;
    HM_GraphBuilder& operator=(const HM_GraphBuilder&) = delete;

    // The unit of a UTF-8 label (blanks around it and line breaks in it taken out), made on its
    // first appearance; kNoUnit, with a problem naming `node`, for an empty or too long label.
    uint32_t Unit(const std::string& label, const std::string& node);
    // The same, and the file's node `id` stands for the unit from now on.
    uint32_t Node(const std::string& id, const std::string& label);
    // A node that makes no unit (the reader says why in a NotUsed line): its edges are dropped
    // with that line rather than one problem each.
    void SkipNode(const std::string& id) { m_skipped.insert(id); }
    bool IsNode(const std::string& id) const { return m_nodes.count(id) != 0; }
    uint32_t UnitOfNode(const std::string& id) const;

    void SetSurface(uint32_t unit);
    // UTF-8 texts added to the unit's comment, "; " between them; a text it holds already is not
    // added again (a unit given by two nodes).
    void AddComment(uint32_t unit, const std::string& text);
    // The unit's phase (UTF-8), made a phase of the diagram.
    void AddPhase(uint32_t unit, const std::string& phase);
    // A fact between two units; `origin` (a row, say) orders its problems and goes to the prefix.
    void AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t origin = 0);
    // An edge between two nodes of the file, given after both nodes.
    void AddEdge(const std::string& from, const std::string& to, HM_Relation relation);
    void SetFactPrefix(FactPrefix prefix) { m_facts.SetFactPrefix(std::move(prefix)); }

    // A problem line in the document's code page, or one from UTF-8 text.
    void AddProblem(const std::string& text) { m_edits.AddProblem(text); }
    // One more thing of kind `messageId` named `name` not used: the line, "%1" the name and "%2"
    // the count, comes once at the end.
    void NotUsed(unsigned messageId, const std::string& name);

    std::size_t UnitCount() const { return m_facts.UnitCount(); }
    // Second phase: strata, relations, contemporary groups, equal sets; the problems become the
    // pending error. False when not one stratum was made.
    bool CreateDiagram();

    // The document's text (Windows-1252) of UTF-8 text; a problem when characters were lost.
    std::string Text(const std::string& utf8);

private:
    CHarrisMatrixDoc& m_doc;
    HM_ImportFacts m_facts;
    HM_ImportEdits& m_edits;
    std::unordered_map<std::string, uint32_t> m_nodes;
    std::unordered_set<std::string> m_skipped;
    std::unordered_set<std::string> m_lossy;
    // Lines counted by (message, name), told in the order they first came up.
    std::map<std::pair<unsigned, std::string>, uint64_t> m_notUsed;
    std::vector<std::pair<unsigned, std::string>> m_notUsedOrder;
    std::map<std::string, uint64_t> m_missing;
};

// The relation an edge's word (UTF-8) names, in the import's vocabulary of relation words and
// with the marks of graph tools for units of the same time; false for a word it does not know.
bool HM_GraphRelationWord(const std::string& word, HM_Relation& relation);
// Whether a node's type or class word marks an interface (a cut, a surface, a negative unit).
bool HM_IsSurfaceWord(const std::string& word);
// A UTF-8 word or field name as the vocabulary compares them: "Covered-by" and "covered_by" are one.
std::string HM_GraphWordKey(const std::string& word);
