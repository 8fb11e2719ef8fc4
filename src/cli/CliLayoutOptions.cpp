// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliLayoutOptions.h"

#include <charconv>

#include "settings/CDiagramProperties.h"

// Turns command-line words into optional settings and then lays those over a diagram's properties.
// CliParseLayoutOptions checks each number alone against its limit in kNumbers;
// CliApplyLayoutOptions comes after it and checks what depends on the combined settings. Both walk
// the same table, so a row there covers reading, limit and target of a numeric option. Both fill a
// copy and assign it only on success, so a failed call changes neither options nor properties. The
// style and phases choices stay in CliLayoutOptions for the caller to act on.
const char* const kCliLayoutOptionsUsage =
    "[--passes N] [--placement N] [--reduce|--no-reduce] [--merge|--no-merge] [--level-increment N] "
    "[--min-level-height N] [--max-level-height N] [--min-per-level N] [--max-per-level N] [--style classic|compact] [--no-phases]";

namespace {
// Ties an option's name to two member pointers: where parsing keeps the number, and which property
// it later overwrites. The limit itself is still accepted.
struct NumberOption {
    const char* name;
    std::optional<int32_t> CliLayoutOptions::*value;
    int32_t CDiagramProperties::*field;
    int32_t max;  // the settings sheet's limit: beyond it a layout only grows or overflows
};

const NumberOption kNumbers[] = {
    {"--passes", &CliLayoutOptions::passes, &CDiagramProperties::m_nPasses, CDiagramProperties::kMaxPasses},
    {"--placement", &CliLayoutOptions::placement, &CDiagramProperties::m_nHorizontalPlacement,
     CDiagramProperties::kMaxPlacement},
    {"--level-increment", &CliLayoutOptions::levelIncrement, &CDiagramProperties::m_nLevelIncrement,
     CDiagramProperties::kMaxLevelIncrement},
    {"--min-level-height", &CliLayoutOptions::minLevelHeight, &CDiagramProperties::m_nMinLevelHeight,
     CDiagramProperties::kMaxLevelHeight},
    {"--max-level-height", &CliLayoutOptions::maxLevelHeight, &CDiagramProperties::m_nMaxLevelHeight,
     CDiagramProperties::kMaxLevelHeight},
    {"--min-per-level", &CliLayoutOptions::minPerLevel, &CDiagramProperties::m_nMinStrataPerLevel,
     CDiagramProperties::kMaxStrataPerLevel},
    {"--max-per-level", &CliLayoutOptions::maxPerLevel, &CDiagramProperties::m_nMaxStrataPerLevel,
     CDiagramProperties::kMaxStrataPerLevel},
};

// A whole number in the range of int32, with an optional sign.
bool ParseInt(const std::string& text, int32_t& value)
{
    const char* begin = text.data();
    const char* end = begin + text.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is stepped over
    // first.
    if (begin != end && *begin == '+')
        ++begin;
    auto [stop, ec] = std::from_chars(begin, end, value);
    // All three tests are needed: a lone "+" leaves nothing to read, 3000000000 sets ec as out of
    // range, and "12x" stops before the end.
    return begin != end && ec == std::errc() && stop == end;
}
}  // namespace

bool CliParseLayoutOptions(const std::vector<std::string>& args, std::size_t first, CliLayoutOptions& options,
                           std::vector<std::string>* operands, std::string& error)
{
    // Starts from the caller's values, so options not named keep them, and a repeated option ends
    // with its last value. Operands bypass this copy: those collected before an error remain in
    // the caller's list.
    CliLayoutOptions result(options);
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--reduce" || arg == "--no-reduce") {
            result.reduce = arg == "--reduce";
            continue;
        }
        if (arg == "--merge" || arg == "--no-merge") {
            result.merge = arg == "--merge";
            continue;
        }
        if (arg == "--no-phases") {
            result.phases = false;
            continue;
        }
        if (arg == "--style") {
            // A missing value becomes an empty string, which the test below rejects like any other
            // wrong word.
            const std::string style = i + 1 < args.size() ? args[i + 1] : std::string();
            if (style != "classic" && style != "compact") {
                error = "--style needs classic or compact";
                return false;
            }
            result.compact = style == "compact";
            ++i;
            continue;
        }
        const NumberOption* option = nullptr;
        for (const NumberOption& o : kNumbers)
            if (arg == o.name)
                option = &o;
        if (!option) {
            // Only a leading "--" marks an option, so "-x" counts as an operand.
            if (operands && arg.rfind("--", 0) != 0) {
                operands->push_back(arg);
                continue;
            }
            error = "unknown option " + arg;
            return false;
        }
        int32_t value = 0;
        if (i + 1 >= args.size() || !ParseInt(args[i + 1], value)) {
            error = arg + " needs a whole number";
            return false;
        }
        ++i;
        // ParseInt lets "-1" through, so a negative number gets its own message here instead of
        // "needs a whole number".
        if (value < 0) {
            error = arg + " must not be negative";
            return false;
        }
        if (value > option->max) {
            error = arg + " must be at most " + std::to_string(option->max);
            return false;
        }
        result.*(option->value) = value;
    }
    options = result;
    return true;
}

bool CliApplyLayoutOptions(const CliLayoutOptions& options, CDiagramProperties& properties, std::string& error)
{
    CDiagramProperties result(properties);
    // The condition asks whether a value was given, not whether it is nonzero: "--passes 0" does
    // write 0.
    for (const NumberOption& o : kNumbers)
        if (const std::optional<int32_t>& value = options.*(o.value))
            result.*(o.field) = *value;
    if (options.reduce)
        result.m_bReduceRelations = *options.reduce;
    if (options.merge)
        result.m_bMergeRelations = *options.merge;
    // The layout needs at least one stratum per level and heights the view can draw.
    if (result.m_nMinStrataPerLevel < 1) {
        error = "--min-per-level must be at least 1";
        return false;
    }
    // Compares the merged settings, so one option can clash with a value the diagram already had:
    // "--min-level-height 50" fails on its own if the diagram's maximum is 40.
    if (result.m_nMaxLevelHeight < result.m_nMinLevelHeight) {
        error = "--max-level-height must not be below the minimum";
        return false;
    }
    properties = result;
    return true;
}
