// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a spreadsheet table of stratigraphic relations into a new document.
#include <algorithm>
#include <cctype>
#include <istream>
#include <iterator>
#include <sstream>

#include "document/CHarrisMatrixDoc.h"
#include "io/FileError.h"
#include "io/HM_TableImport.h"
#include "io/HM_TableReader.h"
#include "io/IoStrings.h"
#include "io/TableImport.h"
#include "platform/Archive.h"
#include "platform/UserServices.h"

HM_TextKind HM_KindOfTextFile(const std::filesystem::path& path, std::istream& in)
{
    // The final extension decides: "x.lst.csv" is a table whatever else the path holds. A .txt
    // file is a table when its first line has a separator and it is not a list file. Only then
    // does a path that holds ".lst" make a list file.
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".csv" || ext == ".tsv")
        return HM_TextKind::table;
    if (ext != ".txt")
        return HM_TextKind::unknown;
    // The start of the file is enough, also in UTF-16 ("Unicode text" of spreadsheets), whose line
    // ends and separators are told only after decoding.
    auto start = in.tellg();
    std::string head(1 << 16, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    in.seekg(start);
    HM_TableReader::DecodeUtf16(head);
    // A list file under another name stays for the list-file rule, which refuses it: its heading
    // or its "below:" lines hold commas too.
    if (head.find("Stratigraphic Dataset") != std::string::npos || head.find("below:") != std::string::npos)
        return HM_TextKind::unknown;
    std::size_t b = head.find_first_not_of(" \r\n", head.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0);
    if (b == std::string::npos)
        return HM_TextKind::unknown;
    std::size_t e = head.find_first_of("\r\n", b);
    std::string_view line = std::string_view(head).substr(b, e == std::string::npos ? std::string::npos : e - b);
    return line.find_first_of("\t,;") != std::string_view::npos ? HM_TextKind::table : HM_TextKind::unknown;
}

bool HM_ReadTableFile(CHarrisMatrixDoc& doc, std::istream& in)
{
    // The whole text at once: a quoted field may span lines, and the separator and the encoding
    // are told from the text before the first row is read.
    std::string text;
    char chunk[1 << 16];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        throw CFileException(CFileException::hardIO);
    // Before the test for NULs, which UTF-16 is full of.
    HM_TableReader::DecodeUtf16(text);
    HM_TableReader reader(text);
    if (reader.LooksBinary())
        throw CArchiveException(CArchiveException::badClass);

    IUserServices& ui = HM_GetUserServices();
    HM_ImportEdits::Session session(doc);

    HM_TableImport import(doc);
    import.ReadRows(reader, text.size());
    std::string().swap(text);
    ui.BeginProgress(IDS_PROGRESS_IMPORT_RELATIONS);
    bool made = import.CreateDiagram();
    import.PublishProblems();
    return made;
}
