// SPDX-License-Identifier: GPL-3.0-or-later
#include "layout/PhaseBands.h"

#include <algorithm>
#include <limits>

#include "document/CHarrisMatrixDoc.h"

std::vector<int32_t> HM_ComputePhaseBands(const HM_PhaseBandInput& in)
{
    constexpr int32_t kNone = -1, kMixed = -2;
    const auto classes = static_cast<std::size_t>(in.classes);
    std::vector<int32_t> classPhase(classes, kNone);
    for (std::size_t v = 0; v < in.classOf.size(); ++v) {
        const int32_t p = in.phase[v];
        int32_t& c = classPhase[static_cast<std::size_t>(in.classOf[v])];
        // Unphased members leave the class as it is, and kMixed is final. Phases 2, -1, 2 give 2,
        // while 2, 3, 2 give kMixed and the last 2 cannot bring the phase back.
        if (p < 0 || c == kMixed)
            continue;
        c = c == kNone || c == p ? p : kMixed;
    }
    // The class graph, later → earlier, in compressed rows.
    std::vector<uint32_t> begin(classes + 1, 0);
    // Repeated relations are counted here and stored in out just as often, so the count still
    // comes down to 0.
    std::vector<int32_t> pending(classes, 0);
    for (std::size_t j = 0; j < in.later.size(); ++j) {
        const int32_t a = in.classOf[static_cast<std::size_t>(in.later[j])];
        const int32_t b = in.classOf[static_cast<std::size_t>(in.earlier[j])];
        // A relation inside one class would be a loop on itself and keep the class out of the
        // order for good.
        if (a != b) {
            ++begin[static_cast<std::size_t>(a) + 1];
            ++pending[static_cast<std::size_t>(b)];
        }
    }
    for (std::size_t c = 0; c < classes; ++c)
        begin[c + 1] += begin[c];
    std::vector<int32_t> out(begin[classes]);
    std::vector<uint32_t> fill(begin.begin(), begin.end() - 1);
    for (std::size_t j = 0; j < in.later.size(); ++j) {
        const int32_t a = in.classOf[static_cast<std::size_t>(in.later[j])];
        const int32_t b = in.classOf[static_cast<std::size_t>(in.earlier[j])];
        if (a != b)
            out[fill[static_cast<std::size_t>(a)]++] = b;
    }
    // Topological order from the top; classes on or below a cycle never enter it.
    std::vector<int32_t> order;
    order.reserve(classes);
    for (std::size_t c = 0; c < classes; ++c)
        if (pending[c] == 0)
            order.push_back(static_cast<int32_t>(c));
    // order is also the queue: it grows while it is read, hence the loop by index.
    for (std::size_t i = 0; i < order.size(); ++i) {
        const auto c = static_cast<std::size_t>(order[i]);
        for (uint32_t k = begin[c]; k < begin[c + 1]; ++k)
            if (--pending[static_cast<std::size_t>(out[k])] == 0)
                order.push_back(out[k]);
    }
    // From the bottom: the latest phase found anywhere below each class.
    constexpr int32_t kUnbounded = std::numeric_limits<int32_t>::max();
    // kUnbounded means that no phased class lies below, so it never limits a band.
    std::vector<int32_t> below(classes, kUnbounded);
    std::vector<uint8_t> ordered(classes, 0);
    for (int32_t c : order)
        ordered[static_cast<std::size_t>(c)] = 1;
    std::vector<int32_t> band(classes, kNone);
    // In reverse, each ordered class below c has its final below value before c reads it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto c = static_cast<std::size_t>(*it);
        int32_t least = kUnbounded;
        for (uint32_t k = begin[c]; k < begin[c + 1]; ++k) {
            const auto d = static_cast<std::size_t>(out[k]);
            // Below an unordered class lies a cycle: nothing can be promised there.
            const int32_t own = !ordered[d] ? kNone : classPhase[d] >= 0 ? classPhase[d] : kUnbounded;
            // own comes from classPhase, not from band, so a class that lost its band still limits
            // those above it. Mixed and unphased classes set no limit themselves but pass on what
            // lies below them.
            least = std::min({least, own, below[d]});
        }
        below[c] = least;
        // A class of phase 1 keeps its band over phases 1 and 2 (least is 1), but loses it over
        // phase 0, or over a cycle, where least is -1. Classes outside the order are not visited
        // and keep kNone.
        if (classPhase[c] >= 0 && least >= classPhase[c])
            band[c] = classPhase[c];
    }
    std::vector<int32_t> result(in.classOf.size());
    for (std::size_t v = 0; v < result.size(); ++v)
        result[v] = band[static_cast<std::size_t>(in.classOf[v])];
    return result;
}

std::string HM_CheckBandLevels(const std::vector<std::pair<int32_t, int32_t>>& bandLevels)
{
    // Levels count downwards, so highest holds the smallest number and lowest the largest. Band
    // numbers are used as indexes and must not be negative.
    std::vector<int32_t> highest, lowest;
    for (auto [b, level] : bandLevels) {
        const auto i = static_cast<std::size_t>(b);
        if (highest.size() <= i) {
            highest.resize(i + 1, std::numeric_limits<int32_t>::max());
            lowest.resize(i + 1, -1);
        }
        highest[i] = std::min(highest[i], level);
        lowest[i] = std::max(lowest[i], level);
    }
    int32_t above = -1;
    for (std::size_t b = 0; b < lowest.size(); ++b) {
        // A band without strata is skipped and above keeps the value of the last filled one.
        if (lowest[b] < 0)
            continue;
        // Sharing a level counts as a fault: after band 0 on levels 0 to 2, band 1 may start at 3
        // but not at 2.
        if (highest[b] <= above)
            return "phase " + std::to_string(b) + " reaches into the band above it";
        above = lowest[b];
    }
    return "";
}

bool HM_LayoutUsesPhases(const CHarrisMatrixDoc& doc)
{
    if (!doc.m_bPhaseBands || doc.m_phases.empty())
        return false;
    // Nodes that are not strata are passed over, and the first stratum with a phase settles the
    // answer.
    for (const HMCObject* node : doc.m_nodeList)
        if (auto* s = dynamic_cast<const HMCStratum*>(node); s && doc.PhaseIndexOf(s) >= 0)
            return true;
    return false;
}
