// SPDX-License-Identifier: GPL-3.0-or-later
// The document's import commands: a list file or a relations table read into a new diagram,
// told apart by the file name and content. A file from which no unit is read imports nothing
// and fails.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fstream>

#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "document/HM_Error.h"
#include "io/FileError.h"
#include "io/GraphImport.h"
#include "io/HM_LineReader.h"
#include "io/HM_ListImport.h"
#include "io/IoStrings.h"
#include "io/TableImport.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// Message boxes quote a path with at most this many characters.
constexpr std::size_t kMaxPathText = 259;

uint64_t StreamLength(std::istream& in)
{
    auto start = in.tellg();
    if (start == std::streampos(-1))
        return 0;
    in.seekg(0, std::ios::end);
    auto end = in.tellg();
    in.seekg(start);
    if (end == std::streampos(-1) || end < start)
        return 0;
    return static_cast<uint64_t>(end - start);
}

// The extension that marks a list file, taken from the file filter ("*.lst" without its star).
std::string ListExtension()
{
    std::string pattern = HM_LoadString(IDS_LIST_PATTERN);
    std::string ext = pattern.empty() ? std::string() : pattern.substr(1);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}
}  // namespace

std::string HM_ImportSummary(const CHarrisMatrixDoc& doc)
{
    std::size_t strata = 0;
    for (const HMCObject* node : doc.m_nodeList)
        if (auto* set = dynamic_cast<const HMCComposite*>(node))
            strata += set->m_memberLabels.size();
        else if (dynamic_cast<const HMCStratum*>(node))
            ++strata;
    std::size_t problems = 0;
    // The steps of a cycle, indented below its line, are part of that one problem.
    if (doc.m_pError && doc.m_pError->m_nCode == HM_ERR_PROBLEMS && doc.m_pError->m_pLines)
        problems = static_cast<std::size_t>(std::count_if(doc.m_pError->m_pLines->begin(), doc.m_pError->m_pLines->end(),
                                                          [](const std::string& line) { return line.rfind("  ", 0) != 0; }));
    return HM_FormatMessage(IDS_IMPORT_SUMMARY, {std::to_string(strata), std::to_string(doc.m_relationList.GetCount()),
                                   std::to_string(problems)});
}

void CHarrisMatrixDoc::ReadListFile(std::istream& in)
{
    IUserServices& ui = HM_GetUserServices();
    HM_ImportEdits::Session session(*this);

    HM_ListImport import(*this);
    uint64_t length = StreamLength(in);
    HM_LineReader reader(in, length);
    import.ReadLines(reader, length);
    ui.BeginProgress(IDS_PROGRESS_IMPORT_RELATIONS);
    import.CreateRelationsAndGroups();
    import.PublishProblems();
}

bool CHarrisMatrixDoc::ImportDiagram(const std::filesystem::path& path)
{
    CWaitCursor wait;
    std::ifstream file;
    errno = 0;
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        errno = EISDIR;
    else
        file.open(path, std::ios::binary);
    if (!file.is_open()) {
        ReportFileError(path, CFileException::FromErrno(errno ? errno : ENOENT, path), false, 1900);
        return false;
    }
    bool modified = IsModified();
    SetModifiedFlag(true);
    bool made = false, explained = false;
    try {
        // An empty graph file is refused by its reader, not taken for an empty diagram.
        if (HM_IsGraphFile(path)) {
            made = HM_ReadGraphFile(*this, path, file);
            explained = true;
        } else if (StreamLength(file) > 0) {
            HM_TextKind kind = HM_KindOfTextFile(path, file);
            if (kind == HM_TextKind::unknown) {
                std::string lower = path.string();
                std::transform(lower.begin(), lower.end(), lower.begin(),
                               [](unsigned char c) { return std::tolower(c); });
                std::size_t at = lower.find(ListExtension());
                if (at != std::string::npos && at != 0)
                    kind = HM_TextKind::list;
            }
            if (kind == HM_TextKind::table) {
                made = HM_ReadTableFile(*this, file);
                explained = true;
            } else if (kind == HM_TextKind::list) {
                ReadListFile(file);
                made = m_nodeList.GetCount() > 0;
            } else {
                std::string shown = Cp1252FromUtf8(path.string()).substr(0, kMaxPathText);
                std::string text = HM_FormatMessage(IDS_IMPORT_FAILED, {shown});
                HM_GetUserServices().MessageBox(text + "\n" + HM_LoadString(IDS_IMPORT_UNKNOWN_FORMAT), MB_OK | MB_ICONWARNING, 1900);
                throw CUserException();
            }
        }
    } catch (const std::exception& e) {
        file.close();
        DeleteContents();
        SetModifiedFlag(modified);
        ReportFileError(path, e, false, 1900);
        return false;
    }
    if (!made) {
        // Nothing imported is a failure, not an empty diagram: the problems say why.
        file.close();
        // The table import names its own cause; a list file or an empty file gets the line here.
        if (!explained) {
            if (!m_pError || !m_pError->m_pLines) {
                auto* error = new HM_Error(HM_ERR_PROBLEMS, 40013);
                error->m_pLines = new std::vector<std::string>();
                SetError(error);
            }
            m_pError->m_pLines->push_back(HM_LoadString(IDS_IMPORT_NO_UNIT));
        }
        ReportError(true);
        DeleteContents();
        SetModifiedFlag(modified);
        return false;
    }
    file.close();
    SetModifiedFlag(modified);
    // A table or graph without a title of its own is named after its file.
    if (GetTitle().empty())
        SetTitle(Cp1252FromUtf8(path.stem().string()));
    HM_GetApp().m_strImportSummary = HM_ImportSummary(*this);
    return true;
}
