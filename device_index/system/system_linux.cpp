// The application's system calls on Linux.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "device_index/system/system.h"

namespace sys {
namespace {

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool same_in_any_case(const char* a, const char* b) {
    for (; *a && upper_ascii(*a) == upper_ascii(*b); ++a, ++b) {
    }
    return *a == '\0' && *b == '\0';
}

// The text of a small file (at most size - 1 bytes) into buffer, zero-terminated; false when it
// cannot be read.
bool read_small_file(const char* path, char* buffer, std::size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::size_t got = 0;
    for (ssize_t n; got + 1 < size && (n = ::read(fd, buffer + got, size - 1 - got)) > 0;)
        got += static_cast<std::size_t>(n);
    ::close(fd);
    buffer[got] = '\0';
    return got > 0;
}

// The processors a cgroup v2 CPU quota allows the process ("QUOTA PERIOD" in cpu.max of its
// group or of a group above it, rounded up), or 0 where none is set.
unsigned quota_processors() {
    char groups[4096];
    if (!read_small_file("/proc/self/cgroup", groups, sizeof groups)) return 0;
    const char* line = std::strstr(groups, "0::/");
    if (line != nullptr && line != groups && line[-1] != '\n') line = nullptr;
    if (line == nullptr) return 0;
    char path[4096 + 32] = "/sys/fs/cgroup";
    std::size_t length = std::strlen(path);
    for (const char* c = line + 3; *c != '\0' && *c != '\n' && length + 1 < 4096; ++c)
        path[length++] = *c;
    path[length] = '\0';
    unsigned least = 0;
    for (;;) {
        char limit[128];
        std::snprintf(path + length, sizeof path - length, "/cpu.max");
        long long quota = 0, period = 0;
        if (read_small_file(path, limit, sizeof limit) &&
            std::sscanf(limit, "%lld %lld", &quota, &period) == 2 && quota > 0 && period > 0) {
            const auto allowed = static_cast<unsigned>((quota + period - 1) / period);
            if (least == 0 || allowed < least) least = allowed;
        }
        path[length] = '\0';
        char* slash = std::strrchr(path, '/');
        if (slash == nullptr || length <= std::strlen("/sys/fs/cgroup")) break;
        length = static_cast<std::size_t>(slash - path);
        path[length] = '\0';
    }
    return least;
}

// Every signal but those of a fault, which the kernel sends to the thread whose instruction made
// it and which cannot be held back.
sigset_t outside_signals() {
    sigset_t set;
    sigfillset(&set);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&set, sig);
    return set;
}

}  // namespace

int open_regular_file(const char* path) {
    // Non-blocking so that a FIFO of that name cannot hang the open; it is refused below.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st;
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
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::ptrdiff_t read_file_at(int fd, char* buffer, std::size_t size, std::int64_t offset) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(offset));
        if (got >= 0 || errno != EINTR) return got;
    }
}

bool seek_file(int fd, std::int64_t offset) {
    return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
}

std::int64_t regular_file_size(int fd) {
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<std::int64_t>(st.st_size);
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
            at += entry->d_reclen;
            if (!same_in_any_case(entry->d_name, name)) continue;
            if (any && std::strcmp(entry->d_name, found) >= 0) continue;
            struct stat st;
            if (::fstatat(dir, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
            std::memcpy(found, entry->d_name, length + 1);
            any = true;
        }
    }
    ::close(dir);
    return any;
}

const void* find_last_byte(const void* s, int c, std::size_t n) { return ::memrchr(s, c, n); }

unsigned usable_processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    int count = ::sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
    if (count < 1) count = 1;
    const unsigned quota = quota_processors();
    const auto allowed = static_cast<unsigned>(count);
    return quota != 0 && quota < allowed ? quota : allowed;
}

// A new thread starts with the mask of the thread that starts it: held back here for the while
// of the start, the signals are held on the new thread before it runs at all.
std::thread start_worker_thread(std::function<void()> work) {
    const sigset_t outside = outside_signals();
    sigset_t old;
    ::pthread_sigmask(SIG_BLOCK, &outside, &old);
    struct restore {
        const sigset_t& old;
        ~restore() { ::pthread_sigmask(SIG_SETMASK, &old, nullptr); }
    } restored{old};
    return std::thread(std::move(work));
}

}  // namespace sys
