#include "io/CSafeOutputFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

// The temporary file's name: hidden, beside the target, and within the folder's limit on the
// length of a name, which a long target name would otherwise pass.
std::string TempPattern(const std::filesystem::path& folder, const std::string& name)
{
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0)
        limit = NAME_MAX;
    const std::string suffix = ".XXXXXX";
    const std::size_t room = static_cast<std::size_t>(limit) - 1 - suffix.size();
    return (folder / ("." + name.substr(0, room) + suffix)).string();
}
}  // namespace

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
    std::string pattern = TempPattern(folder, target.filename().string());
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // No signal between making the file and registering it for removal on a signal.
    sigset_t blocked, previous;
    sigemptyset(&blocked);
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&blocked, sig);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    const int err = errno;
    if (fd >= 0)
        m_nCleanupSlot = HM_RegisterTempFile(name.data());
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (fd < 0)
        ThrowErrno(err, path);
    ::fchmod(fd, mode);
    if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) {
        // Not allowed to give the file away: it keeps our ownership, as a copy would.
    }
    m_fd = fd;
    m_target = target;
    m_temp = name.data();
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
    if (::close(m_fd) != 0 && !err)
        err = errno;
    m_fd = -1;
    if (!err && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        err = errno;
    if (err)
        ::unlink(m_temp.c_str());
    HM_ReleaseTempFile(m_nCleanupSlot);
    m_nCleanupSlot = -1;
    m_temp.clear();
    if (err)
        ThrowErrno(err, m_target);
}

void CSafeOutputFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    HM_ReleaseTempFile(m_nCleanupSlot);
    m_nCleanupSlot = -1;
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
