// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Errors of the file layer, and the one message with which every file and archive failure is
// shown to the user.
#include <exception>
#include <filesystem>
#include <string>

class CFileException : public std::exception {
public:
    enum Cause {
        none = 0,
        generic,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };
    CFileException(Cause cause, std::string fileName = std::string(), int osError = 0)
        : m_cause(cause), m_strFileName(std::move(fileName)), m_lOsError(osError)
    {
    }
    const char* what() const noexcept override;
    // The cause that a system error number stands for.
    static Cause CauseFromErrno(int err);
    static CFileException FromErrno(int err, const std::filesystem::path& path);

    Cause m_cause;
    std::string m_strFileName;
    int m_lOsError;
};

// An abort whose reason has already been shown: reported with nothing.
class CUserException : public std::exception {
public:
    const char* what() const noexcept override { return "operation abandoned"; }
};

// Bytes opened as a diagram that are no diagram at all (an empty file, a text): said so rather
// than reported as a damaged diagram.
class CNotDiagramException : public std::exception {
public:
    const char* what() const noexcept override { return "not a diagram"; }
};

// The cause text of an error (string 2100–2111), or empty when the error has no known cause.
std::string HM_FileErrorCause(const std::exception& error, bool writing);
// The full report text: message `messageId` with %1 = the path (at most 259 characters), then a
// line feed and the cause text when there is one. Empty for a quiet abort.
std::string HM_FileErrorText(const std::filesystem::path& path, const std::exception& error, bool writing,
                             unsigned messageId);
// Shows the report as a warning whose help context is the message id.
void ReportFileError(const std::filesystem::path& path, const std::exception& error, bool writing,
                     unsigned messageId);
