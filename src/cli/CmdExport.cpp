// SPDX-License-Identifier: GPL-3.0-or-later
// export: writes a diagram in any of the export formats, chosen by the output file's extension.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "CliRendering.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/HM_Export.h"
#include "platform/StringTable.h"
#include "view/CHarrisMatrixViewCore.h"

namespace {
// Turns the command line into one export run: it settles the format from the output name, opens
// the diagram, builds a view on it, zooms that view and hands document, view and measuring context
// to HM_RunExport. Argument and format mistakes end in a usage error before a document is opened;
// later failures return CLI_FAILED. The list built here serves the message for an unusable
// extension and leaves out formats that are not available.
std::string FormatList()
{
    std::string list;
    for (const HM_ExportFormat& f : HM_ExportFormats())
        if (f.IsAvailable())
            list += (list.empty() ? "" : "|") + std::string("OUT") + f.Extension();
    return list;
}

int RunExport(const std::vector<std::string>& args)
{
    std::vector<std::string> files;
    long zoom = 0;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--zoom") {
            char* end = nullptr;
            // The order of the tests matters: a missing value stops before args[i + 1] is read.
            // strtol leaves end at the x of "12x"; an empty value ends at its closing zero like a
            // good number, hence the separate test.
            if (i + 1 >= args.size() || (zoom = std::strtol(args[i + 1].c_str(), &end, 10), *end != '\0') ||
                args[i + 1].empty())
                return CliUsageError("export", "--zoom takes a whole number of zoom steps (negative: zoom out)");
            ++i;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return CliUsageError("export", "export takes a diagram and an output file");
    const std::filesystem::path target = files[1];
    CliInstallRendering();
    const HM_ExportFormat* format = HM_ExportFormatForPath(target);
    // Graphviz files are also named .gv.
    if (!format && target.extension() == ".gv")
        format = HM_ExportFormatForPath(target.parent_path() / (target.stem().string() + ".dot"));
    if (!format || !format->IsAvailable())
        return CliUsageError("export", "the output file must end in one of " + FormatList());

    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, files[0]))
        return CLI_FAILED;

    // The view measures its fonts as the desktop's screen does, at the default zoom.
    std::unique_ptr<CDrawingContext> screen = CliMeasureContext();
    CHarrisMatrixViewCore view(&doc);
    view.InitialUpdate(HM_GetApp(), *screen);
    // A step counts only if the view took it, so a huge N stops where ZoomIn first returns false.
    // At most one of the two loops runs, by the sign of N.
    for (; zoom > 0 && view.ZoomIn(*screen); --zoom) {
    }
    for (; zoom < 0 && view.ZoomOut(*screen); ++zoom) {
    }

    HM_ExportRequest request;
    request.pDoc = &doc;
    request.pView = &view;
    // Still the name as given: plan.gv is looked up as plan.dot, but the request keeps plan.gv.
    request.path = target;
    request.pReference = screen.get();
    const int before = services.m_nMessages;
    if (HM_RunExport(format->Index(), request))
        return CLI_OK;
    // Every failure has shown its message; one that did not still needs a line.
    if (services.m_nMessages == before)
        std::fprintf(stderr, "velmor-cli: %s: the diagram could not be exported\n", target.string().c_str());
    return CLI_FAILED;
}

// Must stand above the registrar: objects in one source file are initialised in order, and c_str()
// needs the finished string.
std::string g_usage = "IN.hm OUT.{lst,txt,dxf,emf,wmf,bmp,svg,pdf,png,csv,dot,gv,graphml,html} [--zoom N]";

const CliRegistrar exportCommand({"export", g_usage.c_str(),
                                  "writes a diagram as a list file, text report, DXF drawing, picture, relations table, "
                                  "Graphviz DOT or GraphML, chosen by "
                                  "the output file's extension; --zoom N zooms in (or out) N steps first",
                                  RunExport});
}  // namespace
