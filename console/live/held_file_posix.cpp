// The held standard error's file on POSIX systems: the C library's temporary file, which has no
// name.
#include <unistd.h>

#include <cstdio>

#include "console/live/stderr_hold.h"

namespace console {

int open_held_file() {
    std::FILE* file = std::tmpfile();
    if (!file) return -1;
    const int fd = ::dup(fileno(file));
    std::fclose(file);
    return fd;
}

}  // namespace console
