// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small diagrams for the layout tests, built the way a loaded file looks before any layout.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "MatrixGenerator.h"
#include "document/CHarrisMatrixDoc.h"

// strata: labels; relations: (later, earlier) by label; groups: lists of labels.
inline SyntheticMatrix MakeMatrix(const std::vector<std::string>& labels,
                                  const std::vector<std::pair<std::string, std::string>>& relations,
                                  const std::vector<std::vector<std::string>>& groups = {})
{
    SyntheticMatrix m;
    std::map<std::string, int32_t> index;
    for (const std::string& l : labels) {
        index[l] = static_cast<int32_t>(m.strata.size());
        SyntheticMatrix::Stratum s;
        s.labels.push_back(l);
        m.strata.push_back(s);
    }
    for (const auto& [later, earlier] : relations)
        m.relations.push_back({index.at(later), index.at(earlier)});
    for (const auto& g : groups) {
        m.groups.emplace_back();
        for (const std::string& l : g)
            m.groups.back().push_back(index.at(l));
    }
    return m;
}

// The label under which a generated stratum appears in the document (equal sets join theirs).
inline std::string FindStratumLabel(const SyntheticMatrix& m, int32_t index)
{
    std::string out;
    for (const std::string& l : m.strata[index].labels)
        out += (out.empty() ? "" : "=") + l;
    return out;
}

inline HMCStratum* FindStratum(CHarrisMatrixDoc& doc, const std::string& label)
{
    for (HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<HMCStratum*>(node))
            if (s->GetJoinedLabel() == label)
                return s;
    return nullptr;
}

inline std::size_t CountDummies(const CHarrisMatrixDoc& doc)
{
    std::size_t n = 0;
    for (HMCObject* node : doc.m_nodeList)
        if (dynamic_cast<HMCDummy*>(node))
            ++n;
    return n;
}

// Labels of one level in node-list order; dummies show as "*".
inline std::vector<std::string> LevelLabels(const CHarrisMatrixDoc& doc, int32_t level)
{
    std::vector<std::string> out;
    for (HMCObject* node : doc.m_nodeList)
        if (node->m_nLevel == level) {
            auto* s = dynamic_cast<HMCStratum*>(node);
            out.push_back(s ? s->GetJoinedLabel() : "*");
        }
    return out;
}

// Default settings with every switch that a test does not name left at the constructor values.
inline void PlainSettings(CHarrisMatrixDoc& doc)
{
    doc.m_properties = CDiagramProperties();
}
