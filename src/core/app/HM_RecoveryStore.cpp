// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/HM_RecoveryStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <sstream>

#include "io/CSafeOutputFile.h"

namespace fs = std::filesystem;

namespace {
// FromText compares the first line with this exactly. With a different text here, info files
// already on disk count as unreadable and their copies are offered under their file names.
const char* const kInfoHeader = "Velmor recovery 1";

// Values are one line each: backslashes and line ends are escaped.
std::string Escape(const std::string& value)
{
    // Escaping the backslash itself keeps a name that really contains a backslash followed by "n"
    // apart from one with a line end. "=" needs no escape, since FromText splits at the first one
    // only.
    std::string out;
    for (char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

std::string Unescape(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A single backslash at the very end has nothing to escape and is kept as it is.
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        // Any character other than "n" and "r" stands for itself, which also turns a doubled
        // backslash back into one.
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// Accepts the characters of the ids Open makes: a decimal process id, a dash and hexadecimal
// digits. A dot is refused, so the hidden temporary files do not pass as copies.
bool IsSessionId(const std::string& id)
{
    if (id.empty())
        return false;
    for (char c : id)
        if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == '-'))
            return false;
    return true;
}

// "<session>-<slot>.hm" or ".info": the session and slot, false for any other name.
bool ParseCopyName(const std::string& name, std::string& session, int& slot, std::string& ext)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return false;
    // The out parameters may already be changed when a later test fails; callers may use them only
    // after true.
    ext = name.substr(dot);
    if (ext != ".hm" && ext != ".info")
        return false;
    const std::string stem = name.substr(0, dot);
    // The session id contains a dash itself, so the slot starts after the last one:
    // "1234-0a1b2c3d-2.hm" is session "1234-0a1b2c3d", slot 2.
    const std::size_t dash = stem.rfind('-');
    // Requires one to nine digits for the slot, so the atoi below cannot overflow an int.
    if (dash == std::string::npos || dash + 1 == stem.size() || dash + 10 < stem.size())
        return false;
    for (std::size_t i = dash + 1; i < stem.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(stem[i])))
            return false;
    session = stem.substr(0, dash);
    slot = std::atoi(stem.c_str() + dash + 1);
    return IsSessionId(session);
}

// A missing or unreadable file gives an empty text, which FromText refuses because the header line
// is missing.
std::string ReadText(const fs::path& path)
{
    try {
        std::vector<uint8_t> bytes = HM_ReadFile(path);
        return std::string(bytes.begin(), bytes.end());
    } catch (const std::exception&) {
        return std::string();
    }
}

// Errors from the output file pass through to the caller: Write hands them on, Adopt catches them.
void WriteWhole(const fs::path& path, const void* data, std::size_t size)
{
    CSafeOutputFile file;
    file.Open(path);
    file.Write(data, size);
    file.Commit();
}

// A file that cannot be examined gets time 0 and so sorts as the oldest.
std::time_t WrittenAt(const fs::path& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mtime : 0;
}

// Closing the lock lets go of it; unlinking first removes it while still held.
void DropLock(int fd, const fs::path& path, bool remove)
{
    // With the close first, another program could take the lock in between and then have its lock
    // file deleted.
    if (remove)
        ::unlink(path.c_str());
    ::close(fd);
}
}  // namespace

// ---- info ----

std::string HM_RecoveryInfo::ToText() const
{
    std::string text = std::string(kInfoHeader) + "\n";
    text += "original=" + Escape(original.string()) + "\n";
    text += "title=" + Escape(title) + "\n";
    text += "stamp=" + originalStamp.ToText() + "\n";
    return text;
}

bool HM_RecoveryInfo::FromText(const std::string& text, HM_RecoveryInfo& info)
{
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kInfoHeader)
        return false;
    // Reads into a local, so `info` is untouched when the header does not match. Unknown keys and
    // lines without "=" are skipped, and a missing key leaves its field at the default.
    HM_RecoveryInfo read;
    while (std::getline(in, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const std::string value = Unescape(line.substr(eq + 1));
        if (key == "original")
            read.original = value;
        else if (key == "title")
            read.title = value;
        else if (key == "stamp")
            read.originalStamp = HM_FileStamp::FromText(value);
    }
    info = std::move(read);
    return true;
}

// ---- the store ----

fs::path HM_RecoveryStore::DefaultFolder()
{
    // A relative XDG_DATA_HOME is ignored as if unset. Without a usable HOME either, the copies go
    // to the system's temporary folder.
    fs::path base;
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data && fs::path(data).is_absolute())
        base = data;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".local" / "share";
    else
        base = fs::temp_directory_path();
    return base / "Velmor" / "recovery";
}

HM_RecoveryStore::HM_RecoveryStore(fs::path folder) : m_folder(std::move(folder)) {}

// Destroying the store counts as a clean end: this session's copies are deleted, not left for the
// next start.
HM_RecoveryStore::~HM_RecoveryStore() { Close(); }

bool HM_RecoveryStore::Open(std::string* error)
{
    // A second call keeps the session and its lock.
    if (IsOpen())
        return true;
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    if (ec || !fs::is_directory(m_folder, ec)) {
        if (error)
            *error = m_folder.string() + ": " + (ec ? ec.message() : std::string("not a folder"));
        return false;
    }
    // The copies are the user's diagrams: nobody else may read them.
    fs::permissions(m_folder, fs::perms::owner_all, fs::perm_options::replace, ec);

    std::random_device random;
    char id[40];
    // The random part keeps a new session apart from a leftover one whose process id the system
    // has reused. The result, such as "1234-0a1b2c3d", must satisfy IsSessionId, or a later start
    // would not find the session.
    std::snprintf(id, sizeof id, "%d-%08x", static_cast<int>(::getpid()), static_cast<unsigned>(random()));
    const fs::path lock = LockOf(id);
    // O_EXCL refuses an existing lock file, so another session's lock is not taken over. O_CLOEXEC
    // matters because a started child program would otherwise inherit the descriptor and keep the
    // lock held after this program has ended.
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before DropLock, whose system calls may change it.
        if (error)
            *error = lock.string() + ": " + std::strerror(errno);
        if (fd >= 0)
            DropLock(fd, lock, true);
        return false;
    }
    // The process id only helps a person looking at the folder.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::write(fd, pid.data(), pid.size()) < 0) {
        // Not needed for the lock.
    }
    // Set only once the lock is held; any earlier failure leaves IsOpen() false, and Write and
    // Remove then do nothing.
    m_strSession = id;
    m_nLockFd = fd;
    return true;
}

// Needs the session id that Open sets. ParseCopyName takes these names apart again, so both must
// keep the same form.
fs::path HM_RecoveryStore::FileOf(int slot) const
{
    return m_folder / (m_strSession + "-" + std::to_string(slot) + ".hm");
}

fs::path HM_RecoveryStore::InfoOf(const std::string& session, int slot) const
{
    return m_folder / (session + "-" + std::to_string(slot) + ".info");
}

fs::path HM_RecoveryStore::LockOf(const std::string& session) const { return m_folder / (session + ".lock"); }

void HM_RecoveryStore::Write(int slot, const std::vector<uint8_t>& bytes, const HM_RecoveryInfo& info)
{
    if (!IsOpen())
        return;
    // The copy first: an info without its copy would be listed as nothing.
    WriteWhole(FileOf(slot), bytes.data(), bytes.size());
    // If writing the info throws, the copy is already in place, and ClaimOrphans can still offer
    // it.
    const std::string text = info.ToText();
    WriteWhole(InfoOf(m_strSession, slot), text.data(), text.size());
}

void HM_RecoveryStore::Remove(int slot)
{
    if (!IsOpen())
        return;
    // Errors are ignored, and a slot that was never written is no error.
    std::error_code ec;
    fs::remove(FileOf(slot), ec);
    fs::remove(InfoOf(m_strSession, slot), ec);
}

void HM_RecoveryStore::Close()
{
    // Claimed sessions go first; their remaining copies stay on disk for a later start, unlike
    // this session's own.
    ReleaseClaims();
    if (!IsOpen())
        return;
    std::error_code ec;
    const std::string prefix = m_strSession + "-";
    // The store keeps no list of used slots, so the folder is searched for files carrying this
    // session's id.
    for (const fs::directory_entry& e : fs::directory_iterator(m_folder, ec)) {
        const std::string name = e.path().filename().string();
        std::string session, ext;
        int slot = 0;
        if (ParseCopyName(name, session, slot, ext) && session == m_strSession)
            fs::remove(e.path(), ec);
    }
    // The lock goes last: as long as it is held, another program's ClaimOrphans leaves this
    // session alone while its files are being deleted.
    DropLock(m_nLockFd, LockOf(m_strSession), true);
    m_nLockFd = -1;
}

std::vector<HM_RecoveredDiagram> HM_RecoveryStore::ClaimOrphans()
{
    std::vector<HM_RecoveredDiagram> found;
    if (!IsOpen())
        return found;
    // Every session that has a lock or a copy here.
    std::set<std::string> sessions;
    std::error_code ec;
    // The ids are gathered before any is claimed, because claiming creates and deletes files in
    // the folder being listed. A session counts even if only its lock or only a copy is left.
    for (const fs::directory_entry& e : fs::directory_iterator(m_folder, ec)) {
        const std::string name = e.path().filename().string();
        std::string session, ext;
        int slot = 0;
        if (name.size() > 5 && name.compare(name.size() - 5, 5, ".lock") == 0 && IsSessionId(name.substr(0, name.size() - 5)))
            sessions.insert(name.substr(0, name.size() - 5));
        else if (ParseCopyName(name, session, slot, ext))
            sessions.insert(session);
    }
    for (const std::string& session : sessions) {
        // Sessions claimed by an earlier call are passed over, so a repeated call lists only newly
        // found copies.
        if (session == m_strSession || m_claims.count(session))
            continue;
        const fs::path lock = LockOf(session);
        // O_CREAT without O_EXCL: a session whose copies outlived their lock file gets a new one
        // and can be claimed like the others.
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            continue;
        // LOCK_NB returns at once instead of waiting until the other program ends.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);  // its program is running
            continue;
        }
        // Recorded before the copies are listed, since Settle, Adopt and Discard act only on
        // sessions found in m_claims.
        m_claims[session] = fd;
        std::vector<HM_RecoveredDiagram> copies;
        for (const fs::directory_entry& e : fs::directory_iterator(m_folder, ec)) {
            const std::string name = e.path().filename().string();
            // A write cut short leaves its hidden temporary file.
            if (name.rfind("." + session + "-", 0) == 0) {
                // Deleting is allowed here because the lock is ours: the program that was writing
                // this file is gone.
                fs::remove(e.path(), ec);
                continue;
            }
            std::string owner, ext;
            int slot = 0;
            if (!ParseCopyName(name, owner, slot, ext) || owner != session || ext != ".hm")
                continue;
            HM_RecoveredDiagram copy;
            copy.session = session;
            copy.slot = slot;
            copy.file = e.path();
            copy.written = WrittenAt(e.path());
            // Without a readable info the copy is still worth offering, under its own name.
            if (!HM_RecoveryInfo::FromText(ReadText(InfoOf(session, slot)), copy.info))
                copy.info = HM_RecoveryInfo();
            if (copy.info.title.empty())
                copy.info.title = name;
            copies.push_back(std::move(copy));
        }
        // A folder is listed in no particular order; sorting by number puts slot 2 before slot 10.
        std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.slot < b.slot; });
        if (copies.empty())
            Settle(session, true);
        found.insert(found.end(), copies.begin(), copies.end());
    }
    // Orders by the time of each copy, so copies of different sessions may interleave. The stable
    // sort keeps copies of the same second in session and slot order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.written < b.written; });
    return found;
}

bool HM_RecoveryStore::Adopt(const HM_RecoveredDiagram& copy, int slot)
{
    if (!IsOpen() || !m_claims.count(copy.session))
        return false;
    std::error_code ec;
    // Both names lie in the same folder, so this is a plain rename. It replaces a copy already
    // stored under `slot`, so the caller must pass a slot that is not in use.
    fs::rename(copy.file, FileOf(slot), ec);
    if (ec)
        return false;
    const fs::path info = InfoOf(copy.session, copy.slot);
    fs::rename(info, InfoOf(m_strSession, slot), ec);
    if (ec) {
        // The copy counts; its info is written anew.
        fs::remove(info, ec);
        // A failure here does not undo the adoption: the copy has already moved, and the next
        // Write of this slot writes its info again.
        try {
            const std::string text = copy.info.ToText();
            WriteWhole(InfoOf(m_strSession, slot), text.data(), text.size());
        } catch (const std::exception&) {
        }
    }
    // Without release, the old session stays claimed while it has other copies, so these can still
    // be adopted or discarded.
    Settle(copy.session, false);
    return true;
}

void HM_RecoveryStore::Discard(const HM_RecoveredDiagram& copy)
{
    // Only claimed sessions may be touched; the files of a program still running are left alone.
    if (!m_claims.count(copy.session))
        return;
    std::error_code ec;
    fs::remove(copy.file, ec);
    fs::remove(InfoOf(copy.session, copy.slot), ec);
    // Settle looks at the folder, so a copy that could not be deleted keeps its session claimed.
    Settle(copy.session, false);
}

void HM_RecoveryStore::Settle(const std::string& session, bool release)
{
    auto it = m_claims.find(session);
    if (it == m_claims.end())
        return;
    bool copiesLeft = false;
    std::error_code ec;
    std::vector<fs::path> infos;
    // What is left is read from the folder each time and not counted, so copies moved by Adopt or
    // deleted by Discard need no bookkeeping.
    for (const fs::directory_entry& e : fs::directory_iterator(m_folder, ec)) {
        std::string owner, ext;
        int slot = 0;
        if (!ParseCopyName(e.path().filename().string(), owner, slot, ext) || owner != session)
            continue;
        if (ext == ".hm")
            copiesLeft = true;
        else
            infos.push_back(e.path());
    }
    // Infos without a copy are of no use and go with the lock; while a copy remains, they stay,
    // since one may belong to it.
    if (!copiesLeft) {
        for (const fs::path& info : infos)
            fs::remove(info, ec);
        DropLock(it->second, LockOf(session), true);
        m_claims.erase(it);
    } else if (release) {
        // The lock file itself stays on disk, unlocked, so a later start can claim the session and
        // offer its copies again.
        DropLock(it->second, LockOf(session), false);
        m_claims.erase(it);
    }
}

void HM_RecoveryStore::ReleaseClaims()
{
    // Settle erases entries from m_claims, which would invalidate an iterator over it, so the ids
    // are copied first.
    std::vector<std::string> sessions;
    for (const auto& [session, fd] : m_claims)
        sessions.push_back(session);
    for (const std::string& session : sessions)
        Settle(session, true);
}
