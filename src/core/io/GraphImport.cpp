// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a graph file into a new document: the reader chosen by the file's extension, then the
// diagram made by the graph builder.
#include "io/GraphImport.h"

#include <algorithm>
#include <cctype>

#include "document/CHarrisMatrixDoc.h"
#include "io/FileError.h"
#include "io/HM_GraphBuilder.h"
#include "io/HM_ImportEdits.h"
#include "io/IoStrings.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
std::string Extension(const std::filesystem::path& path)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}
}  // namespace

bool HM_IsGraphFile(const std::filesystem::path& path)
{
    std::string ext = Extension(path);
    return ext == ".graphml" || ext == ".gv" || ext == ".dot" || ext == ".json";
}

bool HM_ReadGraphFile(CHarrisMatrixDoc& doc, const std::filesystem::path& path, std::istream& in)
{
    std::string text;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw CFileException(CFileException::hardIO);

    IUserServices& ui = HM_GetUserServices();
    std::string fault;
    {
        HM_ImportEdits::Session session(doc);
        HM_GraphBuilder builder(doc);
        std::string ext = Extension(path);
        try {
            if (ext == ".graphml")
                HM_ReadGraphML(builder, text);
            else if (ext == ".json")
                HM_ReadCytoscape(builder, text);
            else
                HM_ReadDot(builder, text);
        } catch (const HM_GraphFormatError& e) {
            fault = e.what();
        }
        if (fault.empty()) {
            std::string().swap(text);
            ui.SetProgressPos(IUserServices::kProgressRange);
            ui.BeginProgress(IDS_PROGRESS_IMPORT_RELATIONS);
            return builder.CreateDiagram();
        }
    }
    // The reader's account of the fault below the usual failure message, once the progress
    // display is gone.
    ui.MessageBox(HM_FileErrorText(path, std::runtime_error(fault), false, 1900) + "\n" + fault, MB_OK | MB_ICONWARNING,
                  1900);
    throw CUserException();
}
