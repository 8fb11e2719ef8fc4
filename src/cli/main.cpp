// SPDX-License-Identifier: GPL-3.0-or-later
// velmor-cli: the core without a display, for batch work and black-box tests. It reads no
// settings store and so always behaves like a first start.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CliCommand.h"
#include "app/Version.h"
#include "document/CHarrisMatrixDoc.h"
#include "document/HM_AppContext.h"
#include "io/FileError.h"
#include "layout/LayoutMemory.h"
#include "platform/Codepage.h"

std::vector<CliCommand>& CliCommands()
{
    static std::vector<CliCommand> commands;
    return commands;
}

void CliPrintUsage(std::FILE* out)
{
    std::fprintf(out, "usage: velmor-cli COMMAND ARGUMENTS...\n       velmor-cli --help\n       velmor-cli --version\n\n"
                      "commands:\n");
    for (const CliCommand& c : CliCommands())
        std::fprintf(out, "  %s %s\n      %s\n", c.name, c.arguments, c.summary);
}

int CliUsageError(const std::string& command, const std::string& message)
{
    std::fprintf(stderr, "velmor-cli: %s\n", message.c_str());
    for (const CliCommand& c : CliCommands())
        if (command == c.name) {
            std::fprintf(stderr, "usage: velmor-cli %s %s\n", c.name, c.arguments);
            return CLI_USAGE;
        }
    CliPrintUsage(stderr);
    return CLI_USAGE;
}

void CliReportFileError(const std::filesystem::path& path, const std::exception& error, bool writing)
{
    std::string cause = Utf8FromCp1252(HM_FileErrorCause(error, writing));
    if (cause.empty())
        cause = error.what();
    for (char& ch : cause)
        if (ch == '\n')
            ch = ' ';
    std::fprintf(stderr, "velmor-cli: %s: %s\n", path.string().c_str(), cause.c_str());
}

bool CliOpenDocument(CHarrisMatrixDoc& doc, const std::filesystem::path& path)
{
    try {
        return doc.OnOpenDocument(path);
    } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "velmor-cli: %s: not enough memory to read the diagram\n", path.string().c_str());
        return false;
    } catch (const std::exception& e) {
        CliReportFileError(path, e, false);
        return false;
    }
}

bool CliSaveDocument(CHarrisMatrixDoc& doc, const std::filesystem::path& path)
{
    try {
        return doc.OnSaveDocument(path);
    } catch (const std::exception& e) {
        CliReportFileError(path, e, true);
        return false;
    }
}

// What the command printed must have reached its destination: a full disk or a closed pipe on
// standard output fails the command instead of passing a partial result as a whole one.
int CliFinishOutput(int status)
{
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout);
    if (!failed || status != CLI_OK)
        return status;
    const int err = errno;
    std::string cause = Utf8FromCp1252(HM_FileErrorCause(CFileException::FromErrno(err, "stdout"), true));
    if (cause.empty())
        cause = std::strerror(err);
    for (char& ch : cause)
        if (ch == '\n')
            ch = ' ';
    std::fprintf(stderr, "velmor-cli: standard output: %s\n", cause.c_str());
    return CLI_FAILED;
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return CliUsageError("", "no command given");
    if (args[0] == "--version" || args[0] == "-V") {
        std::printf("velmor-cli %s\n", HM_VersionText().c_str());
        return CliFinishOutput(CLI_OK);
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        CliPrintUsage(stdout);
        return CliFinishOutput(CLI_OK);
    }
    // The defaults of a first start: the diagram settings an empty settings store gives.
    HM_GetApp().m_defaultProperties.LoadFromRegistry("Diagram settings");
    for (const CliCommand& c : CliCommands()) {
        if (args[0] != c.name)
            continue;
        std::vector<std::string> rest(args.begin() + 1, args.end());
        if (!rest.empty() && (rest[0] == "--help" || rest[0] == "-h")) {
            std::printf("usage: velmor-cli %s %s\n  %s\n", c.name, c.arguments, c.summary);
            return CLI_OK;
        }
        // Running out of memory anywhere is one clear line, not an abort; nothing has been
        // written, since every file is written only when complete.
        try {
            return CliFinishOutput(c.run(rest));
        } catch (const HM_LayoutTooLarge& e) {
            std::fprintf(stderr, "velmor-cli: %s\n", e.what());
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "velmor-cli: not enough memory for this %s\n",
                         args[0] == "layout" || args[0] == "import" ? "layout" : "command");
        }
        return CLI_FAILED;
    }
    return CliUsageError("", "unknown command '" + args[0] + "'");
}
