// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command table of velmor-cli. Each command lives in its own file and registers itself with
// a static CliRegistrar; main() only dispatches.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

class CHarrisMatrixDoc;

struct CliCommand {
    const char* name;
    const char* arguments;  // shown after the name in the usage, e.g. "IN.hm OUT.hm"
    const char* summary;
    // Runs with the arguments after the command name; returns the exit code.
    int (*run)(const std::vector<std::string>& args);
};

std::vector<CliCommand>& CliCommands();

struct CliRegistrar {
    explicit CliRegistrar(const CliCommand& command) { CliCommands().push_back(command); }
};

// Exit codes: 0 success, 1 a file could not be read or written, 2 a wrong call.
enum { CLI_OK = 0, CLI_FAILED = 1, CLI_USAGE = 2 };

// Prints the usage of every command to the given stream.
void CliPrintUsage(std::FILE* out);
// Reports a wrong call of `command` on stderr and returns CLI_USAGE.
int CliUsageError(const std::string& command, const std::string& message);

// Reads a diagram (current or legacy layout). On failure prints one line naming the file and the
// cause on stderr and returns false; the document is then empty.
bool CliOpenDocument(CHarrisMatrixDoc& doc, const std::filesystem::path& path);
// Writes the current layout through the safe output file; on failure prints one line and
// returns false, leaving an existing file as it was.
bool CliSaveDocument(CHarrisMatrixDoc& doc, const std::filesystem::path& path);
// Prints "velmor-cli: FILE: cause" for an error caught while reading or writing `path`.
void CliReportFileError(const std::filesystem::path& path, const std::exception& error, bool writing);

// Sum of the crossings between every two adjacent levels.
uint64_t CliTotalCrossings(CHarrisMatrixDoc& doc);
