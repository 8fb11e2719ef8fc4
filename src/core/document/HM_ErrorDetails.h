// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The detail lines of an error that comes with more than one line: the steps of a cycle (code 5)
// and the problems of an import (code 6). What the error details window shows.
#include <optional>
#include <string>
#include <vector>

class HM_Error;

enum class HM_DetailsStatus {
    OK,
    NO_LETTERS,  // a cycle with strata but without relation letters
    NO_STRATA,   // a cycle without strata
};

struct HM_ErrorDetails {
    std::vector<std::string> lines;
    HM_DetailsStatus status = HM_DetailsStatus::OK;
};

// Code 5: one sentence per consecutive pair of the chain ("Stratum 'A' is later than stratum
// 'B'"), none for a '?' pair, an empty line for an unknown letter. Code 6: the non-empty lines of
// the error's text list. Other codes: no lines.
HM_ErrorDetails HM_DescribeErrorDetails(const HM_Error& error);

// The sentence of step i of a cycle (code 5), the pair of the chain's strata i and i + 1: none
// for a '?' pair, which names no relation, and an empty text for an unknown letter.
std::optional<std::string> HM_DescribeCycleStep(const HM_Error& error, std::size_t i);
