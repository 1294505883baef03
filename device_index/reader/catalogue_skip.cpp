// A header can only be read from a line that holds the header mark (and a header of another
// number is of no use to the lookup either), and a record can only match when its text holds the
// search text in some case, so text without either is passed over by line.
// A carriage return inside a line (not just before its line feed) stops the scans, since
// dropping it may join the halves of either and shifts the pieces: the block's text is then
// closed up as the reading sees it (catalogue_close_up) and looked at again, so text of lines
// ended by carriage returns alone is passed over where it stands too. A 0x1A stops the
// pass-over, since the text ends there.
// After a passed-over stretch the search must again be between records: that is certain just
// after a separator line without the header mark whose piece with the separator follows at least
// as many pieces without it as a record has fixed lines (or the start of the stretch): whatever
// the reading was doing before them, that piece ends a record or comes between records.
#include "device_index/reader/catalogue_skip.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/lines.h"
#include "device_index/reader/parallel_pass.h"
#include "device_index/reader/record_format.h"
#include "device_index/reader/system.h"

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

// Whether the scans stopped at a carriage return inside a line: the reading drops it, so the
// block's text closed up reads as this one does. One in the block's last byte may come before a
// line feed (a CR LF across the block's edge): it stays a stop, the reading takes its piece.
bool at_stray_carriage_return(const char* stop, const char* to) {
    return stop != nullptr && *stop == '\r' && stop + 1 < to && stop[1] != '\n';
}

// The start of the line holding at: just after the last line feed in [from, at), else from.
// Reads restart their pieces at from, so a line cut by from counts from there.
const char* line_start(const char* from, const char* at) {
    const void* lf = sys::find_last_byte(from, '\n', static_cast<std::size_t>(at - from));
    return lf != nullptr ? static_cast<const char*>(lf) + 1 : from;
}

// The start of the reading's piece that holds at, pieces of `piece` bytes from the start of its
// line, or from `from`, which starts a piece.
const char* piece_start(const char* from, const char* at, std::size_t piece) {
    const char* line = line_start(from, at);
    return line + static_cast<std::size_t>(at - line) / piece * piece;
}

// Whether the header mark stands whole at `at` (nullptr: no) in text that ends at `to`.
bool is_mark_at(const char* at, const char* to) {
    return at != nullptr && to - at >= static_cast<std::ptrdiff_t>(header_mark_length) &&
           std::memcmp(at, header_mark, header_mark_length) == 0;
}

bool holds_header(const char* start, const char* stop) {
    return text_find(start, stop, header_mark, header_mark_length, false) != nullptr;
}

// The number of the scan piece that starts at `piece` and ends at piece_end (or after a line
// feed before it), read in place as the reading reads it from the piece's ninth character, by the
// one decimal conversion. The piece's carriage returns stand only before its line feed, where
// dropping them changes nothing: they count as white space, and the line feed, the piece's last
// byte, ends it. False when the reading would look at `to` or beyond, which this text cannot
// tell.
bool piece_number(const char* piece, const char* piece_end, const char* to, int16_t* number) {
    const char* c = piece + record_format::number_offset;
    const char* end = piece_end < to ? piece_end : to;
    const void* lf = std::memchr(c, '\n', static_cast<std::size_t>(end - c));
    if (lf != nullptr) end = static_cast<const char*>(lf) + 1;
    const char* stop = nullptr;
    const int16_t value = decimal_in(c, end, &stop);
    if (lf == nullptr && stop == end && end < piece_end) return false;  // it goes on past to
    *number = value;
    return true;
}

// The usual header forms, the mark at a piece's start, read eight bytes at a time
// (usual_decimal); false for any other form, which the plain conversion takes.
bool usual_number(const char* at, const char* to, int16_t* number) {
    static_assert(record_format::number_offset + usual_decimal_reach <=
                      static_cast<std::ptrdiff_t>(longest_scan_piece),
                  "a usual header's number lies in the line's first scan piece");
    return usual_decimal(at + record_format::number_offset, to, number);
}

// The start of the line holding each of the places met in order in text that starts a piece:
// only the text after the place met before is looked through for a line feed, so a line of many
// places (text whose lines end in carriage returns alone is one line) is looked through once.
struct line_starts {
    const char* line;  // the start of the line holding `seen`
    const char* seen;
    const char* of(const char* at) {
        const void* lf = sys::find_last_byte(seen, '\n', static_cast<std::size_t>(at - seen));
        if (lf != nullptr) line = static_cast<const char*>(lf) + 1;
        seen = at;
        return line;
    }
};

// The header mark at `at`, in unread text [from, to) that starts a line, is no header of number
// as the reading reads it: the scan piece holding it (pieces of 84 bytes from the line's start)
// reads as another number, or the mark lies across two pieces and so in neither. Known from the
// piece alone, whatever its form; false when the piece goes on past to, so the reading takes it.
// Carriage returns other than just before a line feed are stops of the scan (the block's text is
// then closed up and looked at again), so the pieces are counted as they stand.
bool is_no_header_of(const char* from, const char* at, const char* to, int16_t number,
                     line_starts* lines) {
    int16_t value = 0;
    const bool at_line_start = at == from || at[-1] == '\n';
    if (at_line_start && usual_number(at, to, &value)) return value != number;
    const char* start = at_line_start ? at : lines->of(at);
    const auto offset = static_cast<std::size_t>(at - start);
    const std::size_t piece = offset / longest_scan_piece;
    if ((offset + header_mark_length - 1) / longest_scan_piece != piece) return true;
    const char* piece_start = start + piece * longest_scan_piece;
    return piece_number(piece_start, piece_start + longest_scan_piece, to, &value) &&
           value != number;
}

// The first place in [from, to) (from a line start) where the lookup's pass-over stops: a mark
// that may stand in a header of number as the reading reads it, or a stop; nullptr when there is
// none. ahead holds the places gathered from from on, and gathers more as they are needed.
const char* first_header_stop(const char* from, const char* to, int16_t number,
                              header_places* ahead) {
    line_starts lines{from, from};
    for (;;) {
        for (; ahead->next < ahead->count; ++ahead->next) {
            const char* place = ahead->places[ahead->next];
            if (place < from) continue;  // in a line the reading has taken
            if (std::memcmp(place, header_mark, header_mark_length) != 0) continue;
            if (is_no_header_of(from, place, to, number, &lines)) continue;
            return place;
        }
        if (ahead->stop != nullptr) return ahead->stop;
        if (ahead->looked_to >= to) return nullptr;
        ahead->count = text_places(&ahead->looked_to, to, header_mark, header_mark_length,
                                   ahead->places, &ahead->stop);
        ahead->next = 0;
    }
}

// The lookup's first stop in the whole pieces [from, to), as the start of its piece.
const char* header_stop(const char* from, const char* to, const void* query) {
    header_places ahead;
    ahead.looked_to = from;
    const char* stop = first_header_stop(from, to, *static_cast<const int16_t*>(query), &ahead);
    return stop != nullptr ? piece_start(from, stop, longest_scan_piece) : nullptr;
}

// The first place in [from, upto) where text (k bytes) starts or a stop stands, the text looked
// at up to `to`.
const char* first_place(const char* from, const char* upto, const char* to, const char* text,
                        std::size_t k, bool any_case) {
    const char* end = to - upto > static_cast<std::ptrdiff_t>(k) ? upto + k : to;
    const char* place = text_or_stop_find(from, end, text, k, any_case);
    return place != nullptr && place < upto ? place : nullptr;
}

// Where the lookup may stop, whatever the pieces: a header mark or a stop.
const char* header_raw(const char* from, const char* upto, const char* to, const void*) {
    return first_place(from, upto, to, header_mark, header_mark_length, false);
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
    const char* piece_end = piece_from + longest_piece;
    *earlier = mark + last;  // the next place before mark
    if (mark + last >= piece_end) return nullptr;
    *earlier = piece_from + last;  // every place of this piece has its answer
    // A piece that ends at a line feed is the line's last, looked at by ends_a_record; one
    // whose last byte is a carriage return before a line feed goes on to it.
    if (piece_end >= limit || piece_end[-1] == '\r' ||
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

// Just after the last separator line in [from, limit) that surely ends a record, or the end of
// the last such piece of a longer line, or nullptr. limit is the start of a piece.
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

// The first piece at or after `at` (pieces of the search's reads from `from`, in one line) that
// holds text (k bytes) whole with no zero byte before it, as the reading's test for it finds it,
// and ends by limit: its start, or nullptr.
const char* piece_holding(const char* from, const char* at, const char* limit, const char* text,
                          std::size_t k) {
    while (at < limit) {
        const char* found = text_find(at, limit, text, k, false);
        if (found == nullptr) return nullptr;
        const char* piece = from + (found - from) / longest_piece * longest_piece;
        if (piece + longest_piece > limit) return nullptr;
        if (found + k <= piece + longest_piece &&
            std::memchr(piece, '\0', static_cast<std::size_t>(found - piece)) == nullptr)
            return piece;
        at = found + 1;
    }
    return nullptr;
}

// From `from`, between records at the start of a piece, the records of a line of many pieces
// (text whose lines end in carriage returns alone is one line) followed as the search reads
// them, piece by piece, up to the first line feed or limit: a header piece, the fixed lines'
// pieces, then pieces until one holds the separator. The end of the last record that ends by
// then, between records, or nullptr.
const char* records_by_piece(const char* from, const char* limit) {
    if (const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(limit - from)))
        limit = from + (static_cast<const char*>(lf) - from) / longest_piece * longest_piece;
    const char* between = nullptr;
    const char* at = from;
    for (;;) {
        const char* header = piece_holding(from, at, limit, header_mark, header_mark_length);
        if (header == nullptr) return between;
        const char* body = header + (record_format::fixed_lines + 1) * longest_piece;
        const char* rule = piece_holding(from, body, limit, record_format::separator_pattern,
                                         record_format::separator_length);
        if (rule == nullptr) return between;
        between = at = rule + longest_piece;
    }
}

// The search's first stop in the whole lines [from, to): the line of a possible hit or of a stop.
const char* search_stop(const char* from, const char* to, const void* query) {
    const auto* search = static_cast<const char*>(query);
    const char* hit = text_or_stop_find(from, to, search, std::strlen(search), true);
    return hit != nullptr ? line_start(from, hit) : nullptr;
}

// The first header mark in [from, upto), looked at up to `to`, or nullptr.
const char* first_mark(const char* from, const char* upto, const char* to) {
    const char* end = to - upto > static_cast<std::ptrdiff_t>(header_mark_length)
                          ? upto + header_mark_length
                          : to;
    const char* mark = text_find(from, end, header_mark, header_mark_length, false);
    return mark != nullptr && mark < upto ? mark : nullptr;
}

// Where the search may stop, whatever the pieces: a possible hit or a stop.
const char* search_raw(const char* from, const char* upto, const char* to, const void* query) {
    const auto* search = static_cast<const char*>(query);
    return first_place(from, upto, to, search, std::strlen(search), true);
}

// One try of the search's pass-over; true when fp moved. A block without a possible hit and
// without the header mark is passed over whole, and the next one read on; the rest of a large
// file is passed over on several cores when the block holds no possible hit.
bool pass_unmatched_records(catalogue_stream* fp, const char* search) {
    const std::size_t length = std::strlen(search);
    if (length == 0) return false;
    const pass_query query{longest_piece,     search_stop, search_raw,
                           record_end_before, first_mark,  search};
    if (parallel_pass_at_every_pass() && parallel_pass_pays(fp)) return parallel_pass(fp, query);
    bool moved = false;
    for (;;) {
        const catalogue_unread unread = catalogue_peek(fp);
        // The first possible hit, header mark or stop, in one look through the block: a block
        // with none (a stretch of NUL bytes or a line of words) is looked through once. From a
        // mark the hit is looked for on; the mark counts only when it lies whole before the hit.
        bool line_feed = true;
        const char* first = text_mark_or_stop_find(unread.from, unread.to, search, length, true,
                                                   header_mark, header_mark_length, &line_feed);
        const bool at_mark = is_mark_at(first, unread.to);
        const char* hit =
            at_mark ? text_or_stop_find(first, unread.to, search, length, true) : first;
        if (at_stray_carriage_return(hit, unread.to) && catalogue_close_up(fp)) continue;
        if (hit == nullptr && parallel_pass_pays(fp)) return parallel_pass(fp, query) || moved;
        const char* stop = hit != nullptr ? hit : unread.to;
        // Before a hit (or the end) with no line feed before it, the pieces count from `from`.
        const char* limit =
            at_mark || line_feed
                ? piece_start(unread.from, stop, static_cast<std::size_t>(longest_piece))
                : unread.from + (stop - unread.from) / longest_piece * longest_piece;
        // From between records the reading stays so over the pieces without the header mark.
        const char* mark =
            at_mark && stop - first >= static_cast<std::ptrdiff_t>(header_mark_length) ? first
                                                                                       : nullptr;
        const char* unmarked =
            mark != nullptr
                ? piece_start(unread.from, mark, static_cast<std::size_t>(longest_piece))
                : limit;
        // A sure record end lies before limit, and so never past unmarked when no mark stands
        // before stop: it is looked for only after a mark (a long stretch without one, NUL bytes
        // or a line of words, is then not looked through once more).
        const char* end = mark != nullptr ? record_end_before(unread.from, limit, true) : nullptr;
        if (catalogue_closed_up(fp))
            if (const char* r = records_by_piece(unread.from, limit);
                r != nullptr && (end == nullptr || r > end))
                end = r;
        moved |= catalogue_pass_over(fp, end != nullptr && end > unmarked ? end : unmarked);
        if (hit != nullptr || mark != nullptr ||
            !catalogue_read_on(fp, static_cast<std::size_t>(longest_piece)))
            return moved;
    }
}

}  // namespace

void skip_to_header_line(catalogue_stream* fp, int16_t device_number, header_places* ahead) {
    // Wherever fp stands, the next read starts a piece: pieces are counted from there.
    catalogue_unread unread = catalogue_peek(fp);
    const pass_query query{static_cast<std::ptrdiff_t>(longest_scan_piece),
                           header_stop,
                           header_raw,
                           nullptr,
                           nullptr,
                           &device_number};
    if (parallel_pass_at_every_pass() && parallel_pass_pays(fp)) {
        parallel_pass(fp, query);
        return;
    }
    // One scan across the block gathers the places the mark may stand; each is then looked at
    // where it stands, and the first that is not a plain header of another number (or the first
    // stop) ends the pass-over at the start of its line. What was gathered in another block, or
    // only up to a place the reading has passed, or beyond where a 0x1A has since ended the
    // text, is gathered again.
    if (ahead->block != unread.block || ahead->looked_to == nullptr ||
        ahead->looked_to < unread.from || ahead->looked_to > unread.to) {
        ahead->next = ahead->count = 0;
        ahead->looked_to = unread.from;
        ahead->stop = nullptr;
        ahead->block = unread.block;
    }
    const char* stop = first_header_stop(unread.from, unread.to, device_number, ahead);
    if (at_stray_carriage_return(stop, unread.to) && catalogue_close_up(fp)) {
        // The places gathered lie in the text as it stood: the closed-up text is looked at anew.
        unread = catalogue_peek(fp);
        ahead->next = ahead->count = 0;
        ahead->looked_to = unread.from;
        ahead->stop = nullptr;
        stop = first_header_stop(unread.from, unread.to, device_number, ahead);
    }
    catalogue_pass_over(
        fp, piece_start(unread.from, stop != nullptr ? stop : unread.to, longest_scan_piece));
    // No stop in the block: the rest of a large file is passed over on several cores.
    if (stop == nullptr && parallel_pass_pays(fp)) parallel_pass(fp, query);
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
