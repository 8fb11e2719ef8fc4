#pragma once
// The layout options shared by the commands that lay a diagram out (layout, import):
//   --passes N (0-50)  --placement N (1-50)  --reduce | --no-reduce  --merge | --no-merge
//   --level-increment N (0-50)  --min-level-height N (2-50)  --max-level-height N (min-50)
//   --min-per-level N (1-1000)  --max-per-level N (min-1000)
// with the ranges of the diagram settings sheet.
#include <string>
#include <vector>

class CDiagramProperties;

// The usage text of the options, for the command table.
extern const char* const kCliLayoutOptionsUsage;

// Applies args[first …] to `properties`. On a wrong option or value returns false with `error`
// set and leaves `properties` unchanged.
bool CliParseLayoutOptions(const std::vector<std::string>& args, std::size_t first, CDiagramProperties& properties,
                           std::string& error);
