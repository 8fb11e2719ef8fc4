// SPDX-License-Identifier: GPL-3.0-or-later
// layout: runs Generate on a diagram with its own settings, changed by the options, and saves.
#include <cstdint>
#include <cstdio>
#include <string>

#include "CliCommand.h"
#include "CliLayoutOptions.h"
#include "document/CHarrisMatrixDoc.h"

// Lays a diagram out again and saves it under a second name: the options are parsed, the input is
// opened, its settings are overridden and one of two Generate variants runs before saving. The
// crossing total defined here is also what the info command reports; it adds up the count for each
// pair of neighbouring levels.
uint64_t CliTotalCrossings(CHarrisMatrixDoc& doc)
{
    uint64_t total = 0;
    // Four levels have three gaps, 0 to 2; with one level or none the total is 0.
    for (int32_t i = 0; i + 1 < doc.m_nLevels; ++i)
        total += doc.CountCrossings(i);
    return total;
}

namespace {
std::string g_usage = std::string("IN.hm OUT.hm ") + kCliLayoutOptionsUsage;

int RunLayout(const std::vector<std::string>& args)
{
    CliLayoutOptions options;
    std::vector<std::string> files;
    std::string error;
    if (!CliParseLayoutOptions(args, 0, options, &files, error))
        return CliUsageError("layout", error);
    if (files.size() != 2)
        return CliUsageError("layout", "layout takes an input and an output file");
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, files[0]))
        return CLI_FAILED;
    // Only possible after opening, since the options change the settings that came with the
    // diagram.
    if (!CliApplyLayoutOptions(options, doc.m_properties, error))
        return CliUsageError("layout", error);
    doc.m_bPhaseBands = options.phases ? 1 : 0;
    std::string reason;
    if (!(options.compact ? doc.GenerateCompactDrawing(&reason) : doc.GenerateDrawingOrRestore(&reason))) {
        std::fprintf(stderr, "velmor-cli: %s\n", reason.c_str());
        return CLI_FAILED;
    }
    return CliSaveDocument(doc, files[1]) ? CLI_OK : CLI_FAILED;
}

const CliRegistrar layoutCommand({"layout", g_usage.c_str(),
                                  "lays the diagram out with its settings, changed by the options, and writes it",
                                  RunLayout});
}  // namespace
