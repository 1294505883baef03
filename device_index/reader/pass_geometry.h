// The geometry of catalogue text as the readings cut it, for every pass-over: line starts, the
// pieces a read size makes of a line, and where a record surely ends as the search reads them.
#pragma once

#include <cstddef>

#include "device_index/reader/record_format.h"

// The pieces of a line each reading makes (its read size less one), counted in a block's text as
// it stands: the scans' stops (byte_scan.h) keep a stray carriage return out of them.
inline constexpr std::ptrdiff_t scan_piece = record_format::scan_read_size - 1;
inline constexpr std::ptrdiff_t search_piece = record_format::line_read_size - 1;
inline constexpr auto mark_length = static_cast<std::ptrdiff_t>(record_format::header_mark_length);

// The start of the piece holding at, pieces of `piece` bytes from `line` (pointers or offsets).
template <class Place>
constexpr Place piece_on_grid(Place line, Place at, std::ptrdiff_t piece) {
    return line + (at - line) / piece * piece;
}

// Just after the last line feed in [from, at), else from (reads restart their pieces there).
const char* line_start(const char* from, const char* at);

// The line starts of places met in order from a piece start, each byte looked through once: a
// line of many places (lines ended by carriage returns alone are one) costs one look.
struct line_starts {
    const char* line;  // the start of the line holding `seen`
    const char* seen;
    const char* of(const char* at);
};

// The start of the piece holding at, counted from its line's start or from `from`, a piece start.
const char* piece_start(const char* from, const char* at, std::ptrdiff_t piece);

// The start of the last piece of [from, to), to itself when it starts one; a piece ending at to
// just after a carriage return may go on to a line feed, so its start is taken.
const char* last_piece_start(const char* from, const char* to, std::ptrdiff_t piece);

// The first piece start at or after `at` in [from, to), which starts a piece, or nullptr when the
// text does not tell yet; a piece ending before a carriage return and line feed holds both.
const char* first_piece_start_from(const char* from, const char* to, const char* at,
                                   std::ptrdiff_t piece);

// Just after the last separator in [from, limit) (piece starts) that surely ends a record as the
// search reads it, or the end of such a piece of a longer line, or nullptr. A sure end follows at
// least as many unmarked pieces as a record has fixed lines, or all back to from when from_between:
// whatever the reading was doing before them, it ends a record or comes between records there.
const char* record_end_before(const char* from, const char* limit, bool from_between);

// The end of the last record by the line feed or limit, from `from` between records at a piece
// start, the records of a line of many pieces followed piece by piece; or nullptr.
const char* records_by_piece(const char* from, const char* limit);
