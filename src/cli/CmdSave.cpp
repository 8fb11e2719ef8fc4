// SPDX-License-Identifier: GPL-3.0-or-later
// save and new: write diagrams in the current layout.
#include "CliCommand.h"
#include "document/CHarrisMatrixDoc.h"

namespace {
// Two small commands that share the same last step, CliSaveDocument: one reads a diagram and
// writes it again without a new layout run, the other starts from a fresh document.
int RunSave(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return CliUsageError("save", "save takes an input and an output file");
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, args[0]))
        return CLI_FAILED;
    return CliSaveDocument(doc, args[1]) ? CLI_OK : CLI_FAILED;
}

int RunNew(const std::vector<std::string>& args)
{
    if (args.size() != 1)
        return CliUsageError("new", "new takes one output file");
    CHarrisMatrixDoc doc;
    // Run outside import mode, so no list file is read. Unlike a failed save, a failure here gets
    // its line from this function.
    if (!doc.OnNewDocument()) {
        std::fprintf(stderr, "velmor-cli: cannot create a new diagram\n");
        return CLI_FAILED;
    }
    return CliSaveDocument(doc, args[0]) ? CLI_OK : CLI_FAILED;
}

const CliRegistrar saveCommand({"save", "IN.hm OUT.hm",
                                "reads a diagram (current or legacy layout) and writes it in the current layout",
                                RunSave});
const CliRegistrar newCommand({"new", "OUT.hm", "writes a new empty diagram with the first-start defaults", RunNew});
}  // namespace
