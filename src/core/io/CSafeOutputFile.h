// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files written by the program go first to a temporary file next to the target, which replaces
// the target only once everything is written: a failed or abandoned write leaves an existing
// file as it was. Where the file system allows, the temporary file has no name until the
// commit, so that not even a killed program leaves it behind; elsewhere it is a hidden file
// whose name holds the writing process's id, and a later write of the same target removes the
// ones whose process is gone.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "io/FileError.h"

class CSafeOutputFile {
public:
    CSafeOutputFile() = default;
    ~CSafeOutputFile();  // discards an open file
    CSafeOutputFile(const CSafeOutputFile&) = delete;
    CSafeOutputFile& operator=(const CSafeOutputFile&) = delete;

    // Throws CFileException when the target cannot be written.
    void Open(const std::filesystem::path& target);
    bool IsOpen() const { return m_fd >= 0; }
    // Throws CFileException (disk full, I/O error).
    void Write(const void* data, std::size_t size);
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    // Puts the written data in place of the target, keeping the target's access rights.
    void Commit();
    // Removes the temporary file; the target stays untouched.
    void Discard();

    const std::filesystem::path& GetTarget() const { return m_target; }

    // Off, every file is written under a hidden name as on file systems without unnamed files
    // (for the tests of that way on a file system that has both).
    static void AllowUnnamedFiles(bool allowed);

private:
    // A hidden name beside the target for the data of `m_fd`, registered for removal on a
    // signal; the descriptor is given that name. Throws CFileException.
    void NameTemporary(bool create);
    void ReleaseTemporary();

    int m_fd = -1;
    std::filesystem::path m_target;
    std::string m_stem;            // the start of the hidden names for this target
    std::filesystem::path m_temp;  // empty while the file has no name
    int m_nCleanupSlot = -1;       // the temporary file's entry for removal on a signal
};

// Opens the safe output file; on failure fills `error` (when given) and returns false.
bool OpenOutputFile(CSafeOutputFile& file, const std::filesystem::path& path, CFileException* error = nullptr);
// Commits or discards; a failing commit throws CFileException (the target stays as it was).
void CloseOutputFile(CSafeOutputFile& file, bool commit);

// Reads a whole file; throws CFileException.
std::vector<uint8_t> HM_ReadFile(const std::filesystem::path& path);
