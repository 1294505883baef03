// The lookup's look at a stretch: the places where the header mark may stand, gathered by one
// scan, each looked at where it stands for a header that may carry the number looked for.
#include <cstring>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/lines.h"
#include "device_index/reader/pass_geometry.h"
#include "device_index/reader/pass_look.h"
#include "device_index/reader/record_format.h"

namespace {

using record_format::header_mark;
using record_format::header_mark_length;
constexpr auto mark_length = static_cast<std::ptrdiff_t>(header_mark_length);

// The number of the scan piece that starts at `piece`, scan_piece bytes (or to a line feed in
// them), read in place as the reading reads it from the piece's ninth character, by the
// one decimal conversion. The piece's carriage returns stand only before its line feed, where
// dropping them changes nothing: they count as white space, and the line feed, the piece's last
// byte, ends it. False when the reading would look at `to` or beyond, which this text cannot
// tell.
bool piece_number(const char* piece, const char* to, int16_t* number) {
    const char* c = piece + record_format::number_offset;
    // The piece's end is formed only where it lies before to, inside the text.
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
    // The usual forms of a header at a line start, read eight bytes at a time.
    if (at_line_start && usual_decimal(at + record_format::number_offset, to, &value))
        return value != number;
    const char* piece = piece_on_grid(at_line_start ? at : lines->of(at), at, scan_piece);
    if (at - piece > scan_piece - mark_length) return true;  // across two pieces
    return piece_number(piece, to, &value) && value != number;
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

// The first place in [from, upto) where text (k bytes) starts or a stop stands, the text looked
// at up to `to`.
const char* first_place(const char* from, const char* upto, const char* to, const char* text,
                        std::size_t k, bool any_case) {
    const char* end = to - upto > static_cast<std::ptrdiff_t>(k) ? upto + k : to;
    const char* place = text_or_stop_find(from, end, text, k, any_case);
    return place != nullptr && place < upto ? place : nullptr;
}

}  // namespace

pass_answer lookup_query::look(const stretch& s, header_places* ahead) const {
    pass_answer a;
    if (s.known == line_known::unknown) {
        // Any mark may stand in a header of number, whatever the pieces.
        a.stop = a.place =
            first_place(s.from, s.upto, s.to, header_mark, header_mark_length, false);
        if (a.stop == nullptr) a.passed = s.upto;
        return a;
    }
    if (ahead->looked_to == nullptr) ahead->looked_to = s.from;
    a.place = first_header_stop(s.from, s.upto, number, ahead);
    (a.place != nullptr ? a.stop : a.passed) =
        piece_start(s.from, a.place != nullptr ? a.place : s.upto, piece);
    return a;
}
