// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recovery copies of modified diagrams, kept in the user's data folder so that a crash loses
// at most the edits of the last interval.
//
// Each running program is one session: a lock file "<session>.lock" that it holds with flock()
// for as long as it runs (the kernel lets go of it when the process dies, also by SIGKILL), and
// its copies "<session>-<slot>.hm", each with a "<session>-<slot>.info" naming the original file
// and title. A session whose lock nobody holds ended without closing: the next start claims it
// (takes its lock, so that a second program started at the same time does not offer the same
// copies) and offers its copies. A clean close removes the session's files.
//
// Write and Remove may run on a writer thread while the other calls run on the caller's; they
// touch only this session's files.
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "io/HM_FileStamp.h"

// What a copy says about the diagram it keeps.
struct HM_RecoveryInfo {
    std::filesystem::path original;  // the file it was opened from or saved to; empty when untitled
    std::string title;               // as the window showed it (Windows-1252)
    HM_FileStamp originalStamp;      // the original file as last read or written by the program

    // A few "key=value" lines; a text that is not one gives false.
    std::string ToText() const;
    static bool FromText(const std::string& text, HM_RecoveryInfo& info);
};

// One copy left by a session that did not close.
struct HM_RecoveredDiagram {
    std::string session;
    int slot = 0;
    std::filesystem::path file;  // the .hm copy
    HM_RecoveryInfo info;
    std::time_t written = 0;  // when the copy was last written
};

class HM_RecoveryStore {
public:
    // $XDG_DATA_HOME/Velmor/recovery, or ~/.local/share/Velmor/recovery without it.
    static std::filesystem::path DefaultFolder();

    explicit HM_RecoveryStore(std::filesystem::path folder);
    ~HM_RecoveryStore();  // Close()
    HM_RecoveryStore(const HM_RecoveryStore&) = delete;
    HM_RecoveryStore& operator=(const HM_RecoveryStore&) = delete;

    // Makes the folder (private to the user) and this session's lock. False, with the reason in
    // `error`, when that is not possible: the program then runs without recovery copies.
    bool Open(std::string* error = nullptr);
    bool IsOpen() const { return m_nLockFd >= 0; }
    const std::filesystem::path& Folder() const { return m_folder; }
    const std::string& Session() const { return m_strSession; }

    // ---- this session's copies ----
    std::filesystem::path FileOf(int slot) const;
    // Writes the copy and its info through the safe output file; throws CFileException.
    void Write(int slot, const std::vector<uint8_t>& bytes, const HM_RecoveryInfo& info);
    void Remove(int slot);
    // Removes every file of this session and its lock.
    void Close();

    // ---- copies of sessions that ended without closing ----
    // Claims every such session and lists its copies, oldest session first. A session without
    // copies is removed at once.
    std::vector<HM_RecoveredDiagram> ClaimOrphans();
    // Takes a claimed copy into this session under `slot` (the diagram now lives here); false
    // when it cannot be moved, the copy then stays where it was.
    bool Adopt(const HM_RecoveredDiagram& copy, int slot);
    // Deletes a claimed copy.
    void Discard(const HM_RecoveredDiagram& copy);
    // Lets go of the claimed sessions: one with no copies left is removed, the others stay for a
    // later start.
    void ReleaseClaims();

private:
    std::filesystem::path InfoOf(const std::string& session, int slot) const;
    std::filesystem::path LockOf(const std::string& session) const;
    // Removes a claimed session whose copies are all gone.
    void Settle(const std::string& session, bool release);

    std::filesystem::path m_folder;
    std::string m_strSession;
    int m_nLockFd = -1;
    std::map<std::string, int> m_claims;  // claimed session → its lock, held
};
