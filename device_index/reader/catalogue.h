// The catalogue stream: DEVICE.DOC read as a DOS text stream (carriage returns dropped, the
// first 0x1A ends the file) in fixed-size blocks, one line piece at a time.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "device_index/system/system.h"

// How the pass-over on several cores runs for a stream: as measured (all zero, as the program
// has it), or as a test forces it so that every edge of a segment falls somewhere in a small
// catalogue.
struct pass_options {
    unsigned workers = 0;        // the workers besides the calling thread (0: as measured)
    std::size_t segment = 0;     // the bytes of each segment (0: as measured)
    bool at_every_pass = false;  // on several cores at every pass-over, for a file of any size
    // Called once the file's size is taken, before any segment is read: a change made there
    // happens during the pass-over.
    void (*during_pass)() = nullptr;
};

// What the opener of a stream may set for it, kept while it is opened and closed again: the
// program leaves it as it is; the tests force the pass-over and plant faults in the reads.
struct catalogue_options {
    pass_options pass;
    sys::read_fault fault;
};

// An open catalogue: a file descriptor and one block of the file, nothing more. Its insides are
// the reader's own: every other file looks at the block through catalogue_peek and moves on
// through catalogue_pass_over.
struct catalogue_stream {
    // A quarter of the system calls of 64 KiB reads, and small enough to stay in a core's
    // second-level cache while the scans look through it (512 KiB measured slower lookups).
    static constexpr std::size_t block_size = std::size_t{256} * 1024;
    int fd = -1;
    bool drained = true;  // nothing more is read from fd: end of file, 0x1A, read error or closed
    std::size_t pos = 0;  // next unread byte of block
    std::size_t end = 0;  // bytes of block read, carriage returns and perhaps a 0x1A still in it
    std::size_t blocks_read = 0;  // counted over the stream's life, so each block has its number
    // Where the block and the next read stand in the file, for a regular file opened by path
    // (seekable): the pass-over on several cores reads ahead at offsets and moves the stream.
    bool seekable = false;
    // The file's size when it was opened by path, 0 when closed; and how far the reading has come
    // in file order. Both are published for another thread to show (catalogue_progress_of).
    std::atomic<std::int64_t> opened_size{0};
    mutable std::atomic<std::int64_t> passed{0};
    // block_offset is the offset of block[0] as if the block's text ended where its last byte
    // was read (next_offset): once its carriage returns are closed up (catalogue_close_up), the
    // text before closed_to is not at the file's offsets.
    std::int64_t block_offset = 0;
    std::int64_t next_offset = 0;
    std::int64_t closed_to = 0;
    catalogue_options options;
    // The block starts on a cache line (the kernel's copy into one that does not took a tenth
    // longer); it is placed so at run time, as not every platform aligns a local beyond 16 bytes.
    char storage[block_size + 63];
    char* const block = storage + (-reinterpret_cast<std::uintptr_t>(storage) & 63);

    catalogue_stream() = default;
    catalogue_stream(const catalogue_stream&) = delete;
    catalogue_stream& operator=(const catalogue_stream&) = delete;
    // Closes a stream still open, so a run that ends by an exception leaves no descriptor open.
    ~catalogue_stream();
};

// Opens the catalogue of the current directory: DEVICE.DOC, or when no entry of that exact name
// exists the regular file whose name equals DEVICE.DOC ignoring the case of A to Z (the first
// in byte order if there are several). Returns false, with fp closed, when there is none or it
// cannot be read as a regular file.
bool catalogue_open(catalogue_stream* fp);

// Opens the regular file at path for reading; false (fp closed) when it is not a readable
// regular file.
bool catalogue_open_path(catalogue_stream* fp, const char* path);

// Takes over an open descriptor (of any kind, e.g. a pipe); fp closes it later.
void catalogue_attach(catalogue_stream* fp, int fd);

// Reads the next line piece into buffer, like fgets on a text stream: at most n - 1 bytes,
// stopping after a line feed, zero-terminated. Returns buffer, or nullptr with buffer untouched
// when no byte is left (also for n < 2).
char* catalogue_gets(char* buffer, int n, catalogue_stream* fp);

// Reads a line of a record like catalogue_gets, but at the end of the file empties buffer (when
// n >= 1), so that a record line that was never read shows as empty rather than as an earlier one.
char* record_line(char* buffer, int n, catalogue_stream* fp);

// The unread text of the block, [from, to), carriage returns still in it, and whether from starts
// a line (it follows a line feed, or starts the block and with it the next read's piece). Empty
// when nothing is buffered. The text ends at its first 0x1A, which may not have been met yet:
// whoever looks at it must stop there.
struct catalogue_unread {
    const char* from;
    const char* to;
    bool at_line_start;
    std::size_t block;  // the number of the block, which tells its text from a later block's
};
catalogue_unread catalogue_peek(const catalogue_stream* fp);

// Passes over the unread text up to `to`, which must lie in it after where fp stands: the next
// read starts its piece there. Returns true when fp moved; any other point is refused.
bool catalogue_pass_over(catalogue_stream* fp, const char* to);

// Closes up the carriage returns of the unread text in the block, in place: the reading drops
// them as it copies a piece, so every later read gives the pieces it would have given. The
// block's offsets then run as if its text ended where it was read (see block_offset). Returns
// whether any was dropped.
bool catalogue_close_up(catalogue_stream* fp);

// Whether the block holds text that was closed up: its offsets before fp->closed_to are not the
// file's.
bool catalogue_closed_up(const catalogue_stream* fp);

// Keeps the unread text of the block, fewer than `most` bytes, at its start and reads the file on
// after it, for a pass-over that goes on past the block; false, and the stream at its end as a
// failed read leaves it, when nothing more is read (or more is unread).
bool catalogue_read_on(catalogue_stream* fp, std::size_t most);

// The file offset of the next unread byte, or -1 when the stream is not a regular file opened by
// path or has nothing more to read from its file.
std::int64_t catalogue_position(const catalogue_stream* fp);

// Moves the stream to offset, the start of a line at or after catalogue_position (a pass-over's
// end found by reads at offsets): the next read gives the file's text from there. Within the
// block it passes over the text; beyond it, the block is dropped and the file read from offset.
// The descriptor's position is set for the next read either way (positioned reads may have
// moved it). False, fp unmoved, when the offset lies before the position.
bool catalogue_move_to(catalogue_stream* fp, std::int64_t offset);

// Reads up to size bytes of fp's file at offset into buffer (a worker's block; the stream is not
// touched, so workers may call it at once): the count, 0 at the end, -1 on an error.
std::ptrdiff_t catalogue_read_at(const catalogue_stream* fp, char* buffer, std::size_t size,
                                 std::int64_t offset);

// How far a query has come through the stream, as another thread may read it at any time: the
// bytes of the file passed over in file order, by the reading or a pass-over (at most the file's
// size now, which may be more than when it was opened), and the size it had when it was opened
// by path (0 when the stream is closed or not a file opened by path).
struct catalogue_progress {
    std::int64_t passed;
    std::int64_t size;
};
catalogue_progress catalogue_progress_of(const catalogue_stream* fp);

// For a pass-over that reads ahead at offsets: the file before offset has been passed over, in
// file order. The figure published never moves back. Any thread may call it.
void catalogue_passed(const catalogue_stream* fp, std::int64_t offset);

// Closes the stream; closing a closed stream does nothing.
void catalogue_close(catalogue_stream* fp);
