// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The status bar's progress while the whole diagram is drawn for an export: the drawing code
// ticks once for every node, segment or relation it goes through, and the bar moves on at
// every fiftieth of the expected number of ticks.
#include <cstdint>
#include <string>

class HM_PaintProgress {
public:
    HM_PaintProgress(const std::string& text, uint64_t total);
    ~HM_PaintProgress();
    HM_PaintProgress(const HM_PaintProgress&) = delete;
    HM_PaintProgress& operator=(const HM_PaintProgress&) = delete;

    void Tick()
    {
        if (++m_nDone >= m_nNext)
            Advance();
    }

private:
    void Advance();
    uint64_t m_nTotal;
    uint64_t m_nDone = 0;
    uint64_t m_nNext = 0;
    int m_nShown = 0;
};
