// The application's system calls on Windows, through the C runtime's descriptors.
#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <utility>

#include "device_index/system/system.h"

namespace sys {

// Gives callers plain files as integer descriptors that are opened, read in sequence or at an
// offset, then closed. Reads return the byte count, 0 at the end of the file and -1 on failure,
// and may be short, so callers loop. The remaining functions stand alone and keep no state.
int open_regular_file(const char* path) {
    // Binary: the catalogue reader drops carriage returns and stops at 0x1A itself.
    const int fd = ::_open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) return -1;
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
        ::_close(fd);
        return -1;
    }
    return fd;
}

std::ptrdiff_t read_file(int fd, char* buffer, std::size_t size) {
    // _read takes an unsigned count but returns an int, so one call asks for at most 1 GiB; a 3
    // GiB request needs at least three calls.
    const unsigned most = size < 0x40000000 ? static_cast<unsigned>(size) : 0x40000000;
    for (;;) {
        const int got = ::_read(fd, buffer, most);
        if (got >= 0 || errno != EINTR) return got;
    }
}

// On a synchronous handle this also moves the file position, so seek before going back to
// read_file.
std::ptrdiff_t read_file_at(int fd, char* buffer, std::size_t size, std::int64_t offset) {
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) return -1;
    OVERLAPPED at = {};
    // Offset 0x100000010 splits into Offset 0x10 and OffsetHigh 1.
    at.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(offset) & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
    const DWORD most = size < 0x40000000 ? static_cast<DWORD>(size) : 0x40000000;
    DWORD got = 0;
    if (ReadFile(handle, buffer, most, &got, &at)) return static_cast<std::ptrdiff_t>(got);
    // With an OVERLAPPED, reading at the end fails with this error instead of succeeding with 0
    // bytes.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

bool seek_file(int fd, std::int64_t offset) { return ::_lseeki64(fd, offset, SEEK_SET) == offset; }

std::int64_t regular_file_size(int fd) {
    struct _stat64 st;
    if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return -1;
    return static_cast<std::int64_t>(st.st_size);
}

void close_file(int fd) { ::_close(fd); }

bool entry_exists(const char* name) { return GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES; }

// Windows finds a file's name in any case itself.
bool find_in_any_case(const char*, char*) { return false; }

const void* find_last_byte(const void* s, int c, std::size_t n) {
    const auto* p = static_cast<const unsigned char*>(s) + n;
    const auto byte = static_cast<unsigned char>(c);
    while (n-- > 0)
        if (*--p == byte) return p;
    return nullptr;
}

unsigned usable_processors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return 1;
    unsigned count = 0;
    // Each round clears the lowest set bit: 1011 goes to 1010, 1000, 0, giving 3.
    for (; process != 0; process &= process - 1) ++count;
    return count;
}

// The caller must join or detach the thread before destroying it, or the program terminates.
std::thread start_worker_thread(std::function<void()> work) { return std::thread(std::move(work)); }

}  // namespace sys
