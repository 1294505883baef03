// The geometry of catalogue text as the readings cut it, the one home of it for every pass-over:
// the start of a line, the pieces a read size makes of a line, and where a record surely ends as
// the search reads the pieces. Text is looked at as it stands in a block, carriage returns still
// in it: the stops of the scans (byte_scan.h) keep a stray one out of the pieces counted here.
#pragma once

#include <cstddef>

#include "device_index/reader/record_format.h"

// The bytes of the pieces of a line each reading makes (its read size less one).
inline constexpr std::ptrdiff_t scan_piece = record_format::scan_read_size - 1;
inline constexpr std::ptrdiff_t search_piece = record_format::line_read_size - 1;

// The start of the piece holding at, in a line that starts at line (or at a piece start taken
// for one): pieces of `piece` bytes from it. For pointers and file offsets alike.
template <class Place>
constexpr Place piece_on_grid(Place line, Place at, std::ptrdiff_t piece) {
    return line + (at - line) / piece * piece;
}

// The start of the line holding at: just after the last line feed in [from, at), else from.
// Reads restart their pieces at from, so a line cut by from counts from there.
const char* line_start(const char* from, const char* at);

// The start of the line holding each of the places met in order in text that starts a piece:
// only the text after the place met before is looked through for a line feed, so a line of many
// places (text whose lines end in carriage returns alone is one line) is looked through once.
struct line_starts {
    const char* line;  // the start of the line holding `seen`
    const char* seen;
    const char* of(const char* at);
};

// The start of the reading's piece that holds at, pieces of `piece` bytes from the start of its
// line, or from `from`, which starts a piece.
const char* piece_start(const char* from, const char* at, std::ptrdiff_t piece);

// The start of the last piece of [from, to), which starts a piece: to itself when it starts
// one. A piece that ends at to just after a carriage return may go on to a line feed, which it
// then holds whole: its start is taken.
const char* last_piece_start(const char* from, const char* to, std::ptrdiff_t piece);

// The first piece start at or after `at` in [from, to), which starts a piece, or nullptr when
// the text does not tell yet. A piece of the bytes before a carriage return and line feed holds
// both.
const char* first_piece_start_from(const char* from, const char* to, const char* at,
                                   std::ptrdiff_t piece);

// Just after the last separator line in [from, limit) that surely ends a record as the search
// reads it, or the end of the last such piece of a longer line, or nullptr; from starts a piece,
// limit is the start of a piece, and from_between tells that from is between records. A sure
// end follows at least as many pieces without the header mark as a record has fixed lines (or
// all of them back to from, when from is between records): whatever the reading was doing
// before them, that piece ends a record or comes between records.
const char* record_end_before(const char* from, const char* limit, bool from_between);

// From `from`, between records at the start of a piece, the records of a line of many pieces
// (text whose lines end in carriage returns alone is one line) followed as the search reads
// them, piece by piece, up to the first line feed or limit: the end of the last record that ends
// by then, between records, or nullptr.
const char* records_by_piece(const char* from, const char* limit);
