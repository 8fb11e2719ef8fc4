// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A full disk for a program run by the tests (tests/tools/full_disk.cpp, preloaded): its writes
// into one folder fail with "no space" once `free` bytes are written there, and with
// `failSync` its fsync there fails as a file system does that could not store the data.
#include <filesystem>
#include <set>
#include <string>

#include "ShellQuote.h"

namespace fulldisk {

// The words before a command that run it on the full disk.
inline std::string Prefix(const std::filesystem::path& folder, long long free, bool failSync = false)
{
    return "env LD_PRELOAD=" + HM_ShellQuote(VELMOR_FULL_DISK) +
           " VELMOR_FULL_DISK_DIR=" + HM_ShellQuote(folder.string()) +
           " VELMOR_FULL_DISK_FREE=" + std::to_string(free) + (failSync ? " VELMOR_FULL_DISK_FSYNC=fail" : "") +
           // A sanitized build wants its runtime first, which the preloaded library is not.
           " ASAN_OPTIONS=verify_asan_link_order=0 ";
}

// The names in a folder, hidden ones too.
inline std::set<std::string> Names(const std::filesystem::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

}  // namespace fulldisk
