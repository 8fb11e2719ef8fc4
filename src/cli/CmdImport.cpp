// import: makes a new diagram from a list file, a relations table or a graph file, as the Import command does,
// and saves it.
#include <cstdio>
#include <string>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "CliLayoutOptions.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"

namespace {
std::string g_usage = std::string("IN.lst|IN.csv|IN.tsv|IN.graphml|IN.gv|IN.dot|IN.json OUT.hm ") + kCliLayoutOptionsUsage;

int RunImport(const std::vector<std::string>& args)
{
    if (args.size() < 2)
        return CliUsageError("import", "import takes a list file, a table or a graph file and an output file");
    HM_AppContext& app = HM_GetApp();
    // The options are the new diagram's settings before anything else happens to it.
    CliLayoutOptions options;
    std::string error;
    if (!CliParseLayoutOptions(args, 2, options, nullptr, error) ||
        !CliApplyLayoutOptions(options, app.m_defaultProperties, error))
        return CliUsageError("import", error);

    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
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
