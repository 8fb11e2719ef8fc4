// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record check: rules that read a diagram and name what in it needs a second look, one
// line per finding. Each rule lives in its own file behind this interface and is listed once in
// HM_RecordCheck.cpp; the check runs them in that order.
#include <memory>
#include <string>
#include <vector>

class CHarrisMatrixDoc;

class HM_CheckRule {
public:
    virtual ~HM_CheckRule() = default;
    // A short name for the rule (the command line's and the dialog's heading).
    virtual const char* GetName() const = 0;
    // Appends one line per finding.
    virtual void Check(const CHarrisMatrixDoc& doc, std::vector<std::string>& findings) const = 0;
};

// Relations and contemporary groups that contradict the phasing, and phases without a stratum.
std::unique_ptr<HM_CheckRule> HM_MakePhaseRule();

// Every rule, in the order the check runs them.
std::vector<std::unique_ptr<HM_CheckRule>> HM_RecordCheckRules();
// The findings of every rule, in rule order.
std::vector<std::string> HM_CheckRecord(const CHarrisMatrixDoc& doc);
