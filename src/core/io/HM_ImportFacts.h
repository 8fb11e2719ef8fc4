// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The second phase every bulk import shares. The reader hands over its units (labels in the
// document's code page, in the order they first appear, with comments, surfaces and phases) and
// its facts between them; CreateDiagram makes the strata, relations, contemporary groups, equal
// sets and phases through the document's editing operations, and every fact it cannot make
// becomes a problem line that starts with the fact's prefix, ordered by the fact's origin.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/HM_ImportEdits.h"
#include "io/ImportPhases.h"
#include "io/RelationVocabulary.h"

class CHarrisMatrixDoc;
class HMCStratum;

class HM_ImportFacts {
public:
    // What a problem line about a fact starts with, from its units and its origin (a row, say).
    using FactPrefix = std::function<std::string(const std::string& a, const std::string& b, uint64_t origin)>;

    explicit HM_ImportFacts(CHarrisMatrixDoc& doc);
    HM_ImportFacts(const HM_ImportFacts&) = delete;
    HM_ImportFacts& operator=(const HM_ImportFacts&) = delete;

    // The unit of a label, made on its first appearance; the reader has checked the label.
    uint32_t Unit(const std::string& label);
    std::size_t UnitCount() const { return m_labels.size(); }
    const std::string& Label(uint32_t unit) const { return m_labels[unit]; }
    // The comment's parts are joined with "; ".
    void AddComment(uint32_t unit, const std::string& part);
    const std::string& Comment(uint32_t unit) const { return m_comments[unit]; }
    void SetSurface(uint32_t unit) { m_surface[unit] = 1; }
    HM_ImportPhases& Phases() { return m_phases; }
    // A fact between two units; the same relation given twice, or from both ends, is one.
    void AddFact(HM_Relation relation, uint32_t a, uint32_t b, uint64_t origin);
    void SetFactPrefix(FactPrefix prefix) { m_prefix = std::move(prefix); }
    HM_ImportEdits& Edits() { return m_edits; }

    // Strata, relations, contemporary groups, equal sets and phases; false when not one
    // stratum was made.
    bool CreateDiagram();

private:
    struct Fact {
        uint32_t a;
        uint32_t b;
        uint64_t origin;
    };
    void CreateStrata();
    void CreatePairs(const std::vector<Fact>& facts, int type);
    std::string Prefix(const Fact& fact) const { return m_prefix(m_labels[fact.a], m_labels[fact.b], fact.origin); }
    // The stratum or equal set that holds a unit now (null when its stratum was refused).
    HMCStratum* NodeOf(uint32_t unit) { return m_made[Root(unit)]; }
    uint32_t Root(uint32_t unit);

    CHarrisMatrixDoc& m_doc;
    HM_ImportEdits m_edits;
    FactPrefix m_prefix;
    std::unordered_map<std::string, uint32_t> m_ids;
    std::vector<std::string> m_labels;
    std::vector<std::string> m_comments;
    std::vector<uint8_t> m_surface;
    HM_ImportPhases m_phases;
    std::vector<Fact> m_later;  // a later than b
    std::unordered_set<uint64_t> m_laterSeen;
    std::vector<Fact> m_contemporary;
    std::vector<Fact> m_equal;
    // Units merged into one equal set share a root whose node is the set.
    std::vector<uint32_t> m_parent;
    std::vector<HMCStratum*> m_made;
};
