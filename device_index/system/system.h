// What the application needs from the system, in one place with a file for each kind of system
// (system_linux.cpp, system_windows.cpp; the build picks one): the catalogue file's open, block
// reads (in order and at an offset) and close, the look for its name in another case, a byte
// search from the end, the processors the program may run on, and the start of a worker thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

namespace sys {

// Opens path for reading when it is a regular file, without waiting for a writer (a FIFO); the
// descriptor, or -1 when it is not a regular file or cannot be read.
int open_regular_file(const char* path);
// Reads up to size bytes, again after an interruption; the count, 0 at the end, -1 on an error.
std::ptrdiff_t read_file(int fd, char* buffer, std::size_t size);
// Reads up to size bytes at offset without moving the descriptor's position where the system
// allows (Windows moves it: whoever reads in order after positioned reads sets it again);
// the count, 0 at the end, -1 on an error.
std::ptrdiff_t read_file_at(int fd, char* buffer, std::size_t size, std::int64_t offset);
// Sets the position of the next read; false on an error.
bool seek_file(int fd, std::int64_t offset);
// The size of a regular file, or -1 for any other kind of descriptor or on an error.
std::int64_t regular_file_size(int fd);
void close_file(int fd);
// Whether the current directory has an entry of that name, of any kind, a dangling link too.
bool entry_exists(const char* name);
// The regular file of the current directory whose name equals name ignoring the case of a to z,
// the first in byte order, into found (room for the name and its zero); false when there is none.
// Where the file system itself ignores case, opening name has found it already: false.
bool find_in_any_case(const char* name, char* found);
// The last byte c among the n bytes at s, or nullptr.
const void* find_last_byte(const void* s, int c, std::size_t n);
// The processors the program may run on at once: those of its affinity, fewer where a CPU
// quota holds it to fewer (a cgroup's on Linux); at least 1.
unsigned usable_processors();
// Starts a thread that runs work with every signal from outside the program held back on it for
// good, from its first instruction on, so that the handlers of those signals run on the
// program's own thread alone; a fault's signal still reaches the thread that made it. Windows
// sends a thread no signal: a plain thread there. Throws std::system_error, as std::thread
// does, when the system has no thread to give.
std::thread start_worker_thread(std::function<void()> work);

// A bad sector a test plants in the reads of one open file: reads of bytes at or after `from`
// fail, in order and at offsets alike (-1: none, as the program always has it).
struct read_fault {
    std::int64_t from = -1;
};

// The bytes of a read of size at offset that come before the fault, or -1 when the read starts
// at it or after it.
inline std::ptrdiff_t before_fault(const read_fault& fault, std::size_t size, std::int64_t offset) {
    if (fault.from < 0 || offset + static_cast<std::int64_t>(size) <= fault.from)
        return static_cast<std::ptrdiff_t>(size);
    return offset < fault.from ? static_cast<std::ptrdiff_t>(fault.from - offset) : -1;
}

// read_file, for a descriptor that stands at offset, through the fault planted in its file.
inline std::ptrdiff_t read_file(int fd, char* buffer, std::size_t size, std::int64_t offset,
                                const read_fault& fault) {
    const std::ptrdiff_t room = before_fault(fault, size, offset);
    return room < 0 ? -1 : read_file(fd, buffer, static_cast<std::size_t>(room));
}

// read_file_at through the fault planted in the file.
inline std::ptrdiff_t read_file_at(int fd, char* buffer, std::size_t size, std::int64_t offset,
                                   const read_fault& fault) {
    const std::ptrdiff_t room = before_fault(fault, size, offset);
    return room < 0 ? -1 : read_file_at(fd, buffer, static_cast<std::size_t>(room), offset);
}

}  // namespace sys
