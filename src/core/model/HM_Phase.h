// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A phase of the site's sequence: a named span of the stratigraphy, optionally within a named
// period and with a dating as free text, drawn in its own colour. The document keeps its phases
// latest first; a stratum names its phase by the phase's id, which stays the same while phases
// are reordered, so that an undone deletion finds its strata again.
#include <cstdint>
#include <string>

#include "platform/Color.h"

struct HM_Phase {
    int32_t m_nId = 0;
    std::string m_strName;
    std::string m_strPeriod;
    std::string m_strDating;
    HM_COLORREF m_crColor = 0;

    bool operator==(const HM_Phase&) const = default;
};
