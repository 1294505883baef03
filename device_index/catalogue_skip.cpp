// A header can only be read from a line that holds "Device #" (and a one-piece header line with
// another number is of no use to the lookup either), and a record can only match when
// its text holds the search text in some case, so text without either is passed over by line.
// A carriage return inside a line (not just before its line feed) stops the pass-over too, since
// dropping it may join the halves of either.
// After a passed-over stretch the search must again be between records: that is certain just
// after a one-piece separator line none of whose four one-piece forerunners is a header.
#include "catalogue_skip.h"

#include <cstring>

#include "lines.h"
#include "text_find.h"

namespace {

constexpr char header_mark[] = "Device #";
constexpr std::size_t header_mark_length = sizeof header_mark - 1;
constexpr std::ptrdiff_t longest_piece = 99;    // the search reads with size 100
constexpr std::size_t longest_scan_piece = 84;  // the lookup's scan reads with size 85
constexpr int fixed_lines = 4;                  // name, price, first description, the unshown line

// The start of the line holding at: just after the last line feed in [from, at), else from.
// Reads restart their pieces at from, so a line cut by from counts from there.
const char* line_start(const char* from, const char* at) {
    const void* lf = memrchr(from, '\n', static_cast<std::size_t>(at - from));
    return lf != nullptr ? static_cast<const char*>(lf) + 1 : from;
}

bool holds_header(const char* start, const char* stop) {
    return text_find(start, stop, header_mark, header_mark_length, false) != nullptr;
}

// The line [start, lf] is read by the lookup's scan as one piece whose number, as a header's, is
// not number: a header there is of no use. A carriage return inside is left to the reading.
bool carries_another_number(const char* start, const char* lf, int16_t number) {
    const std::size_t cr_before_lf = lf > start && lf[-1] == '\r' ? 1 : 0;
    const auto text_length = static_cast<std::size_t>(lf - start) - cr_before_lf;
    if (text_length + 1 > longest_scan_piece) return false;
    if (std::memchr(start, '\r', text_length) != nullptr) return false;
    char piece[longest_scan_piece + 1];
    std::memcpy(piece, start, text_length);
    piece[text_length] = '\n';
    piece[text_length + 1] = '\0';
    return header_number(piece) != number;
}

// The line [start, lf] is read as one piece that is no header. The text before the limit of
// the pass-over holds carriage returns only just before line feeds, and they are not read.
bool is_plain_piece(const char* start, const char* lf) {
    const std::ptrdiff_t dropped = lf > start && lf[-1] == '\r' ? 1 : 0;
    return lf - start + 1 - dropped <= longest_piece && !holds_header(start, lf);
}

// The separator line [start, lf] and the up to four lines before it, back to from, are plain
// pieces: the separator cannot be a record's fixed line, so the search is between records after it.
bool ends_a_record(const char* from, const char* start, const char* lf) {
    if (!is_plain_piece(start, lf)) return false;
    // The separator test stops at a zero byte: light lines behind one do not end the record.
    if (std::memchr(start, '\0', static_cast<std::size_t>(lf - start)) != nullptr) return false;
    for (int i = 0; i < fixed_lines && start > from; ++i) {
        const char* before = line_start(from, start - 1);
        if (!is_plain_piece(before, start - 1)) return false;
        start = before;
    }
    return true;
}

// Just after the last separator line in [from, limit) that surely ends a record, or from.
// limit is the start of a line, so every separator before it lies in a line ended by a line feed.
const char* between_records(const char* from, const char* limit) {
    const char* end = limit;
    while (const char* mark = separator_find_last(from, end)) {
        const char* start = line_start(from, mark);
        const void* lf = std::memchr(mark, '\n', static_cast<std::size_t>(limit - mark));
        if (lf != nullptr && ends_a_record(from, start, static_cast<const char*>(lf)))
            return static_cast<const char*>(lf) + 1;
        end = start;
    }
    return from;
}

}  // namespace

void skip_to_header_line(catalogue_stream* fp, int16_t device_number) {
    // Inside a line only its start could be looked at again: looking after every piece of a long
    // line would cost the rest of the block each time, for nothing.
    if (fp->pos > 0 && fp->block[fp->pos - 1] != '\n') return;
    const char* from = fp->block + fp->pos;
    const char* to = fp->block + fp->end;
    for (;;) {
        const char* header =
            text_or_stray_cr_find(from, to, header_mark, header_mark_length, false);
        if (header == nullptr) break;
        const char* start = line_start(from, header);
        const void* lf = std::memchr(header, '\n', static_cast<std::size_t>(to - header));
        if (lf == nullptr ||
            !carries_another_number(start, static_cast<const char*>(lf), device_number)) {
            fp->pos = static_cast<std::size_t>(start - fp->block);
            return;
        }
        from = static_cast<const char*>(lf) + 1;
    }
    fp->pos = static_cast<std::size_t>(line_start(from, to) - fp->block);
}

void skip_unmatched_records(catalogue_stream* fp, const char* search) {
    const std::size_t length = std::strlen(search);
    if (length == 0) return;
    const char* from = fp->block + fp->pos;
    const char* to = fp->block + fp->end;
    const char* hit = text_or_stray_cr_find(from, to, search, length, true);
    const char* limit = line_start(from, hit != nullptr ? hit : to);
    fp->pos = static_cast<std::size_t>(between_records(from, limit) - fp->block);
}
