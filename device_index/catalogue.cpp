// The catalogue stream: whole blocks are read with read(2); a line read is a memchr and a memcpy,
// and only the piece read is looked at for the 0x1A that ends the text and cleaned of carriage
// returns. This is the one file that moves the read position.
#include "catalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "byte_scan.h"

namespace {

constexpr char file_name[] = "DEVICE.DOC";
constexpr std::size_t file_name_length = sizeof file_name - 1;
constexpr char end_of_file_mark = 0x1A;

// Reads one block; false when the descriptor has nothing more (end, error or closed).
bool read_block(catalogue_stream* fp) {
    for (;;) {
        const ssize_t got = read(fp->fd, fp->block, catalogue_stream::block_size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        fp->pos = 0;
        fp->end = static_cast<std::size_t>(got);
        return true;
    }
}

// Makes unread bytes available in the block; false when the stream has none left.
bool refill(catalogue_stream* fp) {
    if (!fp->drained && read_block(fp)) return true;
    fp->drained = true;
    fp->pos = fp->end = 0;
    return false;
}

// Ends the stream for good at a 0x1A among the n bytes about to be read; returns how many of
// them come before it. The block is not looked through for it beforehand: the pass-overs stop at
// a 0x1A, so the reads meet the first one here.
std::size_t before_end_mark(catalogue_stream* fp, std::size_t n) {
    const char* text = fp->block + fp->pos;
    const void* mark = std::memchr(text, end_of_file_mark, n);
    if (mark == nullptr) return n;
    fp->end = static_cast<std::size_t>(static_cast<const char*>(mark) - fp->block);
    fp->drained = true;
    return fp->end - fp->pos;
}

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool is_file_name_in_any_case(const char* name) {
    if (std::strlen(name) != file_name_length) return false;
    for (std::size_t i = 0; i < file_name_length; ++i)
        if (upper_ascii(name[i]) != file_name[i]) return false;
    return true;
}

// The regular file of the current directory named DEVICE.DOC in another case, first in byte
// order, into found (11 bytes); false when there is none.
bool find_in_any_case(char* found) {
    const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return false;
    alignas(dirent64) char entries[8192];
    bool any = false;
    ssize_t got;
    while ((got = getdents64(dir, entries, sizeof entries)) > 0) {
        for (ssize_t at = 0; at < got;) {
            const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
            at += entry->d_reclen;
            if (!is_file_name_in_any_case(entry->d_name)) continue;
            if (any && std::strcmp(entry->d_name, found) >= 0) continue;
            struct stat st;
            if (fstatat(dir, entry->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
            std::memcpy(found, entry->d_name, file_name_length + 1);
            any = true;
        }
    }
    close(dir);
    return any;
}

}  // namespace

catalogue_stream::~catalogue_stream() { catalogue_close(this); }

void catalogue_attach(catalogue_stream* fp, int fd) {
    catalogue_close(fp);
    fp->fd = fd;
    fp->drained = fd < 0;
    fp->pos = fp->end = 0;
}

bool catalogue_open_path(catalogue_stream* fp, const char* path) {
    catalogue_close(fp);
    // Non-blocking so that a FIFO of that name cannot hang the open; it is refused below.
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    catalogue_attach(fp, fd);
    return true;
}

bool catalogue_open(catalogue_stream* fp) {
    if (catalogue_open_path(fp, file_name)) return true;
    // An entry of the exact name that cannot be read (a directory, no permission) counts as
    // missing; only its absence sends us looking for another case.
    struct stat st;
    if (lstat(file_name, &st) == 0) return false;
    char found[file_name_length + 1];
    return find_in_any_case(found) && catalogue_open_path(fp, found);
}

char* catalogue_gets(char* buffer, int n, catalogue_stream* fp) {
    if (n < 2) return nullptr;
    const std::size_t room = static_cast<std::size_t>(n) - 1;
    std::size_t got = 0;
    while (got < room) {
        if (fp->pos == fp->end && !refill(fp)) break;
        char* text = fp->block + fp->pos;
        std::size_t take = fp->end - fp->pos;
        if (take > room - got) take = room - got;
        take = before_end_mark(fp, take);
        if (take == 0) break;
        const char* lf = static_cast<const char*>(std::memchr(text, '\n', take));
        if (lf) take = lf - text + 1;
        // Cleaned where it stands, being read now: the room counts bytes without carriage returns.
        const std::size_t kept = drop_carriage_returns(text, take);
        std::memcpy(buffer + got, text, kept);
        got += kept;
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
    if (fp->fd >= 0) close(fp->fd);
    fp->fd = -1;
    fp->drained = true;
    fp->pos = fp->end = 0;
}

catalogue_unread catalogue_peek(const catalogue_stream* fp) {
    const char* at = fp->block + fp->pos;
    return {at, fp->block + fp->end, fp->pos == 0 || at[-1] == '\n'};
}

bool catalogue_pass_to(catalogue_stream* fp, const char* to) {
    const char* at = fp->block + fp->pos;
    if (to <= at || to > fp->block + fp->end || to[-1] != '\n') return false;
    fp->pos = static_cast<std::size_t>(to - fp->block);
    return true;
}
