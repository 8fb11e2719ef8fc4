// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a file on disk looked like when the program last read or wrote it: enough to notice that
// another program changed or replaced it since (a rename over it gives a new inode even when the
// size and time happen to match).
#include <cstdint>
#include <filesystem>
#include <string>

struct HM_FileStamp {
    bool bExists = false;
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    uint64_t inode = 0;
    uint64_t device = 0;

    // The file's stamp now (following links); a missing or unreadable file gives bExists false.
    static HM_FileStamp Of(const std::filesystem::path& path);
    bool operator==(const HM_FileStamp&) const = default;

    // One line of text and back; a text that does not parse gives the stamp of no file.
    std::string ToText() const;
    static HM_FileStamp FromText(const std::string& text);
};
