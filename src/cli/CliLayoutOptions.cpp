#include "CliLayoutOptions.h"

#include <charconv>
#include <cstdint>

#include "settings/CDiagramProperties.h"

const char* const kCliLayoutOptionsUsage =
    "[--passes N] [--placement N] [--reduce|--no-reduce] [--merge|--no-merge] [--level-increment N] "
    "[--min-level-height N] [--max-level-height N] [--min-per-level N] [--max-per-level N]";

namespace {
struct NumberOption {
    const char* name;
    int32_t CDiagramProperties::*field;
    int32_t low;
    int32_t high;
};

const NumberOption kNumbers[] = {
    {"--passes", &CDiagramProperties::m_nPasses, 0, 50},
    {"--placement", &CDiagramProperties::m_nHorizontalPlacement, 1, 50},
    {"--level-increment", &CDiagramProperties::m_nLevelIncrement, 0, 50},
    {"--min-level-height", &CDiagramProperties::m_nMinLevelHeight, 2, 50},
    {"--max-level-height", &CDiagramProperties::m_nMaxLevelHeight, 2, 50},
    {"--min-per-level", &CDiagramProperties::m_nMinStrataPerLevel, 1, 1000},
    {"--max-per-level", &CDiagramProperties::m_nMaxStrataPerLevel, 1, 1000},
};

bool ParseInt(const std::string& text, int32_t& value)
{
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}
}  // namespace

bool CliParseLayoutOptions(const std::vector<std::string>& args, std::size_t first, CDiagramProperties& properties,
                           std::string& error)
{
    CDiagramProperties result(properties);
    for (std::size_t i = first; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--reduce" || arg == "--no-reduce") {
            result.m_bReduceRelations = arg == "--reduce";
            continue;
        }
        if (arg == "--merge" || arg == "--no-merge") {
            result.m_bMergeRelations = arg == "--merge";
            continue;
        }
        const NumberOption* option = nullptr;
        for (const NumberOption& o : kNumbers)
            if (arg == o.name)
                option = &o;
        if (!option) {
            error = "unknown option '" + arg + "'";
            return false;
        }
        int32_t value = 0;
        if (i + 1 >= args.size() || !ParseInt(args[i + 1], value)) {
            error = arg + " needs a whole number";
            return false;
        }
        ++i;
        if (value < option->low || value > option->high) {
            error = arg + " must lie between " + std::to_string(option->low) + " and " + std::to_string(option->high);
            return false;
        }
        result.*(option->field) = value;
    }
    if (result.m_nMaxLevelHeight < result.m_nMinLevelHeight) {
        error = "the maximum level height is below the minimum";
        return false;
    }
    if (result.m_nMaxStrataPerLevel < result.m_nMinStrataPerLevel) {
        error = "the maximum number of strata per level is below the minimum";
        return false;
    }
    properties = result;
    return true;
}
