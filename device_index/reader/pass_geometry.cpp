#include "device_index/reader/pass_geometry.h"

#include <cstring>

#include "device_index/reader/byte_scan.h"
#include "device_index/system/system.h"

namespace {

using record_format::header_mark;
using record_format::header_mark_length;
constexpr std::ptrdiff_t longest_piece = search_piece;

bool holds_header(const char* start, const char* stop) {
    return text_find(start, stop, header_mark, header_mark_length, false) != nullptr;
}

// The pieces the search's reads make of the line [start, lf], whose only carriage return, if any,
// stands just before lf and is not read.
std::ptrdiff_t pieces_of(const char* start, const char* lf) {
    const std::ptrdiff_t dropped = lf > start && lf[-1] == '\r' ? 1 : 0;
    return (lf - start + 1 - dropped + longest_piece - 1) / longest_piece;
}

// The pieces without the header mark before piece `piece` of the line at start: that many of its
// own, then those of the lines before it, back to from or until there are as many as a record
// has fixed lines; -1 when one of those lines holds the mark.
std::ptrdiff_t unmarked_pieces_before(const char* from, const char* start, std::ptrdiff_t piece) {
    std::ptrdiff_t before_it = piece;
    while (before_it < record_format::fixed_lines && start > from) {
        const char* before = line_start(from, start - 1);
        if (holds_header(before, start - 1)) return -1;
        before_it += pieces_of(before, start - 1);
        start = before;
    }
    return before_it;
}

// The separator pattern at mark in the line [start, lf] ends a record or stands between records
// as the search reads it: the line holds no header mark and no zero byte (the separator test
// stops at one), the pattern lies within one of its pieces, and that piece follows at least
// record_format::fixed_lines pieces without the mark, or all of them back to from when from is
// between records (from_between).
bool ends_a_record(const char* from, const char* start, const char* mark, const char* lf,
                   bool from_between) {
    if (holds_header(start, lf)) return false;
    if (std::memchr(start, '\0', static_cast<std::size_t>(lf - start)) != nullptr) return false;
    const std::ptrdiff_t piece = (mark - start) / longest_piece;
    const auto last = static_cast<std::ptrdiff_t>(record_format::separator_length - 1);
    if ((mark + last - start) / longest_piece != piece) return false;
    const std::ptrdiff_t before_it = unmarked_pieces_before(from, start, piece);
    return before_it >= 0 && (from_between || before_it >= record_format::fixed_lines);
}

// The separator pattern at mark, in the line from start whose piece holding it ends before the
// line does (a line of many pieces; text whose lines end in carriage returns alone is one line):
// that piece ends a record or stands between records as the search reads it when it ends before
// limit, holds the pattern whole, no header mark and no zero byte before the pattern, and follows
// at least record_format::fixed_lines pieces without the mark (or all of them back to from when
// from_between). Returns its end, the start of the next piece, or nullptr; *earlier is where an
// earlier separator may end whole, for the next look.
const char* piece_record_end(const char* from, const char* start, const char* mark,
                             const char* limit, bool from_between, const char** earlier) {
    const auto last = static_cast<std::ptrdiff_t>(record_format::separator_length - 1);
    const std::ptrdiff_t piece = (mark - start) / longest_piece;
    const char* piece_from = start + piece * longest_piece;
    *earlier = mark + last;  // the next place before mark
    if (mark + last - piece_from >= longest_piece) return nullptr;
    *earlier = piece_from + last;  // every place of this piece has its answer
    // The piece's end is formed only once it lies before limit, inside the text.
    if (limit - piece_from <= longest_piece) return nullptr;
    const char* piece_end = piece_from + longest_piece;
    // A piece that ends at a line feed is the line's last, looked at by ends_a_record; one
    // whose last byte is a carriage return before a line feed goes on to it.
    if (piece_end[-1] == '\r' ||
        std::memchr(mark, '\n', static_cast<std::size_t>(piece_end - mark)) != nullptr)
        return nullptr;
    if (holds_header(piece_from, piece_end)) return nullptr;
    if (std::memchr(piece_from, '\0', static_cast<std::size_t>(mark - piece_from)) != nullptr)
        return nullptr;
    const std::ptrdiff_t within =
        piece < record_format::fixed_lines ? piece : record_format::fixed_lines;
    if (holds_header(piece_from - within * longest_piece, piece_from)) return nullptr;
    const std::ptrdiff_t before_it = unmarked_pieces_before(from, start, piece);
    return before_it >= 0 && (from_between || before_it >= record_format::fixed_lines) ? piece_end
                                                                                       : nullptr;
}

// The first piece at or after `at` (pieces of the search's reads from `from`, in one line) that
// holds text (k bytes) whole with no zero byte before it, as the reading's test for it finds it,
// and ends by limit: its start, or nullptr.
const char* piece_holding(const char* from, const char* at, const char* limit, const char* text,
                          std::size_t k) {
    while (at < limit) {
        const char* found = text_find(at, limit, text, k, false);
        if (found == nullptr) return nullptr;
        const char* piece = piece_on_grid(from, found, longest_piece);
        if (limit - piece < longest_piece) return nullptr;
        if (found + k <= piece + longest_piece &&
            std::memchr(piece, '\0', static_cast<std::size_t>(found - piece)) == nullptr)
            return piece;
        at = found + 1;
    }
    return nullptr;
}

}  // namespace

const char* line_start(const char* from, const char* at) {
    const void* lf = sys::find_last_byte(from, '\n', static_cast<std::size_t>(at - from));
    return lf != nullptr ? static_cast<const char*>(lf) + 1 : from;
}

const char* line_starts::of(const char* at) {
    if (const char* start = line_start(seen, at); start > seen) line = start;
    seen = at;
    return line;
}

const char* piece_start(const char* from, const char* at, std::ptrdiff_t piece) {
    return piece_on_grid(line_start(from, at), at, piece);
}

const char* last_piece_start(const char* from, const char* to, std::ptrdiff_t piece) {
    const char* line = line_start(from, to);
    const char* at = piece_on_grid(line, to, piece);
    if (at == to && at > line && at[-1] == '\r') at -= piece;
    return at;
}

const char* first_piece_start_from(const char* from, const char* to, const char* at,
                                   std::ptrdiff_t piece) {
    if (at <= from) return from;
    const char* line = line_start(from, at);
    // From at to the first piece start at or after it, counted before it is formed: it may lie
    // past to, and past the block.
    const std::ptrdiff_t ahead = (at - line + piece - 1) / piece * piece - (at - line);
    const char* looked = ahead < to - at ? at + ahead : to;
    if (const void* lf = std::memchr(at, '\n', static_cast<std::size_t>(looked - at)))
        return static_cast<const char*>(lf) + 1;
    if (ahead > to - at) return nullptr;
    const char* grid = at + ahead;
    if (grid == to && grid[-1] == '\r') return nullptr;
    if (grid < to && *grid == '\n' && grid[-1] == '\r') return grid + 1;
    return grid;
}

const char* record_end_before(const char* from, const char* limit, bool from_between) {
    const char* end = limit;
    const char* start = nullptr;  // the line of the separator looked at, while it is the same
    const char* lf = nullptr;
    while (const char* mark = separator_find_last(from, end)) {
        if (start == nullptr || mark < start) {
            start = line_start(from, mark);
            lf = static_cast<const char*>(
                std::memchr(mark, '\n', static_cast<std::size_t>(limit - mark)));
        }
        if (lf != nullptr && ends_a_record(from, start, mark, lf, from_between)) return lf + 1;
        // A line within one piece has no other record end; a longer one may end one by a piece.
        if (lf != nullptr && lf - start < longest_piece) {
            end = start;
            continue;
        }
        if (const char* piece_end = piece_record_end(from, start, mark, limit, from_between, &end))
            return piece_end;
    }
    return nullptr;
}

const char* records_by_piece(const char* from, const char* limit) {
    if (const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(limit - from)))
        limit = piece_on_grid(from, static_cast<const char*>(lf), longest_piece);
    const char* between = nullptr;
    const char* at = from;
    for (;;) {
        const char* header = piece_holding(from, at, limit, header_mark, header_mark_length);
        if (header == nullptr) return between;
        // The record's body starts after its header's and fixed lines' pieces, if before limit.
        constexpr std::ptrdiff_t head = (record_format::fixed_lines + 1) * longest_piece;
        if (limit - header <= head) return between;
        const char* body = header + head;
        const char* rule = piece_holding(from, body, limit, record_format::separator_pattern,
                                         record_format::separator_length);
        if (rule == nullptr) return between;
        between = at = rule + longest_piece;
    }
}
