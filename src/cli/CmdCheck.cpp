// SPDX-License-Identifier: GPL-3.0-or-later
// check: the record check of a diagram, one line per finding on standard output; the exit
// status is 1 when anything was found.
#include <cstdio>

#include "CliCommand.h"
#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "platform/Codepage.h"

namespace {
int RunCheck(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return CliUsageError("check", "check takes one diagram file");
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, args[0]))
        return CLI_FAILED;
    const std::vector<std::string> findings = HM_CheckRecord(doc);
    for (const std::string& line : findings)
        std::printf("%s\n", Utf8FromCp1252(line).c_str());
    return findings.empty() ? CLI_OK : CLI_FAILED;
}

const CliRegistrar checkCommand({"check", "FILE.hm",
                                 "checks the record: relations and groups against the phasing, phases without a "
                                 "stratum; one line per finding, exit status 1 when anything is found",
                                 RunCheck});
}  // namespace
