// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "layout/LayoutPhase.h"
#include "platform/UserServices.h"

// Maps each phase's own progress onto its stretch of one common bar and looks for a cancel on the
// way. Begin turns the weights into stretch boundaries, StartPhase picks the stretch, and Step
// places the finished share inside it before it polls. A cancel once seen holds until the next
// Begin, so later calls answer without asking again.
std::chrono::milliseconds HM_LayoutProgress::s_pollInterval{40};

namespace
{
constexpr int kRange = IUserServices::kProgressRange;
}  // namespace

HM_LayoutProgress::~HM_LayoutProgress()
{
    End();
}

void HM_LayoutProgress::Begin(const std::string& text, int phases)
{
    Begin(text, std::vector<double>(static_cast<std::size_t>(std::max(phases, 1)), 1.0));
}

void HM_LayoutProgress::Begin(const std::string& text, const std::vector<double>& weights)
{
    m_nPhases = std::max(static_cast<int>(weights.size()), 1);
    double total = 0;
    for (double w : weights)
        total += std::max(w, 0.0);
    m_starts.assign(1, 0.0);
    // Weights 1 and 3 give the boundaries 0, 0.25 and 1. Negative weights count as 0, and when
    // nothing is left to share out the phases get equal parts. There is one boundary more than
    // there are phases.
    for (int i = 0; i < m_nPhases; ++i) {
        const double w = i < static_cast<int>(weights.size()) ? std::max(weights[i], 0.0) : 0.0;
        m_starts.push_back(total > 0 ? m_starts.back() + w / total : double(i + 1) / m_nPhases);
    }
    m_nPhase = 0;
    // No real position is -1, so the first step sends its position even when that is 0.
    m_nShownPos = -1;
    m_bCancelled = false;
    HM_GetUserServices().BeginProgressText(text);
    m_bShown = true;
    // The first step polls at once.
    m_lastPoll = {};
}

void HM_LayoutProgress::StartPhase(int index)
{
    // Step reads m_starts[m_nPhase + 1], so the index must stay below the phase count.
    m_nPhase = std::clamp(index, 0, m_nPhases - 1);
    Step(0, 1);
}

bool HM_LayoutProgress::Step(double done, double total)
{
    if (m_bCancelled)
        return false;
    if (m_bShown) {
        const double share = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 0.0;
        const double start = m_starts[m_nPhase], end = m_starts[m_nPhase + 1];
        const int pos = static_cast<int>((start + share * (end - start)) * kRange);
        // Many small steps fall on the same whole position; the display is called only when it
        // changes.
        if (pos != m_nShownPos) {
            m_nShownPos = pos;
            HM_GetUserServices().SetProgressPos(pos);
        }
    }
    return Poll();
}

bool HM_LayoutProgress::Cancelled()
{
    if (!m_bCancelled)
        Poll();
    return m_bCancelled;
}

bool HM_LayoutProgress::Poll()
{
    if (!m_bCancellable)
        return true;
    const auto now = std::chrono::steady_clock::now();
    // True here means only that no cancel is known yet; one made since the last poll is seen by a
    // later call.
    if (now - m_lastPoll < s_pollInterval)
        return true;
    m_lastPoll = now;
    if (HM_GetUserServices().IsCancelRequested())
        m_bCancelled = true;
    return !m_bCancelled;
}

void HM_LayoutProgress::End()
{
    // The flag makes a second End, such as the destructor's after an explicit one, do nothing.
    if (m_bShown)
        HM_GetUserServices().EndProgress();
    m_bShown = false;
}
