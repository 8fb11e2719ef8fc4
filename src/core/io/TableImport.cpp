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
#include "io/TableImport.h"
#include "platform/Archive.h"
#include "platform/UserServices.h"

bool HM_IsTableFile(const std::filesystem::path& path, std::istream& in)
{
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".csv" || ext == ".tsv")
        return true;
    if (ext != ".txt")
        return false;
    // A text file is a table only when its first line is tab-separated: a list file or a text
    // report under that name is still refused as before. The start of the file is enough, read
    // after decoding, since a spreadsheet's "Unicode text" is UTF-16.
    auto start = in.tellg();
    std::string text(1 << 16, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    in.clear();
    in.seekg(start);
    HM_TableReader::DecodeUtf16(text);
    std::istringstream lines(text.substr(text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0));
    std::string line;
    while (std::getline(lines, line) && line.find_first_not_of(" \r") == std::string::npos) {
    }
    return line.find('\t') != std::string::npos;
}

void HM_ReadTableFile(CHarrisMatrixDoc& doc, std::istream& in)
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
    ui.BeginProgress(154);
    import.CreateDiagram();
    import.PublishProblems();
}
