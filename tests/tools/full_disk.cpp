// SPDX-License-Identifier: GPL-3.0-or-later
// A full disk for the tests, without mounting one: preloaded into a program, this lets the
// writes into one folder use up a number of bytes and then fail with ENOSPC, as they do on a
// full file system, and can make fsync there fail with EIO, as a file system reports data it
// could not store after all. Other files are written as usual.
//   LD_PRELOAD=libvelmor_full_disk.so VELMOR_FULL_DISK_DIR=/folder VELMOR_FULL_DISK_FREE=8192
//   VELMOR_FULL_DISK_FSYNC=fail
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
char g_folder[PATH_MAX];
std::size_t g_folderLength = 0;
std::atomic<long long> g_free{0};
bool g_failSync = false;

void Init()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const char* folder = std::getenv("VELMOR_FULL_DISK_DIR");
        // The descriptors' names in /proc are resolved: so must the folder be.
        if (folder && ::realpath(folder, g_folder))
            g_folderLength = std::strlen(g_folder);
        const char* free = std::getenv("VELMOR_FULL_DISK_FREE");
        g_free = free ? std::atoll(free) : 0;
        const char* sync = std::getenv("VELMOR_FULL_DISK_FSYNC");
        g_failSync = sync && std::strcmp(sync, "fail") == 0;
    });
}

// Whether the descriptor is a file in the folder (an unnamed file there shows as "#N (deleted)").
bool InFolder(int fd)
{
    Init();
    if (g_folderLength == 0)
        return false;
    char link[64], path[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    return std::strncmp(path, g_folder, g_folderLength) == 0 && path[g_folderLength] == '/';
}

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}
}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size)
{
    static auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    if (!InFolder(fd))
        return real(fd, data, size);
    long long room = g_free.load();
    if (room <= 0) {
        errno = ENOSPC;
        return -1;
    }
    // What still fits is written, as on a disk that fills up in the middle of a write.
    const ssize_t n = real(fd, data, static_cast<size_t>(std::min<long long>(room, static_cast<long long>(size))));
    if (n > 0)
        g_free -= n;
    return n;
}

extern "C" int fsync(int fd)
{
    static auto real = Next<int (*)(int)>("fsync");
    if (g_failSync && InFolder(fd)) {
        errno = EIO;
        return -1;
    }
    return real(fd);
}
