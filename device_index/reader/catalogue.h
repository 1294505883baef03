// The catalogue stream: DEVICE.DOC read in blocks as a DOS text stream (carriage returns
// dropped, the first 0x1A ends it), one line piece at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "device_index/system/system.h"

// How the pass-over on several cores runs: as measured (all zero), or as a test forces it.
struct pass_options {
    unsigned workers = 0;             // the workers besides the calling thread (0: as measured)
    std::size_t segment = 0;          // the bytes of each segment (0: as measured)
    bool at_every_pass = false;       // on several cores at every pass-over, for a file of any size
    void (*during_pass)() = nullptr;  // called after the size is taken, before any segment read
};

// What the opener of a stream may set for it, kept across opening and closing (tests only).
struct catalogue_options {
    pass_options pass;
    sys::read_fault fault;
};

// An open catalogue: a file descriptor and one block of the file; the reader's own insides.
struct catalogue_stream {
    // A quarter of the system calls of 64 KiB reads, in a core's L2 (512 KiB: slower lookups).
    static constexpr std::size_t block_size = std::size_t{256} * 1024;
    int fd = -1;
    bool drained = true;  // nothing more is read from fd: end of file, 0x1A, read error or closed
    std::size_t pos = 0;  // next unread byte of block
    std::size_t end = 0;  // bytes of block read, carriage returns and perhaps a 0x1A still in it
    std::size_t blocks_read = 0;  // counted over the stream's life, so each block has its number
    bool seekable = false;        // a regular file opened by path: read at offsets, moved
    std::atomic<std::int64_t> opened_size{0};  // for another thread (catalogue_progress_of)
    mutable std::atomic<std::int64_t> passed{0};
    // Offsets as if the block's text ended at next_offset: not the file's before closed_to.
    std::int64_t block_offset = 0;
    std::int64_t next_offset = 0;
    std::int64_t closed_to = 0;
    catalogue_options options;
    // On a cache line (else the kernel's copy takes a tenth longer), placed at run time as not
    // every platform aligns a local beyond 16 bytes.
    char storage[block_size + 63];
    char* const block = storage + (-reinterpret_cast<std::uintptr_t>(storage) & 63);

    ~catalogue_stream();  // closes it, so a run ended by an exception leaves no descriptor open
};

// Opens DEVICE.DOC here, or without an entry of that exact name the first (in byte order) so
// named ignoring the case of A to Z; false, fp closed, when none is a readable regular file.
bool catalogue_open(catalogue_stream* fp);

// Opens the regular file at path; false (fp closed) when it is not a readable regular file.
bool catalogue_open_path(catalogue_stream* fp, const char* path);

// Takes over an open descriptor (of any kind, e.g. a pipe); fp closes it later.
void catalogue_attach(catalogue_stream* fp, int fd);

// Reads the next line piece like fgets on a text stream (at most n - 1 bytes, up to a line feed):
// buffer, or nullptr with buffer untouched at the end or for n < 2.
char* catalogue_gets(char* buffer, int n, catalogue_stream* fp);

// catalogue_gets, but at the end empties buffer (n >= 1): a record line never read shows empty.
char* record_line(char* buffer, int n, catalogue_stream* fp);

// The block's unread text (carriage returns in it; it ends at its first 0x1A) and its number.
struct catalogue_unread {
    const char* from;
    const char* to;
    std::size_t block;
};
catalogue_unread catalogue_peek(const catalogue_stream* fp);

// Passes over the unread text to `to`, where the next read starts; false, fp unmoved, unless `to`
// lies after fp within the block's text.
bool catalogue_pass_over(catalogue_stream* fp, const char* to);

// Drops the unread text's carriage returns in place, every later read unchanged; true if any.
bool catalogue_close_up(catalogue_stream* fp);

// Whether the block holds closed-up text, whose offsets are not the file's.
bool catalogue_closed_up(const catalogue_stream* fp);

// Keeps the unread text at the block's start and reads on after it; false, nothing read, when it
// is `most` bytes or more or nothing more is read.
bool catalogue_read_on(catalogue_stream* fp, std::size_t most);

// The file offset of the next unread byte; -1 unless fp, opened by path, still reads its file.
std::int64_t catalogue_position(const catalogue_stream* fp);

// The next read starts at offset, a line start; false, fp unmoved, before catalogue_position or
// when it is -1.
bool catalogue_move_to(catalogue_stream* fp, std::int64_t offset);

// sys::read_file_at of fp's file with its fault, fp untouched, so workers may call it at once.
std::ptrdiff_t catalogue_read_at(const catalogue_stream* fp, char* buffer, std::size_t size,
                                 std::int64_t offset);

// For any thread: the bytes passed over in file order (maybe past the size opened), and the size
// when opened by path (else 0).
struct catalogue_progress {
    std::int64_t passed;
    std::int64_t size;
};
catalogue_progress catalogue_progress_of(const catalogue_stream* fp);

// Any thread: the file before offset is passed over in order (the figure never moves back).
void catalogue_passed(const catalogue_stream* fp, std::int64_t offset);

// Closes the stream; closing a closed stream does nothing.
void catalogue_close(catalogue_stream* fp);
