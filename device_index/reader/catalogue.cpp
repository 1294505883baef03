// The catalogue stream: a line read is a memchr and a copy that drops carriage returns, and only
// the piece read is looked at for the 0x1A. The one file that moves the read position.
#include "device_index/reader/catalogue.h"

#include <cstring>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/record_format.h"
#include "device_index/system/system.h"

namespace {

constexpr char file_name[] = "DEVICE.DOC";

// Reads on into the block after its first `kept` bytes; false, fp drained, when nothing is read.
bool read_after(catalogue_stream* fp, std::size_t kept) {
    fp->pos = 0;
    fp->end = kept;
    fp->block_offset = fp->next_offset - static_cast<std::int64_t>(kept);
    ++fp->blocks_read;
    const std::ptrdiff_t got =
        sys::read_file(fp->fd, fp->block + kept, catalogue_stream::block_size - kept,
                       fp->next_offset, fp->options.fault);
    if (got <= 0) {
        fp->drained = true;
        return false;
    }
    fp->end += static_cast<std::size_t>(got);
    fp->next_offset += got;
    catalogue_passed(fp, fp->next_offset);
    return true;
}

// How many of the n bytes about to be read come before a 0x1A, which ends the stream: the
// pass-overs stop at one, so the reads meet the first here.
std::size_t before_end_mark(catalogue_stream* fp, std::size_t n) {
    const char* text = fp->block + fp->pos;
    const void* mark = std::memchr(text, record_format::end_of_file_mark, n);
    if (mark == nullptr) return n;
    fp->end = static_cast<std::size_t>(static_cast<const char*>(mark) - fp->block);
    fp->drained = true;
    return fp->end - fp->pos;
}

}  // namespace

catalogue_stream::~catalogue_stream() { catalogue_close(this); }

void catalogue_attach(catalogue_stream* fp, int fd) {
    catalogue_close(fp);
    fp->fd = fd;
    fp->drained = fd < 0;
    fp->passed.store(0, std::memory_order_relaxed);
    fp->block_offset = fp->next_offset = fp->closed_to = 0;
}

bool catalogue_open_path(catalogue_stream* fp, const char* path) {
    catalogue_close(fp);
    const int fd = sys::open_regular_file(path);
    if (fd < 0) return false;
    catalogue_attach(fp, fd);
    fp->seekable = true;
    // Released after the figure's reset, so a thread that sees the new size sees that too.
    fp->opened_size.store(sys::regular_file_size(fd), std::memory_order_release);
    return true;
}

bool catalogue_open(catalogue_stream* fp) {
    if (catalogue_open_path(fp, file_name)) return true;
    // An entry of the exact name that cannot be read (a directory, no permission) counts as
    // missing; only its absence sends us looking for another case.
    if (sys::entry_exists(file_name)) return false;
    char found[sizeof file_name];
    return sys::find_in_any_case(file_name, found) && catalogue_open_path(fp, found);
}

char* catalogue_gets(char* buffer, int n, catalogue_stream* fp) {
    if (n < 2) return nullptr;
    const std::size_t room = static_cast<std::size_t>(n) - 1;
    std::size_t got = 0;
    while (got < room) {
        if (fp->pos == fp->end && (fp->drained || !read_after(fp, 0))) break;
        const char* text = fp->block + fp->pos;
        std::size_t take = fp->end - fp->pos;
        if (take > room - got) take = room - got;
        take = before_end_mark(fp, take);
        if (take == 0) break;
        const char* lf = static_cast<const char*>(std::memchr(text, '\n', take));
        if (lf) take = lf - text + 1;
        // Cleaned as it is copied: the room counts bytes without carriage returns.
        got += copy_without_carriage_returns(buffer + got, text, take);
        fp->pos += take;
        if (lf) break;
    }
    if (got == 0) return nullptr;
    buffer[got] = '\0';
    return buffer;
}

char* record_line(char* buffer, int n, catalogue_stream* fp) {
    char* ptr = catalogue_gets(buffer, n, fp);
    if (ptr == nullptr && n >= 1) buffer[0] = '\0';
    return ptr;
}

void catalogue_close(catalogue_stream* fp) {
    if (fp->fd >= 0) sys::close_file(fp->fd);
    fp->fd = -1;
    fp->drained = true;
    fp->seekable = false;
    fp->opened_size.store(0, std::memory_order_relaxed);
    fp->pos = fp->end = 0;
}

catalogue_unread catalogue_peek(const catalogue_stream* fp) {
    const char* at = fp->block + fp->pos;
    return {at, fp->block + fp->end, fp->blocks_read};
}

bool catalogue_pass_over(catalogue_stream* fp, const char* to) {
    const char* at = fp->block + fp->pos;
    if (to <= at || to > fp->block + fp->end) return false;
    fp->pos = static_cast<std::size_t>(to - fp->block);
    return true;
}

bool catalogue_close_up(catalogue_stream* fp) {
    char* text = fp->block + fp->pos;
    const std::size_t n = fp->end - fp->pos;
    // The bytes after a 0x1A are closed up too: the text ends before them, they are never read.
    const std::size_t kept = copy_without_carriage_returns(text, text, n);
    if (kept == n) return false;
    fp->end -= n - kept;
    fp->block_offset += static_cast<std::int64_t>(n - kept);
    fp->closed_to = fp->block_offset + static_cast<std::int64_t>(fp->end);
    return true;
}

bool catalogue_closed_up(const catalogue_stream* fp) { return fp->closed_to > fp->block_offset; }

bool catalogue_read_on(catalogue_stream* fp, std::size_t most) {
    const std::size_t kept = fp->end - fp->pos;
    if (fp->drained || kept >= most) return false;
    std::memmove(fp->block, fp->block + fp->pos, kept);
    return read_after(fp, kept);
}

std::int64_t catalogue_position(const catalogue_stream* fp) {
    if (!fp->seekable || fp->drained) return -1;
    return fp->block_offset + static_cast<std::int64_t>(fp->pos);
}

bool catalogue_move_to(catalogue_stream* fp, std::int64_t offset) {
    const std::int64_t at = catalogue_position(fp);
    if (at < 0 || offset < at) return false;
    if (offset < fp->block_offset + static_cast<std::int64_t>(fp->end)) {
        fp->pos = static_cast<std::size_t>(offset - fp->block_offset);
    } else {
        fp->pos = fp->end = 0;
        fp->block_offset = fp->next_offset = offset;
    }
    // Positioned reads may have moved the descriptor: it is set for the next read either way.
    if (!sys::seek_file(fp->fd, fp->next_offset)) fp->drained = true;
    return true;
}

std::ptrdiff_t catalogue_read_at(const catalogue_stream* fp, char* buffer, std::size_t size,
                                 std::int64_t offset) {
    return sys::read_file_at(fp->fd, buffer, size, offset, fp->options.fault);
}

catalogue_progress catalogue_progress_of(const catalogue_stream* fp) {
    const std::int64_t size = fp->opened_size.load(std::memory_order_acquire);
    return {fp->passed.load(std::memory_order_relaxed), size > 0 ? size : 0};
}

void catalogue_passed(const catalogue_stream* fp, std::int64_t offset) {
    std::int64_t known = fp->passed.load(std::memory_order_relaxed);
    while (offset > known &&
           !fp->passed.compare_exchange_weak(known, offset, std::memory_order_relaxed)) {
    }
}
