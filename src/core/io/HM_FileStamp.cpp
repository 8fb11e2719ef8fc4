// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/HM_FileStamp.h"

#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>

// Identifies a file's state by size, modification time, inode and device, and turns that into one
// line of text and back, so that two states can be compared.
HM_FileStamp HM_FileStamp::Of(const std::filesystem::path& path)
{
    HM_FileStamp stamp;
    struct stat st;
    // A failure returns the default stamp, so stamps of two missing files compare equal.
    if (path.empty() || ::stat(path.c_str(), &st) != 0)
        return stamp;
    stamp.bExists = true;
    stamp.size = static_cast<uint64_t>(st.st_size);
    stamp.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    stamp.inode = static_cast<uint64_t>(st.st_ino);
    stamp.device = static_cast<uint64_t>(st.st_dev);
    return stamp;
}

std::string HM_FileStamp::ToText() const
{
    if (!bExists)
        return "none";
    char text[128];
    std::snprintf(text, sizeof text, "%" PRIu64 " %" PRId64 " %" PRIu64 " %" PRIu64, size, mtimeNs, inode, device);
    return text;
}

HM_FileStamp HM_FileStamp::FromText(const std::string& text)
{
    HM_FileStamp stamp;
    int used = 0;
    // %n stores the characters consumed and is not counted among the four fields. Comparing it
    // with the length refuses trailing text; "none" fails at the first field.
    if (std::sscanf(text.c_str(), "%" SCNu64 " %" SCNd64 " %" SCNu64 " %" SCNu64 "%n", &stamp.size, &stamp.mtimeNs,
                    &stamp.inode, &stamp.device, &used) == 4 &&
        static_cast<std::size_t>(used) == text.size())
        stamp.bExists = true;
    else
        stamp = HM_FileStamp();
    return stamp;
}
