// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The layout options shared by the commands that lay a diagram out (layout, import):
//   --passes N  --placement N  --reduce | --no-reduce  --merge | --no-merge  --level-increment N
//   --min-level-height N  --max-level-height N  --min-per-level N  --max-per-level N
//   --style classic|compact (which layout runs; not a diagram setting)
//   --no-phases (lays out without keeping each phase in its band; not a diagram setting)
// Every number is a whole number from 0 to the settings sheet's limit; the settings they lead to must keep at least one
// stratum per level and a maximum level height not below the minimum.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CDiagramProperties;

// The usage text of the options, for the command table.
extern const char* const kCliLayoutOptionsUsage;

// The options given on a command line; unset members leave the setting as it is.
struct CliLayoutOptions {
    std::optional<int32_t> passes, placement, levelIncrement, minLevelHeight, maxLevelHeight, minPerLevel,
        maxPerLevel;
    std::optional<bool> reduce, merge;
    bool compact = false;
    bool phases = true;
};

// Reads args[first …]. Arguments that do not start with "--" are collected in `operands` when it
// is given and are an error otherwise. On a wrong option or value returns false with `error` set.
bool CliParseLayoutOptions(const std::vector<std::string>& args, std::size_t first, CliLayoutOptions& options,
                           std::vector<std::string>* operands, std::string& error);

// Applies the options to `properties`. When the resulting settings cannot be laid out, returns
// false with `error` set and leaves `properties` unchanged.
bool CliApplyLayoutOptions(const CliLayoutOptions& options, CDiagramProperties& properties, std::string& error);
