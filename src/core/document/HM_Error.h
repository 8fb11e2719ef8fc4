// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Object.h"

class HMCStratum;

enum : int32_t {
    HM_ERR_PLACEMENT = 1,
    HM_ERR_RELATION_EXISTS = 2,
    HM_ERR_OPPOSITE_EXISTS = 3,
    HM_ERR_CONTEMPORARY_EXISTS = 4,
    HM_ERR_CYCLE = 5,
    HM_ERR_PROBLEMS = 6,
};

// The message that refuses a placement between two strata joined by a relation; its error carries
// the first position after that chain, where the insertion may be tried again.
constexpr unsigned HM_MSG_CHAINED_STRATA = 40024;

// Why an operation failed: code, formatted text and, for cycles and imports, the details.
class HM_Error : public CObject {
    DECLARE_DYNAMIC(HM_Error)
public:
    HM_Error(int32_t code, const std::string& text);
    HM_Error(int32_t code, unsigned stringId);
    ~HM_Error() override;
    HM_Error(const HM_Error&) = delete;
    HM_Error& operator=(const HM_Error&) = delete;

    int32_t m_nCode;
    std::string m_strText;
    int32_t m_nErrLevel = 0;
    int32_t m_nErrPosition = 0;
    std::vector<HMCStratum*>* m_pStrata = nullptr;
    // The labels of m_pStrata as they read when the cycle was found: a rolled-back edit may
    // have deleted a stratum of the chain (a new equal set) by the time the report is shown.
    std::vector<std::string> m_strataLabels;
    // Which strata of the chain are surfaces, so that the report calls each what it is.
    std::vector<bool> m_strataSurfaces;
    std::vector<char>* m_pLetters = nullptr;
    std::vector<std::string>* m_pLines = nullptr;
    // The message id the text came from, which is also the help context of its message box;
    // 0 for a text made elsewhere.
    unsigned m_nHelpId = 0;
};
