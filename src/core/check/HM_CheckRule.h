// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The record check: rules that read a diagram and name what in it needs a second look, one
// line per finding. Each rule lives in its own file behind this interface and is listed once in
// HM_RecordCheck.cpp; the check runs them in that order, so the report comes grouped by rule.
#include <memory>
#include <set>
#include <string>
#include <vector>

class CHarrisMatrixDoc;
class HMCRelation;
class HMCStratum;
class HM_CheckGraph;

// One line of the report and what it is about: the strata a double click selects, and for a
// redundant relation the relation itself.
struct HM_CheckFinding {
    std::string rule;  // the rule's short name
    std::string text;  // the whole line: the rule's title, a colon, the sentence
    std::vector<const HMCStratum*> strata;
    const HMCRelation* relation = nullptr;
};

// What the check is asked: the rules left out and the units the user marked as the top and the
// bottom of the sequence (by label; none: the strata of the first and of the last level).
struct HM_CheckOptions {
    std::set<std::string> disabled;
    std::vector<std::string> topLabels;
    std::vector<std::string> bottomLabels;
};

// What every rule reads: the document, the options and the relations as one graph, built once.
struct HM_CheckContext {
    const CHarrisMatrixDoc& doc;
    const HM_CheckOptions& options;
    const HM_CheckGraph& graph;
};

class HM_CheckRule {
public:
    virtual ~HM_CheckRule() = default;
    // A short name for the rule (the command line's --rules, --no-NAME, the settings value).
    virtual const char* GetName() const = 0;
    // The id of the rule's title (the dialog's switch and the start of each of its lines).
    virtual unsigned GetTitleId() const = 0;
    // Appends one finding per thing found; each text is the sentence only, without the title.
    virtual void Check(const HM_CheckContext& context, std::vector<HM_CheckFinding>& findings) const = 0;
};

std::unique_ptr<HM_CheckRule> HM_MakeRedundantRule();
std::unique_ptr<HM_CheckRule> HM_MakeIsolatedRule();
std::unique_ptr<HM_CheckRule> HM_MakeOpenEndsRule();
std::unique_ptr<HM_CheckRule> HM_MakeLabelRule();
std::unique_ptr<HM_CheckRule> HM_MakeContemporaryRule();
std::unique_ptr<HM_CheckRule> HM_MakeEqualRule();
// Relations and contemporary groups that contradict the phasing, and phases without a stratum.
std::unique_ptr<HM_CheckRule> HM_MakePhaseRule();

// Every rule, in the order the check runs them.
const std::vector<std::unique_ptr<HM_CheckRule>>& HM_RecordCheckRules();
// The rule with this short name, null when none has it.
const HM_CheckRule* HM_FindCheckRule(const std::string& name);
// The findings of every rule not left out, in rule order, each text starting with its rule's title.
std::vector<HM_CheckFinding> HM_CheckRecord(const CHarrisMatrixDoc& doc, const HM_CheckOptions& options = {});
// The same as lines of text.
std::vector<std::string> HM_CheckRecordLines(const CHarrisMatrixDoc& doc, const HM_CheckOptions& options = {});

// The relations that other relations imply, as the layout's reduction finds them (none when the
// relations hold a cycle), in relation-list order.
std::vector<HMCRelation*> HM_FindRedundantRelations(const CHarrisMatrixDoc& doc);
// Deletes them through the document's editing operations as one undo step; returns how many
// were deleted (0: nothing to do, or the edit was refused and rolled back, its error pending).
std::size_t HM_RemoveRedundantRelations(CHarrisMatrixDoc& doc);
