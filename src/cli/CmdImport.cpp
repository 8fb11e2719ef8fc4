// SPDX-License-Identifier: GPL-3.0-or-later
// import: makes a new diagram from a list file, a relations table or a graph file, as the Import command does,
// and saves it.
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "CliLayoutOptions.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"

namespace {
std::string g_usage = std::string("IN.lst|IN.csv|IN.tsv|IN.graphml|IN.gv|IN.dot|IN.json OUT.hm ") + kCliLayoutOptionsUsage;

// Why the output cannot be written, or empty: the input itself (by any of its names or links)
// would be lost, and a name that does not end in .hm would hide a diagram behind another type.
std::string OutputProblem(const std::filesystem::path& in, const std::filesystem::path& out)
{
    std::string extension = out.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    struct stat a, b;
    if (::stat(in.c_str(), &a) == 0 && ::stat(out.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return "the output file is the input file; the diagram needs a file of its own";
    if (extension != ".hm")
        return "the output file must end in .hm";
    return {};
}

int RunImport(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return CliUsageError("import", "import takes a list file, a table or a graph file and an output file");
    if (const std::string problem = OutputProblem(args[0], args[1]); !problem.empty()) {
        std::fprintf(stderr, "velmor-cli: %s: %s\n", args[1].c_str(), problem.c_str());
        return CLI_USAGE;
    }
    HM_AppContext& app = HM_GetApp();
    // The options are the new diagram's settings before anything else happens to it.
    CliLayoutOptions options;
    std::string error;
    if (!CliParseLayoutOptions(args, 2, options, nullptr, error) ||
        !CliApplyLayoutOptions(options, app.m_defaultProperties, error))
        return CliUsageError("import", error);

    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
    doc.m_bPhaseBands = options.phases ? 1 : 0;
    // A new document in import mode reads the list file, shows its problems and lays it out.
    bool created;
    {
        HM_ImportMode importing(app, args[0], options.compact);
        created = doc.OnNewDocument();
    }
    if (!created) {
        // A failed read has been reported; a failed layout says nothing by itself.
        if (services.m_nMessages == 0)
            std::fprintf(stderr, "velmor-cli: %s: the imported diagram could not be laid out\n", args[0].c_str());
        return CLI_FAILED;
    }
    return CliSaveDocument(doc, args[1]) ? CLI_OK : CLI_FAILED;
}

const CliRegistrar importCommand({"import", g_usage.c_str(),
                                  "reads a list file, a relations table (.csv, .tsv, .txt) or a graph (GraphML, DOT, Cytoscape.js JSON) into a new diagram, lays it out and writes it", RunImport});
}  // namespace
