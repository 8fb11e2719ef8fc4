// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/CSafeOutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "io/TempFileCleanup.h"

namespace {
mode_t CurrentUmask()
{
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

[[noreturn]] void ThrowErrno(int err, const std::filesystem::path& path)
{
    throw CFileException::FromErrno(err, path);
}

// The file a chain of symbolic links leads to, also when its end does not exist yet (a
// dangling link writes the file it names, as writing through it would): replacing the link
// itself would cut it.
std::filesystem::path FollowLinks(std::filesystem::path target)
{
    std::error_code ec;
    for (int hops = 0; std::filesystem::is_symlink(target, ec); ++hops) {
        if (hops == 40)
            ThrowErrno(ELOOP, target);
        std::filesystem::path next = std::filesystem::read_symlink(target, ec);
        if (ec)
            ThrowErrno(ec.value(), target);
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    return target;
}

// The hidden name of a temporary file: a dot, the target's name, ".velmor", the writing process's
// id, a dot and six random characters. The target's name is cut so that the whole fits the
// folder's limit on the length of a name with the longest process id, which keeps the cut the
// same for every writer.
constexpr const char* kMarker = ".velmor";
constexpr std::size_t kPidDigits = 10;
constexpr std::size_t kRandom = 6;

std::string TempStem(const std::filesystem::path& folder, const std::string& name)
{
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    const std::size_t tail = std::strlen(kMarker) + kPidDigits + 1 + kRandom;
    const std::size_t room = static_cast<std::size_t>(limit) - 1 - tail;
    return "." + name.substr(0, room) + kMarker;
}

// Whether `file` is a temporary of ours for the target whose names start with `stem`, left by a
// process that has ended.
bool IsStaleTemporary(const std::string& file, const std::string& stem)
{
    if (file.size() <= stem.size() || file.compare(0, stem.size(), stem) != 0)
        return false;
    std::size_t i = stem.size(), digits = 0;
    long long pid = 0;
    for (; i < file.size() && std::isdigit(static_cast<unsigned char>(file[i])) && digits < kPidDigits; ++i, ++digits)
        pid = pid * 10 + (file[i] - '0');
    if (digits == 0 || i + 1 + kRandom != file.size() || file[i] != '.')
        return false;
    for (++i; i < file.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(file[i])))
            return false;
    if (pid <= 0 || pid > INT_MAX || pid == ::getpid())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

// Removes the temporaries a killed writer left beside the target: only plain files of this user
// whose process is gone, so that a write in progress elsewhere keeps its file.
void RemoveStaleTemporaries(const std::filesystem::path& folder, const std::string& stem)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        struct stat st;
        if (IsStaleTemporary(file, stem) && ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid())
            ::unlink(it->path().c_str());
    }
}

// Six random characters of the portable file name set.
std::string RandomPart()
{
    static const char set[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::atomic<uint64_t> counter{0};
    timespec ts{};
    ::clock_gettime(CLOCK_REALTIME, &ts);
    uint64_t x = (uint64_t(ts.tv_nsec) << 20) ^ uint64_t(ts.tv_sec) ^ (uint64_t(::getpid()) << 40) ^
                 (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
    std::string part;
    for (std::size_t i = 0; i < kRandom; ++i) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        part += set[x % (sizeof set - 1)];
    }
    return part;
}

// Gives the unnamed file of `fd` the name `name`; false with errno set.
bool LinkUnnamed(int fd, const std::string& name)
{
    char proc[64];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, proc, AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc only the descriptor itself can be linked, which needs a privilege.
    return errno == ENOENT && ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
}

std::atomic<bool> g_unnamedAllowed{true};
}  // namespace

void CSafeOutputFile::AllowUnnamedFiles(bool allowed) { g_unnamedAllowed = allowed; }

CSafeOutputFile::~CSafeOutputFile() { Discard(); }

void CSafeOutputFile::Open(const std::filesystem::path& path)
{
    Discard();
    // Writing through a link replaces the file it points at, not the link.
    const std::filesystem::path target = FollowLinks(path);
    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        ThrowErrno(errno, path);
    mode_t mode;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            ThrowErrno(EISDIR, path);
        // A device, pipe or socket would be replaced by a plain file: only files are written.
        if (!S_ISREG(st.st_mode))
            ThrowErrno(EACCES, path);
        // A read-only file stays read-only even for a user who could replace it in its folder.
        if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(target.c_str(), W_OK) != 0)
            ThrowErrno(EACCES, path);
        mode = st.st_mode & 07777;
    } else {
        mode = 0666 & ~CurrentUmask();
    }

    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    m_target = target;
    m_stem = TempStem(folder, target.filename().string());
    RemoveStaleTemporaries(folder, m_stem);
    int fd = -1;
    if (g_unnamedAllowed) {
        fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
        // Kernels and file systems without unnamed files say so in one of these ways.
        if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            ThrowErrno(errno, path);
    }
    if (fd >= 0)
        m_fd = fd;
    else
        NameTemporary(true);
    ::fchmod(m_fd, mode);
    if (exists && ::fchown(m_fd, st.st_uid, st.st_gid) != 0) {
        // Not allowed to give the file away: it keeps our ownership, as a copy would.
    }
}

void CSafeOutputFile::NameTemporary(bool create)
{
    const std::filesystem::path folder = m_target.parent_path().empty() ? "." : m_target.parent_path();
    const std::string prefix = (folder / m_stem).string() + std::to_string(::getpid()) + ".";
    // No signal between making the name and registering it for removal on a signal.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&blocked, sig);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    std::string name;
    int err = 0;
    if (create) {
        name = prefix + "XXXXXX";
        const int fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0)
            err = errno;
        else
            m_fd = fd;
    } else {
        for (int attempt = 0;; ++attempt) {
            name = prefix + RandomPart();
            if (LinkUnnamed(m_fd, name))
                break;
            if (errno != EEXIST || attempt == 100) {
                err = errno;
                break;
            }
        }
    }
    if (!err) {
        m_temp = name;
        m_nCleanupSlot = HM_RegisterTempFile(name.c_str());
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (err)
        ThrowErrno(err, m_target);
}

void CSafeOutputFile::ReleaseTemporary()
{
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    HM_ReleaseTempFile(m_nCleanupSlot);
    m_nCleanupSlot = -1;
}

void CSafeOutputFile::Write(const void* data, std::size_t size)
{
    if (m_fd < 0)
        throw CFileException(CFileException::generic, m_target.string());
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowErrno(errno, m_target);
        }
        // Nothing written and no error: the file cannot grow.
        if (n == 0)
            ThrowErrno(ENOSPC, m_target);
        p += n;
        size -= static_cast<std::size_t>(n);
    }
}

void CSafeOutputFile::Commit()
{
    if (m_fd < 0)
        throw CFileException(CFileException::generic, m_target.string());
    int err = 0;
    if (::fsync(m_fd) != 0)
        err = errno;
    // An unnamed file gets a hidden name first: a link cannot replace an existing target, a
    // rename can, in one step.
    if (!err && m_temp.empty()) {
        try {
            NameTemporary(false);
        } catch (const CFileException& e) {
            err = e.m_lOsError ? e.m_lOsError : EIO;
        }
    }
    if (::close(m_fd) != 0 && !err)
        err = errno;
    m_fd = -1;
    if (!err && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        err = errno;
    if (!err)
        m_temp.clear();  // now the target's name
    ReleaseTemporary();
    if (err)
        ThrowErrno(err, m_target);
}

void CSafeOutputFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    ReleaseTemporary();
}

bool OpenOutputFile(CSafeOutputFile& file, const std::filesystem::path& path, CFileException* error)
{
    try {
        file.Open(path);
        return true;
    } catch (const CFileException& e) {
        if (error)
            *error = e;
        return false;
    }
}

void CloseOutputFile(CSafeOutputFile& file, bool commit)
{
    if (commit)
        file.Commit();
    else
        file.Discard();
}

std::vector<uint8_t> HM_ReadFile(const std::filesystem::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        ThrowErrno(errno, path);
    std::vector<uint8_t> bytes;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        ThrowErrno(EISDIR, path);
    }
    uint8_t buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int err = errno;
            ::close(fd);
            ThrowErrno(err, path);
        }
        if (n == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    return bytes;
}
