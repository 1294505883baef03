// A header can only be read from a line that holds the header mark (and a one-piece header line
// with another number is of no use to the lookup either), and a record can only match when its
// text holds the search text in some case, so text without either is passed over by line.
// A carriage return inside a line (not just before its line feed) stops the pass-over too, since
// dropping it may join the halves of either.
// After a passed-over stretch the search must again be between records: that is certain just
// after a one-piece separator line none of whose one-piece forerunners among a record's fixed
// lines is a header.
#include "catalogue_skip.h"

#include <cstring>

#include "byte_scan.h"
#include "lines.h"
#include "record_format.h"

namespace {

using record_format::header_mark;
using record_format::header_mark_length;
// The longest one-piece line of the search's reads and of the lookup's scan, line feed included.
constexpr std::ptrdiff_t longest_piece = record_format::line_read_size - 1;
constexpr std::size_t longest_scan_piece = record_format::scan_read_size - 1;
// Both marks are found inside one line of the block: neither may hold a line end.
constexpr bool within_a_line(const char* mark) {
    for (; *mark != '\0'; ++mark)
        if (*mark == '\n' || *mark == '\r') return false;
    return true;
}
static_assert(within_a_line(header_mark), "the header mark lies within one line");
static_assert(within_a_line(record_format::separator_pattern),
              "the separator pattern lies within one line");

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

// The separator line [start, lf] and the lines before it that a record's fixed lines could be,
// back to from, are plain pieces: the separator cannot be a fixed line, so the search is between
// records after it.
bool ends_a_record(const char* from, const char* start, const char* lf) {
    if (!is_plain_piece(start, lf)) return false;
    // The separator test stops at a zero byte: light lines behind one do not end the record.
    if (std::memchr(start, '\0', static_cast<std::size_t>(lf - start)) != nullptr) return false;
    for (int i = 0; i < record_format::fixed_lines && start > from; ++i) {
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

// One try of the search's pass-over; true when fp moved.
bool pass_unmatched_records(catalogue_stream* fp, const char* search) {
    const std::size_t length = std::strlen(search);
    if (length == 0) return false;
    const catalogue_unread unread = catalogue_peek(fp);
    const char* hit = text_or_stray_cr_find(unread.from, unread.to, search, length, true);
    const char* limit = line_start(unread.from, hit != nullptr ? hit : unread.to);
    return catalogue_pass_to(fp, between_records(unread.from, limit));
}

}  // namespace

void skip_to_header_line(catalogue_stream* fp, int16_t device_number) {
    const catalogue_unread unread = catalogue_peek(fp);
    // Inside a line only its start could be looked at again: looking after every piece of a long
    // line would cost the rest of the block each time, for nothing.
    if (!unread.at_line_start) return;
    const char* from = unread.from;
    const char* to = unread.to;
    for (;;) {
        const char* header =
            text_or_stray_cr_find(from, to, header_mark, header_mark_length, false);
        if (header == nullptr) break;
        const char* start = line_start(from, header);
        const void* lf = std::memchr(header, '\n', static_cast<std::size_t>(to - header));
        if (lf == nullptr ||
            !carries_another_number(start, static_cast<const char*>(lf), device_number)) {
            catalogue_pass_to(fp, start);
            return;
        }
        from = static_cast<const char*>(lf) + 1;
    }
    catalogue_pass_to(fp, line_start(from, to));
}

void skip_unmatched_records(catalogue_stream* fp, const char* search, const char* line,
                            skip_backoff* backoff) {
    if (std::strcmp(line, record_format::separator_pattern) != 0) return;
    if (backoff->wait > 0) {
        --backoff->wait;
        return;
    }
    const bool moved = pass_unmatched_records(fp, search);
    backoff->wait = moved ? 0 : backoff->next_wait;
    const int16_t doubled = backoff->next_wait < 1024 ? backoff->next_wait * 2 : 1024;
    backoff->next_wait = moved ? 1 : doubled;
}
