// The application's system calls on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "device_index/reader/system.h"

namespace sys {
namespace {

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_in_any_case(const char* a, const char* b) {
    // The zero ending b also stops the loop, as it differs from a nonzero byte of a: "ab" against
    // "ABC" stops at 'C' and gives false.
    for (; *a && upper_ascii(*a) == upper_ascii(*b); ++a, ++b) {
    }
    return *a == '\0' && *b == '\0';
}

}  // namespace

int open_regular_file(const char* path) {
    // Non-blocking so that a FIFO of that name cannot hang the open; it is refused below.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
    // The check is made on the open descriptor, so the file examined is the one later read, even
    // if the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

std::ptrdiff_t read_file(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        // A short count is returned as it is; only an interrupted call is repeated.
        if (got >= 0 || errno != EINTR) return got;
    }
}

void close_file(int fd) { ::close(fd); }

bool entry_exists(const char* name) {
    struct stat st;
    return ::lstat(name, &st) == 0;
}

bool find_in_any_case(const char* name, char* found) {
    const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    const std::size_t length = std::strlen(name);
    alignas(dirent64) char entries[8192];
    bool any = false;
    ssize_t got;
    while ((got = ::getdents64(dir, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            // Stepped before the tests below, since their continue would otherwise meet the same
            // entry forever.
            at += entry->d_reclen;
            if (!same_in_any_case(entry->d_name, name)) continue;
            // Directory order is arbitrary, so the lowest name so far is kept: "DATA" beats "Data"
            // because 'A' (65) is below 'a' (97).
            if (any && std::strcmp(entry->d_name, found) >= 0) continue;
            struct stat st;
            // Flags of 0 follow a link, so a link to a regular file counts.
            if (::fstatat(dir, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
            // Matching names have equal length, so length + 1 includes the zero.
            std::memcpy(found, entry->d_name, length + 1);
            any = true;
        }
    }
    ::close(dir);
    return any;
}

const void* find_last_byte(const void* s, int c, std::size_t n) { return ::memrchr(s, c, n); }

}  // namespace sys
