/*
 * Writes a file by filling a temporary one beside the target and renaming it over the target, so
 * the old content stays until Commit succeeds. Open settles the target, its mode and the temporary
 * name, Write adds bytes, and Commit or Discard ends the work; the destructor discards whatever is
 * still open. An m_fd of 0 or more means writing is possible, and a non-empty m_temp names a file
 * still to be removed. HM_ReadFile is separate and loads a whole file at once.
 */
#include "io/SafeOutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {
mode_t CurrentUmask()
{
    // The mask can be read only by setting it, so it is set to 0 and put back at once.
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

[[noreturn]] void ThrowErrno(int err, const std::filesystem::path& path)
{
    throw CFileException::FromErrno(err, path);
}
}  // namespace

CSafeOutputFile::~CSafeOutputFile() { Discard(); }

void CSafeOutputFile::Open(const std::filesystem::path& path)
{
    Discard();
    std::filesystem::path target = path;
    // Writing through a link replaces the file it points at, not the link.
    std::error_code ec;
    if (std::filesystem::is_symlink(target, ec)) {
        std::filesystem::path resolved = std::filesystem::weakly_canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    struct stat st;
    bool exists = ::stat(target.c_str(), &st) == 0;
    if (!exists && errno != ENOENT)
        ThrowErrno(errno, path);
    mode_t mode;
    if (exists) {
        if (S_ISDIR(st.st_mode))
            ThrowErrno(EISDIR, path);
        // A read-only file stays read-only even for a user who could replace it in its folder.
        if (!(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) || ::access(target.c_str(), W_OK) != 0)
            ThrowErrno(EACCES, path);
        mode = st.st_mode & 07777;
    } else {
        // With a mask of 022 a new file gets 0644. The mode has to be set explicitly because
        // mkostemp creates files as 0600.
        mode = 0666 & ~CurrentUmask();
    }

    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // The same folder keeps the rename within one file system: "out/a.csv" is written as
    // "out/.a.csv.XXXXXX".
    std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkostemp replaces the X's in place and needs a terminated, writable buffer.
    name.push_back('\0');
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        ThrowErrno(errno, path);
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
        // A write may take fewer bytes than asked, so the loop goes on from where it stopped.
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
    // The data must reach the disk before the rename gives it the target's name. The first error
    // is the one reported.
    if (::fsync(m_fd) != 0)
        err = errno;
    if (::close(m_fd) != 0 && !err)
        err = errno;
    // Cleared before anything can throw, so that Discard does not close the descriptor twice.
    m_fd = -1;
    if (!err && ::rename(m_temp.c_str(), m_target.c_str()) != 0)
        err = errno;
    if (err) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        ThrowErrno(err, m_target);
    }
    m_temp.clear();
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
    // Opening a directory for reading succeeds, so it is refused here.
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
            // Saved first, since close may change errno.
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
