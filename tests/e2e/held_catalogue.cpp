// Linked into the tests' build of the program alone: the catalogue's open waits while a file
// DEVICE.DOC.hold stands beside the catalogue, as an open on a slow disk would, so that a query
// stays busy for as long as a test looks at it; and while a file DEVICE.DOC.upto stands, holding
// a byte offset, the catalogue's reads stop there (a read across it is cut short at it, one from
// it on waits), so that a test sees the query's progress at the offsets it chooses. The link wraps
// catalogue_open and the system's reads and seek with these.
#include <chrono>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "device_index/reader/catalogue.h"

// The wrapped functions and their wrappers, under the names the link gives them; a size and an
// offset are mangled apart on Windows, where they are long long.
#ifdef _WIN32
#define HELD_READ_FILE "_ZN3sys9read_fileEiPcy"
#define HELD_READ_FILE_AT "_ZN3sys12read_file_atEiPcyx"
#define HELD_SEEK_FILE "_ZN3sys9seek_fileEix"
#else
#define HELD_READ_FILE "_ZN3sys9read_fileEiPcm"
#define HELD_READ_FILE_AT "_ZN3sys12read_file_atEiPcml"
#define HELD_SEEK_FILE "_ZN3sys9seek_fileEil"
#endif
bool real_catalogue_open(catalogue_stream* fp) __asm__(
    "__real__Z14catalogue_openP16catalogue_stream");
bool held_catalogue_open(catalogue_stream* fp) __asm__(
    "__wrap__Z14catalogue_openP16catalogue_stream");
std::ptrdiff_t real_read_file(int fd, char* buffer,
                              std::size_t size) __asm__("__real_" HELD_READ_FILE);
std::ptrdiff_t held_read_file(int fd, char* buffer,
                              std::size_t size) __asm__("__wrap_" HELD_READ_FILE);
std::ptrdiff_t real_read_file_at(int fd, char* buffer, std::size_t size,
                                 std::int64_t offset) __asm__("__real_" HELD_READ_FILE_AT);
std::ptrdiff_t held_read_file_at(int fd, char* buffer, std::size_t size,
                                 std::int64_t offset) __asm__("__wrap_" HELD_READ_FILE_AT);
bool real_seek_file(int fd, std::int64_t offset) __asm__("__real_" HELD_SEEK_FILE);
bool held_seek_file(int fd, std::int64_t offset) __asm__("__wrap_" HELD_SEEK_FILE);

namespace {

constexpr char hold_file[] = "DEVICE.DOC.hold";
constexpr char upto_file[] = "DEVICE.DOC.upto";
// A test that forgets a file fails by its own deadline long before this lets the query go.
constexpr auto longest_hold = std::chrono::minutes(2);

// Where the next read in order starts: the catalogue is the one file read so.
std::int64_t read_in_order_at = 0;

bool held() {
    std::FILE* f = std::fopen(hold_file, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

// The offset the reads stop at, or -1 while there is none.
std::int64_t reads_stop_at() {
    std::FILE* f = std::fopen(upto_file, "rb");
    if (!f) return -1;
    std::int64_t offset = -1;
    if (std::fscanf(f, "%" SCNd64, &offset) != 1) offset = 0;  // being written: nothing yet
    std::fclose(f);
    return offset;
}

// How many of size bytes at offset may be read now, once the reads may go on past offset.
std::size_t readable(std::int64_t offset, std::size_t size) {
    const auto until = std::chrono::steady_clock::now() + longest_hold;
    for (;;) {
        const std::int64_t stop = reads_stop_at();
        if (stop < 0 || offset + static_cast<std::int64_t>(size) <= stop) return size;
        if (offset < stop) return static_cast<std::size_t>(stop - offset);
        if (std::chrono::steady_clock::now() >= until) return size;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace

bool held_catalogue_open(catalogue_stream* fp) {
    const auto until = std::chrono::steady_clock::now() + longest_hold;
    while (held() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    read_in_order_at = 0;
    return real_catalogue_open(fp);
}

std::ptrdiff_t held_read_file(int fd, char* buffer, std::size_t size) {
    const std::ptrdiff_t got = real_read_file(fd, buffer, readable(read_in_order_at, size));
    if (got > 0) read_in_order_at += got;
    return got;
}

std::ptrdiff_t held_read_file_at(int fd, char* buffer, std::size_t size, std::int64_t offset) {
    return real_read_file_at(fd, buffer, readable(offset, size), offset);
}

bool held_seek_file(int fd, std::int64_t offset) {
    const bool moved = real_seek_file(fd, offset);
    if (moved) read_in_order_at = offset;
    return moved;
}
