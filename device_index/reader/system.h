// What the application needs from the system, in one place with a file for each kind of system
// (system_linux.cpp, system_windows.cpp; the build picks one): the catalogue file's open, block
// reads and close, the look for its name in another case, and a byte search from the end.
#pragma once

#include <cstddef>

namespace sys {

// Opens path for reading when it is a regular file, without waiting for a writer (a FIFO); the
// descriptor, or -1 when it is not a regular file or cannot be read.
int open_regular_file(const char* path);
// Reads up to size bytes, again after an interruption; the count, 0 at the end, -1 on an error.
std::ptrdiff_t read_file(int fd, char* buffer, std::size_t size);
void close_file(int fd);
// Whether the current directory has an entry of that name, of any kind, a dangling link too.
bool entry_exists(const char* name);
// The regular file of the current directory whose name equals name ignoring the case of a to z,
// the first in byte order, into found (room for the name and its zero); false when there is none.
// Where the file system itself ignores case, opening name has found it already: false.
bool find_in_any_case(const char* name, char* found);
// The last byte c among the n bytes at s, or nullptr.
const void* find_last_byte(const void* s, int c, std::size_t n);

}  // namespace sys
