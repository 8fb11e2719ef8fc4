// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <vector>

#include "layout/Alg_Base.h"

class HMCStratum;
class HMCRelation;

// Removes every earlier/later relation that a chain of other relations implies.
class Alg_RelReduction : public Alg_Base {
    DECLARE_DYNAMIC(Alg_RelReduction)
public:
    explicit Alg_RelReduction(CHarrisMatrixDoc* doc) : Alg_Base(doc) {}
    void Run() override;

    // Number of relations deleted by the last run.
    int32_t GetDeleted() const { return m_nDeleted; }

private:
    // True when `target` is reached from `from` over relations to earlier strata.
    bool SearchFrom(int32_t from, int32_t target);
    int32_t IdOf(const HMCStratum* s) const;
    int32_t Mark(int32_t id) const { return m_stamp[id] == m_nStamp ? m_mark[id] : 0; }
    void SetMark(int32_t id, int32_t value)
    {
        m_stamp[id] = m_nStamp;
        m_mark[id] = value;
    }

    std::vector<HMCStratum*> m_strata;
    // Marks are valid only where their stamp is the current one, so starting the examination of
    // the next relation does not touch every stratum.
    std::vector<uint32_t> m_stamp;
    std::vector<int32_t> m_mark;
    uint32_t m_nStamp = 0;
    // Longest chain below each stratum when the relations are acyclic; a stratum can only reach
    // strata of smaller height, so the search skips the others. Empty for cyclic data, where
    // the search runs unpruned.
    std::vector<int32_t> m_height;
    std::vector<std::pair<int32_t, std::size_t>> m_stack;
    int32_t m_nDeleted = 0;
};
