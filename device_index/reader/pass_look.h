// What a pass-over looks for, one look per query: a stretch of catalogue text is looked at, with
// what is known of the line it starts in, for the first place where the plain reading must take
// over. The pass-over on one core (catalogue_skip.h) and each reader of the pass-over on several
// cores (parallel_pass.h) call the same look; a query is a type that has one.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/pass_geometry.h"

// What is known of the line a stretch starts in.
enum class line_known {
    unknown,          // somewhere in a line whose start is not known: the pieces are not known
    piece_start,      // the stretch starts a piece of the reading (a line, or a later piece)
    between_records,  // that, and for the search the reading is between records there
};

// A stretch of text looked at: events start in [from, upto). Where the pieces are not known,
// what starts before upto may be looked at up to `to` (upto <= to); where they are, from starts
// one and the look stays within [from, upto), passing only over whole pieces.
struct stretch {
    const char* from;
    const char* upto;
    const char* to;
    line_known known;
    // The text was closed up (catalogue_close_up): its lines ended by carriage returns alone are
    // one line of many records, which the search follows piece by piece.
    bool closed_up = false;
};

// The first event of a stretch. Where the pieces are not known, every place is the place itself,
// not the start of its piece.
struct pass_answer {
    const char* stop = nullptr;    // the start of the piece the reading must take, or nullptr
    const char* place = nullptr;   // where in it: a stop of the scans, or what the query wants
    const char* passed = nullptr;  // with no stop, where the reading may pass to
    // The search: the start of the piece with the first header mark before the stop (from there
    // on the reading is no longer surely between records), and just after the last sure record
    // end before the stop or before passed.
    const char* mark = nullptr;
    const char* record_end = nullptr;
};

// Where the reading may pass to: `end` (the first stop, else where the text was passed to), no
// later than the first header mark's piece `mark` unless the last sure record end `record_end`
// lies after it; `none` stands for no place. The one rule for one stretch and for the segments
// of the pass-over on several cores, in pointers and in file offsets alike.
template <class Place>
constexpr Place pass_end(Place end, Place mark, Place record_end, Place none) {
    const Place unmarked = mark != none && mark < end ? mark : end;
    return record_end != none && record_end > unmarked ? record_end : unmarked;
}

// What the lookup's scan has gathered ahead of the reading in the block at hand: the places where
// the header mark may stand that are still to be looked at, and where the gathering got to. A
// header line left to the reading then costs that line alone, not a second look through the rest
// of the stretch. A fresh one (all zero) starts a lookup.
struct header_places {
    const char* places[places_room];
    std::size_t next = 0;             // the first place still to be looked at
    std::size_t count = 0;            // the places gathered
    const char* looked_to = nullptr;  // where the gathering got to
    const char* stop = nullptr;       // the stop that ended it, if one did
    std::size_t block = 0;            // the block they lie in (catalogue_unread::block)
};

// The lookup by number: a header can only be read from a piece that holds the header mark, and
// one that reads as another number is of no use either.
struct lookup_query {
    static constexpr std::ptrdiff_t piece = scan_piece;
    using scratch = header_places;
    std::int16_t number;
    // The first event of s: a piece whose mark may stand in a header of number as the reading
    // reads it, or a stop. ahead holds the places gathered from s.from on (fresh: from there),
    // and gathers more as they are needed.
    pass_answer look(const stretch& s, header_places* ahead) const;
};

// The text search: a record can only match when its text holds the search text in some case,
// and the reading stays between records over pieces without the header mark.
struct search_query {
    static constexpr std::ptrdiff_t piece = search_piece;
    struct scratch {};
    const char* text;  // upper-cased, not empty
    std::size_t length;
    // The first event of s: the piece of a possible match or of a stop, with the first header
    // mark and the last sure record end before it.
    pass_answer look(const stretch& s, scratch* unused) const;
};

// A query of a pass-over: its pieces' length and its look.
template <class Query>
concept pass_query = requires(const Query& q, const stretch& s, typename Query::scratch* ahead) {
    { Query::piece } -> std::convertible_to<std::ptrdiff_t>;
    { q.look(s, ahead) } -> std::same_as<pass_answer>;
};
