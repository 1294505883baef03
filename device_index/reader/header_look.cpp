// The lookup's look: the places of the header mark gathered by one scan, each looked at where it
// stands for a header that may carry the number looked for.
#include <cstring>

#include "device_index/reader/lines.h"
#include "device_index/reader/pass_look.h"
#include "device_index/reader/record_format.h"

namespace {

using record_format::header_mark;
using record_format::header_mark_length;

// The number of the scan piece at `piece` (to its line feed, if one), read in place as the reading
// reads it; false when the reading would look at `to` or beyond. A carriage return stands only
// before the line feed, where dropping it changes nothing: it counts as white space.
bool piece_number(const char* piece, const char* to, int16_t* number) {
    const char* c = piece + record_format::number_offset;
    const bool cut = to - piece < scan_piece;
    const char* end = cut ? to : piece + scan_piece;
    const void* lf = std::memchr(c, '\n', static_cast<std::size_t>(end - c));
    if (lf != nullptr) end = static_cast<const char*>(lf) + 1;
    const char* stop = nullptr;
    const int16_t value = decimal_in(c, end, &stop);
    if (lf == nullptr && stop == end && cut) return false;  // it goes on past to
    *number = value;
    return true;
}

static_assert(record_format::number_offset + usual_decimal_reach <= scan_piece,
              "a usual header's number lies in the line's first scan piece");

// The header mark at `at`, in text [from, to) that starts a line, is no header of number: its
// scan piece reads as another number, or the mark lies across two pieces and so in neither; false
// when the piece goes on past to. Stray carriage returns are stops, so pieces count as they stand.
bool is_no_header_of(const char* from, const char* at, const char* to, int16_t number,
                     line_starts* lines) {
    int16_t value = 0;
    const bool at_line_start = at == from || at[-1] == '\n';
    // The usual forms of a header at a line start, read eight bytes at a time.
    if (at_line_start && usual_decimal(at + record_format::number_offset, to, &value))
        return value != number;
    const char* piece = piece_on_grid(at_line_start ? at : lines->of(at), at, scan_piece);
    if (at - piece > scan_piece - mark_length) return true;  // across two pieces
    return piece_number(piece, to, &value) && value != number;
}

// The first mark in [from, to) (a line start on) that may stand in a header of number, or stop.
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

}  // namespace

pass_answer lookup_query::look(const stretch& s, header_places* ahead) const {
    pass_answer a;
    if (s.known == line_known::unknown) {
        // Any mark may stand in a header of number, whatever the pieces.
        const char* place = text_or_stop_find(s.from, reach_end(s, mark_length), header_mark,
                                              header_mark_length, false);
        if (place != nullptr && place < s.upto)
            a.stop = a.place = place;
        else
            a.passed = s.upto;
        return a;
    }
    if (ahead->looked_to == nullptr) ahead->looked_to = s.from;
    a.place = first_header_stop(s.from, s.upto, number, ahead);
    (a.place != nullptr ? a.stop : a.passed) =
        piece_start(s.from, a.place != nullptr ? a.place : s.upto, piece);
    return a;
}
