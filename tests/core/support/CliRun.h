// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Runs velmor-cli as a user would and collects its exit status and standard error.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "ShellQuote.h"

namespace listtest {

struct CliResult {
    int status = -1;
    std::string err;
};

inline std::string Quote(const std::string& s) { return HM_ShellQuote(s); }

// `prefix` runs before the program in the same shell (a limit); without `quietOutput` the
// arguments choose where standard output goes.
inline CliResult RunCli(const std::string& arguments, const std::filesystem::path& dir, const std::string& prefix = "",
                        bool quietOutput = true)
{
    std::filesystem::path errFile = dir / "stderr.txt";
    std::string command = prefix + Quote(VELMOR_CLI) + " " + arguments + " 2>" + Quote(errFile.string()) +
                          (quietOutput ? " >/dev/null" : "");
    int raw = std::system(command.c_str());
    CliResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile, std::ios::binary);
    r.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

inline std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A private folder below the system's temporary folder, removed with its content.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
        : m_path(std::filesystem::temp_directory_path() / ("velmor_" + tag + "_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir() { std::filesystem::remove_all(m_path); }
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

}  // namespace listtest
