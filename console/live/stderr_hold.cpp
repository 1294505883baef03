// The hold of standard error and its replay, on the descriptor calls both kinds of system have.
#include "console/live/stderr_hold.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>

namespace console {
namespace {

constexpr int stderr_fd = 2;

// The real standard error and the file that stands in for it; -1 while nothing is held.
int real_stderr = -1;
int held_stderr = -1;

// Writes all of size bytes, again after an interruption or while the descriptor cannot take them
// yet; false on an error.
bool write_out(int fd, const char* bytes, int size) {
    while (size > 0) {
        const int n = static_cast<int>(::write(fd, bytes, size));
        if (n > 0) {
            bytes += n;
            size -= n;
        } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
            return false;
        }
    }
    return true;
}

}  // namespace

void hold_stderr() {
    if (held_stderr >= 0) return;
    const int real = ::dup(stderr_fd);
    if (real < 0) return;
    const int held = open_held_file();
    if (held < 0) {
        ::close(real);
        return;
    }
    if (::dup2(held, stderr_fd) < 0) {
        ::close(held);
        ::close(real);
        return;
    }
    real_stderr = real;
    held_stderr = held;
}

void replay_stderr() {
    if (held_stderr < 0) return;
    ::dup2(real_stderr, stderr_fd);
    ::lseek(held_stderr, 0, SEEK_SET);
    char chunk[512];
    int n;
    while ((n = static_cast<int>(::read(held_stderr, chunk, sizeof chunk))) > 0)
        if (!write_out(stderr_fd, chunk, n)) break;
    ::close(held_stderr);
    ::close(real_stderr);
    held_stderr = real_stderr = -1;
}

}  // namespace console
