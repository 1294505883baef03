// What a pass-over looks for, one look per query at a stretch of catalogue text: the one-core
// pass-over (catalogue_skip.h) and each segment reader (parallel_pass.h) call the same look.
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

// A stretch of text: events start in [from, upto). Where the pieces are not known, what starts
// before upto is looked at up to `to`; where they are, the look passes only over whole pieces.
struct stretch {
    const char* from;
    const char* upto;
    const char* to;
    line_known known;
    // Closed up (catalogue_close_up): lines ended by CR alone make one line, read piece by piece.
    bool closed_up = false;
};

// The end of what is looked at for events that start before s.upto and are `reach` bytes long.
inline const char* reach_end(const stretch& s, std::ptrdiff_t reach) {
    return s.to - s.upto > reach ? s.upto + reach : s.to;
}

// The first event of a stretch; where the pieces are not known, places are not pieces' starts.
struct pass_answer {
    const char* stop = nullptr;    // the start of the piece the reading must take, or nullptr
    const char* place = nullptr;   // where in it: a stop of the scans, or what the query wants
    const char* passed = nullptr;  // with no stop, where the reading may pass to
    // The search: the piece of the first header mark before the stop (from there the reading is
    // not surely between records), and just after the last sure record end before stop or passed.
    const char* mark = nullptr;
    const char* record_end = nullptr;
};

// Where the reading may pass to from `end` (the first stop, else passed) given the answers' mark
// and record_end, `none` for no place: for pointers and file offsets alike.
template <class Place>
constexpr Place pass_end(Place end, Place mark, Place record_end, Place none) {
    const Place unmarked = mark != none && mark < end ? mark : end;
    return record_end != none && record_end > unmarked ? record_end : unmarked;
}

// The lookup's places of the header mark gathered ahead of the reading in a block, so that a
// header line left to the reading costs that line alone; a fresh one (all zero) starts a lookup.
struct header_places {
    const char* places[places_room];
    std::size_t next = 0;             // the first place still to be looked at
    std::size_t count = 0;            // the places gathered
    const char* looked_to = nullptr;  // where the gathering got to
    const char* stop = nullptr;       // the stop that ended it, if one did
    std::size_t block = 0;            // the block they lie in (catalogue_unread::block)
};

// The lookup by number: a header is read only from a piece that holds the header mark.
struct lookup_query {
    static constexpr std::ptrdiff_t piece = scan_piece;
    using scratch = header_places;
    std::int16_t number;
    // The first piece of s whose mark may stand in a header of number, or a stop.
    pass_answer look(const stretch& s, header_places* ahead) const;
};

// The text search: a record matches only when it holds the search text in some case.
struct search_query {
    static constexpr std::ptrdiff_t piece = search_piece;
    struct scratch {};
    const char* text;  // upper-cased, not empty
    std::size_t length;
    // The piece of the first possible match or stop in s, the first mark and last record end.
    pass_answer look(const stretch& s, scratch* unused) const;
};

// A query of a pass-over: its pieces' length and its look.
template <class Query>
concept pass_query = requires(const Query& q, const stretch& s, typename Query::scratch* ahead) {
    { Query::piece } -> std::convertible_to<std::ptrdiff_t>;
    { q.look(s, ahead) } -> std::same_as<pass_answer>;
};
