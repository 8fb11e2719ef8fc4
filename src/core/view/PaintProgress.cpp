// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/PaintProgress.h"

#include <algorithm>

#include "platform/UserServices.h"

namespace {
constexpr int kRange = IUserServices::kProgressRange;
}  // namespace

HM_PaintProgress::HM_PaintProgress(const std::string& text, uint64_t total) : m_nTotal(std::max<uint64_t>(total, 1))
{
    HM_GetUserServices().BeginProgressText(text);
    m_nNext = (m_nTotal + kRange - 1) / kRange;
}

HM_PaintProgress::~HM_PaintProgress()
{
    // The drawing is done: the bar shows it full for the moment the file takes to close.
    if (m_nShown < kRange)
        HM_GetUserServices().SetProgressPos(kRange);
    HM_GetUserServices().EndProgress();
}

void HM_PaintProgress::Advance()
{
    const int pos = static_cast<int>(std::min<uint64_t>(m_nDone * kRange / m_nTotal, kRange));
    if (pos > m_nShown) {
        m_nShown = pos;
        HM_GetUserServices().SetProgressPos(pos);
    }
    // The next tick that moves the bar on by one.
    m_nNext = ((static_cast<uint64_t>(m_nShown) + 1) * m_nTotal + kRange - 1) / kRange;
}
