#include "device_index/reader/pass_geometry.h"

#include <algorithm>
#include <cstring>

#include "device_index/reader/byte_scan.h"
#include "device_index/system/system.h"

namespace {

using record_format::header_mark;
using record_format::header_mark_length;
constexpr std::ptrdiff_t longest_piece = search_piece;
constexpr auto separator_last = static_cast<std::ptrdiff_t>(record_format::separator_length - 1);

bool holds_header(const char* start, const char* stop) {
    return text_find(start, stop, header_mark, header_mark_length, false) != nullptr;
}

// The separator test stops at a zero byte.
bool holds_zero(const char* start, const char* stop) {
    return std::memchr(start, '\0', static_cast<std::size_t>(stop - start)) != nullptr;
}

// The pieces the search's reads make of the line [start, lf], a CR only just before lf.
std::ptrdiff_t pieces_of(const char* start, const char* lf) {
    const std::ptrdiff_t dropped = lf > start && lf[-1] == '\r' ? 1 : 0;
    return (lf - start + 1 - dropped + longest_piece - 1) / longest_piece;
}

// Piece `piece` of the line at start follows enough pieces without the header mark to end a
// record: its own line's before it, then those of the lines before, back to from or until there
// are as many as a record has fixed lines (any when from_between).
bool follows_unmarked(const char* from, const char* start, std::ptrdiff_t piece,
                      bool from_between) {
    const std::ptrdiff_t own = std::min<std::ptrdiff_t>(piece, record_format::fixed_lines);
    const char* piece_from = start + piece * longest_piece;
    if (holds_header(piece_from - own * longest_piece, piece_from)) return false;
    std::ptrdiff_t before_it = piece;
    while (before_it < record_format::fixed_lines && start > from) {
        const char* before = line_start(from, start - 1);
        if (holds_header(before, start - 1)) return false;
        before_it += pieces_of(before, start - 1);
        start = before;
    }
    return from_between || before_it >= record_format::fixed_lines;
}

// The separator at mark in the line [start, lf] ends a record or stands between records: no mark
// or zero byte in the line, the pattern within one piece, which follows enough unmarked ones.
bool ends_a_record(const char* from, const char* start, const char* mark, const char* lf,
                   bool from_between) {
    if (holds_header(start, lf) || holds_zero(start, lf)) return false;
    const std::ptrdiff_t piece = (mark - start) / longest_piece;
    if ((mark + separator_last - start) / longest_piece != piece) return false;
    return follows_unmarked(from, start, piece, from_between);
}

// The end of the piece holding the separator at mark, in a line from start that goes on past it,
// when the piece ends a record and before limit, or nullptr; *earlier: where one may end before.
const char* piece_record_end(const char* from, const char* start, const char* mark,
                             const char* limit, bool from_between, const char** earlier) {
    const std::ptrdiff_t piece = (mark - start) / longest_piece;
    const char* piece_from = start + piece * longest_piece;
    *earlier = mark + separator_last;  // the next place before mark
    if (mark + separator_last - piece_from >= longest_piece) return nullptr;
    *earlier = piece_from + separator_last;  // every place of this piece has its answer
    // The piece's end is formed only once it lies before limit, inside the text.
    if (limit - piece_from <= longest_piece) return nullptr;
    const char* piece_end = piece_from + longest_piece;
    // A piece that ends at a line feed is the line's last, looked at by ends_a_record; one
    // whose last byte is a carriage return before a line feed goes on to it.
    if (piece_end[-1] == '\r' ||
        std::memchr(mark, '\n', static_cast<std::size_t>(piece_end - mark)) != nullptr)
        return nullptr;
    if (holds_header(piece_from, piece_end) || holds_zero(piece_from, mark)) return nullptr;
    return follows_unmarked(from, start, piece, from_between) ? piece_end : nullptr;
}

// The first piece at or after `at` (the search's pieces from `from`, in one line) that holds text
// whole with no zero byte before it, as the reading's test finds it, ending by limit; or nullptr.
const char* piece_holding(const char* from, const char* at, const char* limit, const char* text,
                          std::size_t k) {
    while (at < limit) {
        const char* found = text_find(at, limit, text, k, false);
        if (found == nullptr) return nullptr;
        const char* piece = piece_on_grid(from, found, longest_piece);
        if (limit - piece < longest_piece) return nullptr;
        if (found + k <= piece + longest_piece && !holds_zero(piece, found)) return piece;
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
    const char* at = piece_start(from, to, piece);
    return at == to && at > from && at[-1] == '\r' ? at - piece : at;
}

const char* first_piece_start_from(const char* from, const char* to, const char* at,
                                   std::ptrdiff_t piece) {
    if (at <= from) return from;
    const char* line = line_start(from, at);
    // Counted before the piece start is formed: it may lie past to, and past the block.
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
