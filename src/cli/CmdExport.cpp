// export: writes a diagram as a list file or as a text report.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "CliCommand.h"
#include "CliConsoleServices.h"
#include "CliInterchange.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/FileError.h"
#include "io/HM_SafeOutputStream.h"

namespace {
int RunExport(const std::vector<std::string>& args)
{
    if (args.size() != 2)
        return CliUsageError("export", "export takes a diagram and an output file");
    std::filesystem::path target = args[1];
    std::string ext = target.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext != ".lst" && ext != ".txt" && !CliIsInterchangeExtension(ext))
        return CliUsageError("export", "the output file must end in .lst (list file), .txt (text report), "
                                       ".csv (relations table), .dot or .gv (Graphviz) or .graphml");

    CCliConsoleServices services;
    CHarrisMatrixDoc doc;
    if (!CliOpenDocument(doc, args[0]))
        return CLI_FAILED;

    HM_AppContext& app = HM_GetApp();
    app.m_bExporting = true;
    CSafeOutputFile file;
    CFileException openError(CFileException::none);
    bool ok = OpenOutputFile(file, target, &openError);
    if (!ok) {
        ReportFileError(target, openError, true, 2003);
    } else {
        try {
            HM_SafeOutputStream out(file);
            if (CliIsInterchangeExtension(ext))
                CliWriteInterchange(doc, ext, out);
            else if (ext == ".lst")
                doc.WriteListFile(out);
            else
                doc.WriteTextReport(out);
            out.Flush();
            CloseOutputFile(file, true);
        } catch (const std::exception& e) {
            // The temporary file goes; an existing target stays as it was.
            CloseOutputFile(file, false);
            ReportFileError(target, e, true, 2003);
            ok = false;
        }
    }
    app.m_bExporting = false;
    return ok ? CLI_OK : CLI_FAILED;
}

const CliRegistrar exportCommand({"export", "IN.hm OUT.lst|OUT.txt|OUT.csv|OUT.dot|OUT.gv|OUT.graphml",
                                  "writes a diagram as a list file (.lst), a text report (.txt), a relations "
                                  "table (.csv), Graphviz DOT (.dot, .gv) or GraphML (.graphml)", RunExport});
}  // namespace
