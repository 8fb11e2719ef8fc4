// SPDX-License-Identifier: GPL-3.0-or-later
#include "document/HM_ErrorDetails.h"

#include <algorithm>

#include "document/HM_Error.h"
#include "model/HMCStratum.h"
#include "platform/StringTable.h"

namespace {
// The label of the i-th stratum of the chain as it read when the cycle was found; a stratum
// may be gone by now (a rolled-back equal set).
std::string ChainLabel(const HM_Error& error, std::size_t i)
{
    if (i < error.m_strataLabels.size())
        return error.m_strataLabels[i];
    if (error.m_pStrata && i < error.m_pStrata->size() && (*error.m_pStrata)[i])
        return (*error.m_pStrata)[i]->GetJoinedLabel();
    return {};
}
bool ChainSurface(const HM_Error& error, std::size_t i)
{
    if (i < error.m_strataSurfaces.size())
        return error.m_strataSurfaces[i];
    if (error.m_pStrata && i < error.m_pStrata->size() && (*error.m_pStrata)[i])
        return (*error.m_pStrata)[i]->m_nKind == 1;
    return false;
}

// "Stratum 'A'" / "surface 'B'": the subject of a step capitalised, its object not.
std::string ChainNoun(const HM_Error& error, std::size_t i, bool subject)
{
    const unsigned id = ChainSurface(error, i) ? (subject ? 45021 : 45023) : (subject ? 45020 : 45022);
    return HM_Format(HM_LoadString(id).c_str(), ChainLabel(error, i).c_str());
}
}  // namespace

HM_ErrorDetails HM_DescribeErrorDetails(const HM_Error& error)
{
    HM_ErrorDetails details;
    if (error.m_nCode == HM_ERR_PROBLEMS) {
        if (error.m_pLines)
            for (const std::string& line : *error.m_pLines)
                if (!line.empty())
                    details.lines.push_back(line);
        return details;
    }
    if (error.m_nCode != HM_ERR_CYCLE)
        return details;
    const std::size_t strata =
        std::max(error.m_strataLabels.size(), error.m_pStrata ? error.m_pStrata->size() : std::size_t{0});
    if (strata == 0) {
        details.status = HM_DetailsStatus::NO_STRATA;
        return details;
    }
    if (!error.m_pLetters || error.m_pLetters->empty()) {
        details.status = HM_DetailsStatus::NO_LETTERS;
        return details;
    }
    for (std::size_t i = 0; i + 1 < strata; ++i)
        if (std::optional<std::string> line = HM_DescribeCycleStep(error, i))
            details.lines.push_back(std::move(*line));
    return details;
}

std::optional<std::string> HM_DescribeCycleStep(const HM_Error& error, std::size_t i)
{
    const char letter = error.m_pLetters && i < error.m_pLetters->size() ? (*error.m_pLetters)[i] : '\0';
    unsigned id = 0;
    switch (letter) {
    case 'l':
        id = 45001;
        break;
    case 'c':
        id = 45003;
        break;
    case 'e':
        id = 45004;
        break;
    case '?':
        return std::nullopt;
    default:
        return std::string();
    }
    if (!ChainSurface(error, i) && !ChainSurface(error, i + 1))
        return HM_Format(HM_LoadString(id).c_str(), ChainLabel(error, i).c_str(), ChainLabel(error, i + 1).c_str());
    // A surface in the step: the same sentence built from the nouns (45011 for 45001 and so on).
    return HM_Format(HM_LoadString(id + 10).c_str(), ChainNoun(error, i, true).c_str(),
                     ChainNoun(error, i + 1, false).c_str());
}
