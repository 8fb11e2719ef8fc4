// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>

#include "layout/LayoutPhase.h"
#include "platform/UserServices.h"

std::chrono::milliseconds HM_LayoutProgress::s_pollInterval{40};

namespace
{
constexpr int kRange = 50;  // the status bar's progress control counts 0 … 50
}  // namespace

HM_LayoutProgress::~HM_LayoutProgress()
{
    End();
}

void HM_LayoutProgress::Begin(const std::string& text, int phases)
{
    m_nPhases = std::max(phases, 1);
    m_nPhase = 0;
    m_nShownPos = -1;
    m_bCancelled = false;
    HM_GetUserServices().BeginProgressText(text);
    m_bShown = true;
    // The first step polls at once.
    m_lastPoll = {};
}

void HM_LayoutProgress::StartPhase(int index)
{
    m_nPhase = std::clamp(index, 0, m_nPhases - 1);
    Step(0, 1);
}

bool HM_LayoutProgress::Step(double done, double total)
{
    if (m_bCancelled)
        return false;
    if (m_bShown) {
        const double share = total > 0 ? std::clamp(done / total, 0.0, 1.0) : 0.0;
        const int pos = static_cast<int>((m_nPhase + share) * kRange / m_nPhases);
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
    if (now - m_lastPoll < s_pollInterval)
        return true;
    m_lastPoll = now;
    if (HM_GetUserServices().IsCancelRequested())
        m_bCancelled = true;
    return !m_bCancelled;
}

void HM_LayoutProgress::End()
{
    if (m_bShown)
        HM_GetUserServices().EndProgress();
    m_bShown = false;
}
