// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/FileError.h"

#include <cerrno>

#include "platform/Archive.h"
#include "platform/Codepage.h"
#include "platform/StringTable.h"
#include "platform/UserServices.h"

namespace {
// Turns file and archive exceptions into the warning shown to the user. A system error number is
// first reduced to a cause, the cause selects a string id, and that text goes below the main
// message naming the path. An id of 0 means there is no cause text, and a CUserException
// suppresses the whole report. This limit caps the path within the message.
constexpr std::size_t kMaxPathInMessage = 259;

unsigned ArchiveCauseText(CArchiveException::Cause cause)
{
    switch (cause) {
    case CArchiveException::generic:
        return 2100;
    case CArchiveException::readOnly:
        return 2102;
    case CArchiveException::endOfFile:
        return 2104;
    case CArchiveException::writeOnly:
        return 2103;
    case CArchiveException::badIndex:
    case CArchiveException::badClass:
    case CArchiveException::badSchema:
        return 2101;
    default:
        return 0;
    }
}

unsigned FileCauseText(const CFileException& error, bool writing)
{
    // A folder is refused as access denied, but neither "read-only" nor "opened by someone
    // else" tells the user what is wrong with the name.
    if (error.m_lOsError == EISDIR)
        return 2110;
    switch (error.m_cause) {
    case CFileException::generic:
    case CFileException::tooManyOpenFiles:
    case CFileException::invalidFile:
    case CFileException::directoryFull:
    case CFileException::badSeek:
    case CFileException::hardIO:
        return 2105;
    case CFileException::fileNotFound:
    case CFileException::badPath:
        return 2106;
    case CFileException::accessDenied:
        // The same cause reads differently by direction, so callers must pass the operation that
        // failed in `writing`.
        return writing ? 2109 : 2108;
    case CFileException::diskFull:
        return 2107;
    default:
        // Causes without a text, such as sharingViolation or endOfFile, leave the report with its
        // main message only.
        return 0;
    }
}
}  // namespace

const char* CFileException::what() const noexcept
{
    switch (m_cause) {
    case fileNotFound:
        return "file not found";
    case badPath:
        return "bad path";
    case accessDenied:
        return "access denied";
    case diskFull:
        return "disk full";
    case endOfFile:
        return "end of file";
    default:
        return "file error";
    }
}

// Many error numbers share one cause, so the result alone cannot tell a folder (EISDIR) from a
// refused permission (EACCES).
CFileException::Cause CFileException::CauseFromErrno(int err)
{
    switch (err) {
    case 0:
        return none;
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
    case EINVAL:
        return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case EMFILE:
    case ENFILE:
        return tooManyOpenFiles;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        // A used-up quota and a file over the size limit count as a full disk too.
        return diskFull;
    case EIO:
        return hardIO;
    case EBUSY:
    case ETXTBSY:
        return sharingViolation;
    case ESPIPE:
        return badSeek;
    default:
        return generic;
    }
}

CFileException CFileException::FromErrno(int err, const std::filesystem::path& path)
{
    // The raw number is kept beside the cause because FileCauseText needs it to recognise a
    // folder.
    return CFileException(CauseFromErrno(err), path.string(), err);
}

std::string HM_FileErrorCause(const std::exception& error, bool writing)
{
    unsigned id = 0;
    // The exception's dynamic type decides which cause table applies; any other type keeps id 0
    // and yields an empty string.
    if (auto* a = dynamic_cast<const CArchiveException*>(&error))
        id = ArchiveCauseText(a->m_cause);
    else if (auto* f = dynamic_cast<const CFileException*>(&error))
        id = FileCauseText(*f, writing);
    else if (dynamic_cast<const CNotDiagramException*>(&error))
        id = 2111;
    return id ? HM_LoadString(id) : std::string();
}

std::string HM_FileErrorText(const std::filesystem::path& path, const std::exception& error, bool writing,
                             unsigned messageId)
{
    if (dynamic_cast<const CUserException*>(&error))
        return std::string();
    // Converted before it is cut: in the single-byte code page the limit counts characters, and
    // the cut cannot split a UTF-8 sequence.
    std::string shown = Cp1252FromUtf8(path.string()).substr(0, kMaxPathInMessage);
    std::string text = HM_FormatMessage(messageId, {shown});
    std::string cause = HM_FileErrorCause(error, writing);
    if (!cause.empty())
        text += "\n" + cause;
    return text;
}

void ReportFileError(const std::filesystem::path& path, const std::exception& error, bool writing,
                     unsigned messageId)
{
    // Tested here as well, because the empty text returned for a quiet abort would otherwise still
    // open a message box.
    if (dynamic_cast<const CUserException*>(&error))
        return;
    HM_GetUserServices().MessageBox(HM_FileErrorText(path, error, writing, messageId), MB_OK | MB_ICONWARNING,
                                    messageId);
}
