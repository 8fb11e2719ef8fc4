// SPDX-License-Identifier: GPL-3.0-or-later
// check: the record check of a diagram, one line per finding on standard output, grouped by
// rule; the exit status is 1 when anything was found. A list file or a table is imported in
// memory first, as the import command does, and nothing is written.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "check/HM_CheckRule.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "platform/Codepage.h"

namespace {
// Turns the arguments into a set of disabled rules and two label lists, loads one file and prints
// the lines HM_CheckRecordLines returns for it. RunCheck finishes checking the arguments before it
// opens the file, so a wrong call ends without reading anything. Both ways of choosing rules end
// in options.disabled, the only place the choice is passed on. Labels are converted to code page
// 1252 on the way in, findings to UTF-8 on the way out.
std::string Usage()
{
    std::string names;
    for (const auto& rule : HM_RecordCheckRules())
        names += std::string(names.empty() ? "" : ",") + rule->GetName();
    return "[--rules RULE,...] [--no-RULE]... [--top LABEL,...] [--bottom LABEL,...] FILE.hm|FILE.lst|FILE.csv "
           "(rules: " + names + ")";
}
// Must stay above checkCommand and live as long as the program: the command table keeps a bare
// pointer into this string, and objects in one source file are initialized in order of definition.
const std::string g_usage = Usage();

// Empty items are dropped and blanks are kept: "a,,b," gives a and b. A missing comma is clamped
// to the end of the text, so the last item is taken and the next start, size + 1, ends the loop.
std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t to = std::min(text.find(',', from), text.size());
        if (to > from)
            items.push_back(text.substr(from, to - from));
        from = to + 1;
    }
    return items;
}

bool IsDiagramFile(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // std::tolower is undefined for negative values, hence the unsigned char parameter. Lowering
    // the case makes "SITE.HM" a diagram too.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".hm";
}

// Reads the file into `doc`: a diagram as it is, anything else through the import (which shows
// its problems on standard error and lays the diagram out, so that levels mean what they mean
// after an import).
bool ReadForCheck(CHarrisMatrixDoc& doc, const std::string& path)
{
    if (IsDiagramFile(path))
        return CliOpenDocument(doc, path);
    // Has to exist before OnNewDocument, so that messages raised during the import reach standard
    // error; it uninstalls itself on return.
    CCliConsoleServices services;
    HM_ImportMode importing(HM_GetApp(), path);
    if (doc.OnNewDocument())
        return true;
    // A count above zero means something was already reported; this line keeps a failure without
    // any message from being silent.
    if (services.m_nMessages == 0)
        std::fprintf(stderr, "velmor-cli: %s: the imported diagram could not be laid out\n", path.c_str());
    return false;
}

int RunCheck(const std::vector<std::string>& args)
{
    HM_CheckOptions options;
    std::vector<std::string> only;
    bool onlyGiven = false;
    std::string file;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool takesValue = a == "--rules" || a == "--top" || a == "--bottom";
        // Checked once for the three options with a value, which makes each args[++i] below stay
        // in range.
        if (takesValue && i + 1 >= args.size())
            return CliUsageError("check", a + " needs a value");
        if (a == "--rules") {
            // A second --rules replaces the first list, whereas repeated --top and --bottom add to
            // theirs.
            only = SplitList(args[++i]);
            onlyGiven = true;
            for (const std::string& name : only)
                if (!HM_FindCheckRule(name))
                    return CliUsageError("check", "unknown rule '" + name + "'");
        } else if (a == "--top" || a == "--bottom") {
            std::vector<std::string>& labels = a == "--top" ? options.topLabels : options.bottomLabels;
            for (const std::string& label : SplitList(args[++i]))
                labels.push_back(Cp1252FromUtf8(label));
        } else if (a.rfind("--no-", 0) == 0) {
            // Drops the five characters of "--no-". This branch must precede the general "--" one,
            // which would reject the word as unknown.
            const std::string name = a.substr(5);
            if (!HM_FindCheckRule(name))
                return CliUsageError("check", "unknown rule '" + name + "'");
            options.disabled.insert(name);
        } else if (a.rfind("--", 0) == 0) {
            return CliUsageError("check", "unknown option '" + a + "'");
        } else if (file.empty()) {
            file = a;
        } else {
            return CliUsageError("check", "check takes one file");
        }
    }
    if (file.empty())
        return CliUsageError("check", "check takes one file");
    // "--rules ," yields an empty list; without this test the step below would disable every rule
    // and the check would find nothing.
    if (onlyGiven && only.empty())
        return CliUsageError("check", "--rules needs at least one rule");
    // Disables whatever the list leaves out, on top of the --no- options, so "--rules a,b --no-b"
    // runs only a.
    if (onlyGiven)
        for (const auto& rule : HM_RecordCheckRules())
            if (std::find(only.begin(), only.end(), rule->GetName()) == only.end())
                options.disabled.insert(rule->GetName());

    CHarrisMatrixDoc doc;
    if (!ReadForCheck(doc, file))
        return CLI_FAILED;
    const std::vector<std::string> findings = HM_CheckRecordLines(doc, options);
    for (const std::string& line : findings)
        std::printf("%s\n", Utf8FromCp1252(line).c_str());
    // Findings share exit status 1 with an unreadable file; only the lines on standard output tell
    // the two apart.
    return findings.empty() ? CLI_OK : CLI_FAILED;
}

// Nothing refers to this object by name: constructing it, before main runs, is what enters the
// command in the table.
const CliRegistrar checkCommand({"check", g_usage.c_str(),
                                 "checks the record: redundant relations, isolated units, open ends, labels, "
                                 "contemporary or equal strata in sequence, the phasing; one line per finding, "
                                 "exit status 1 when anything is found",
                                 RunCheck});
}  // namespace
