#pragma once
// Zip archives made in the test, with the entry kinds a package may hold: directories, files
// (stored or deflated) and, to see that they are refused, symbolic links.

#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ziptest {

struct Entry {
    std::string name;  // ending in "/" for a directory
    std::string bytes;
    bool symbolicLink = false;  // bytes are the link's target
    bool stored = false;        // no compression, so the bytes appear as they are
};

inline std::string zipOf(const std::vector<Entry>& entries) {
    char path[] = "/tmp/gx-login-zip-XXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) throw std::runtime_error("mkstemp");
    ::close(fd);
    zipFile archive = zipOpen64(path, APPEND_STATUS_CREATE);
    if (!archive) throw std::runtime_error("zipOpen64");
    for (const Entry& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2024;
        info.tmz_date.tm_mday = 1;
        const bool directory = !entry.name.empty() && entry.name.back() == '/';
        const mode_t mode = entry.symbolicLink ? (S_IFLNK | 0777) : directory ? (S_IFDIR | 0755) : (S_IFREG | 0644);
        info.external_fa = static_cast<uLong>(mode) << 16;
        const int method = entry.stored || entry.bytes.empty() ? 0 : Z_DEFLATED;
        constexpr uLong kMadeOnUnix = 3 << 8;
        zipOpenNewFileInZip4_64(archive, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
                                kMadeOnUnix, 0, 0);
        if (!entry.bytes.empty())
            zipWriteInFileInZip(archive, entry.bytes.data(), static_cast<unsigned>(entry.bytes.size()));
        zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path);
    return bytes.str();
}

}  // namespace ziptest
