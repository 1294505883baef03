// One probe, written once over the lane width, finds a text by its first and last byte at every
// place of a stretch at once; AVX-512 gives it 64 lanes, AVX2 32 and SSE2 16. The processor is
// asked once, and only this file and its lanes (byte_lanes.h) know of vector instructions.
#include "device_index/reader/byte_scan.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "device_index/reader/byte_lanes.h"
#include "device_index/reader/record_format.h"
#include "device_index/reader/system.h"

namespace {

using byte_lanes::probe_bytes;
using byte_lanes::step;

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The bit that folds a letter's case away, or nothing for a byte that only matches itself.
unsigned char fold_bit(char c, bool any_case) { return any_case && is_letter(c) ? 0x20 : 0; }

bool same_at(const char* at, const char* text, std::size_t k, bool any_case) {
    for (std::size_t i = 0; i < k; ++i) {
        const unsigned char fold = fold_bit(text[i], any_case);
        if ((static_cast<unsigned char>(at[i]) | fold) !=
            (static_cast<unsigned char>(text[i]) | fold))
            return false;
    }
    return true;
}

// A stop: a carriage return not followed by a line feed (one in the last byte counts too), or
// the 0x1A that ends the text.
bool is_stop(const char* at, const char* to) {
    return *at == record_format::end_of_file_mark ||
           (*at == '\r' && (at + 1 == to || at[1] != '\n'));
}

// The candidate places of a stretch, lowest first: hits of the first and last byte (checked
// whole here) and stops (taken as they are). nullptr when none holds.
const char* first_of(const char* at, std::uint64_t starts, std::uint64_t stops, const char* text,
                     std::size_t k, bool any_case) {
    for (std::uint64_t bits = starts | stops; bits != 0; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        if ((stops >> i & 1u) != 0 || same_at(at + i, text, k, any_case)) return at + i;
    }
    return nullptr;
}

// The lowest bit set in bits, or the last of the `width` it holds when none is: the place it
// gives lies in the stretch either way, and the count is never 0, so it needs no branch.
int lowest_or_last(std::uint64_t bits, std::size_t width) {
    return std::countr_zero(bits | std::uint64_t{1} << (width - 1));
}

// Writes the places of the bits set in bits (a mask of `width` places from s) to places[n] on;
// returns the new count. The first is written whatever the count (places has room for it; with
// no bit set it is a place that is not counted), so that the usual step, with no place or one,
// goes without a branch the processor would mispredict at every header.
std::size_t put_places(const char* s, std::uint64_t bits, std::size_t width, const char** places,
                       std::size_t n) {
    const auto count = static_cast<std::size_t>(std::popcount(bits));
    places[n] = s + lowest_or_last(bits, width);
    for (std::size_t i = 1; i < count; ++i) {
        bits &= bits - 1;
        places[n + i] = s + std::countr_zero(bits);
    }
    return n + count;
}

probe_bytes probe_of(const char* text, std::size_t k, bool any_case) {
    const unsigned char first_fold = fold_bit(text[0], any_case);
    const unsigned char last_fold = fold_bit(text[k - 1], any_case);
    return {static_cast<char>(text[0] | first_fold), static_cast<char>(text[k - 1] | last_fold),
            static_cast<char>(first_fold), static_cast<char>(last_fold)};
}

// The probe loop over lanes::width places at a time, from *at while the text fits before to;
// *at is left where it stopped. A stretch is loaded twice, at s and k - 1 bytes on, so that
// lane i of the two loads holds s[i] and s[i + k - 1]: the first and last byte the text would
// have at place i. For "Device #" (k = 8) over the stretch s = "xxDevice #12...":
//
//     lane i              0   1   2   3   4   5   6  ...
//     load at s           x   x   D   e   v   i   c       == 'D' in lane 2
//     load at s + 7       e   _   #   1   2   .   .       == '#' in lane 2
//
// (_ is a blank.) Both compares hold in lane 2 alone, so s + 2 is the one place whose eight bytes
// are compared. With any case, 0x20 is OR-ed into the loaded bytes and the probe alike where the
// text has a letter, so 'd' meets 'D'. Stray carriage returns are found the same way with a shift
// of one: lane i of the load at s + 1 holds s[i + 1], which must not be a line feed; a 0x1A is a
// stop wherever it stands.
template <class lanes, bool with_stops>
const char* probe_loop(const char** at, const char* to, const char* text, std::size_t k,
                       bool any_case) {
    typename lanes::probe p;
    lanes::make_probe(&p, probe_of(text, k, any_case));
    constexpr auto w = static_cast<std::ptrdiff_t>(lanes::width);
    const std::ptrdiff_t reach = (k > 2 ? static_cast<std::ptrdiff_t>(k) - 1 : 1) + w;
    const std::ptrdiff_t step_reach = static_cast<std::ptrdiff_t>(step) - w + reach;
    const char* s = *at;
    for (;;) {
        // A step at a time while it holds neither a candidate nor a stop: one test for it all.
        while (to - s >= step_reach && lanes::step_quiet(s, k, p, true, with_stops)) s += step;
        if (to - s < reach) break;
        // The step that holds one (or the last bytes), stretch by stretch.
        for (const char* step_end = s + step; s < step_end && to - s >= reach; s += w) {
            const std::uint64_t starts = lanes::starts(s, k, p);
            const std::uint64_t stops = with_stops ? lanes::stops(s, p) : 0;
            if ((starts | stops) != 0)
                if (const char* found = first_of(s, starts, stops, text, k, any_case)) return found;
        }
    }
    *at = s;
    return nullptr;
}

// The candidate places of a stretch for two texts at once, lowest first: hits of either's first
// and last byte (checked whole here against their own text) and stops (taken as they are).
const char* first_of_two(const char* at, std::uint64_t starts, std::uint64_t marks,
                         std::uint64_t stops, const char* text, std::size_t k, bool any_case,
                         const char* mark, std::size_t m) {
    for (std::uint64_t bits = starts | marks | stops; bits != 0; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        if ((stops >> i & 1u) != 0) return at + i;
        if ((starts >> i & 1u) != 0 && same_at(at + i, text, k, any_case)) return at + i;
        if ((marks >> i & 1u) != 0 && same_at(at + i, mark, m, false)) return at + i;
    }
    return nullptr;
}

// The probe loop for text (any case where asked), mark (exactly) and the stops at once: two
// probes over the same loads, so that a stretch with none of the three is looked at once. The
// loads reach as far as the longer text needs; *at is left where it stopped.
// *line_feed is set where a line feed stands in a stretch it looked at.
template <class lanes>
const char* either_loop(const char** at, const char* to, const char* text, std::size_t k,
                        bool any_case, const char* mark, std::size_t m, bool* line_feed) {
    typename lanes::probe p;
    typename lanes::probe q;
    lanes::make_probe(&p, probe_of(text, k, any_case));
    lanes::make_probe(&q, probe_of(mark, m, false));
    constexpr auto w = static_cast<std::ptrdiff_t>(lanes::width);
    const std::size_t longer = k > m ? k : m;
    const std::ptrdiff_t reach = (longer > 2 ? static_cast<std::ptrdiff_t>(longer) - 1 : 1) + w;
    const std::ptrdiff_t step_reach = static_cast<std::ptrdiff_t>(step) - w + reach;
    const char* s = *at;
    for (;;) {
        bool lines = false;
        for (; to - s >= step_reach && lanes::step_quiet_two(s, k, p, m, q); s += step)
            lines |= lanes::step_line_feeds(s, p);
        *line_feed |= lines;
        if (to - s < reach) break;
        for (const char* step_end = s + step; s < step_end && to - s >= reach; s += w) {
            *line_feed |= lanes::line_feeds(s, p);
            const std::uint64_t starts = lanes::starts(s, k, p);
            const std::uint64_t marks = lanes::starts(s, m, q);
            const std::uint64_t stops = lanes::stops(s, p);
            if ((starts | marks | stops) != 0)
                if (const char* found =
                        first_of_two(s, starts, marks, stops, text, k, any_case, mark, m))
                    return found;
        }
    }
    *at = s;
    return nullptr;
}

// The same probe gathering places: every place of [*at, end) where the first and last byte fit
// goes to places, none checked further, until the first stop, which ends the gathering there
// (*stop set to it; places after it are left out). Stops early, *at where it stopped, when
// places might not have room for another stretch.
template <class lanes>
std::size_t places_loop(const char** at, const char* end, const char* to, const char* text,
                        std::size_t k, const char** places, std::size_t room, const char** stop) {
    typename lanes::probe p;
    lanes::make_probe(&p, probe_of(text, k, false));
    constexpr std::size_t w = lanes::width;
    const std::size_t reach = (k > 2 ? k - 1 : 1) + w;
    const char* s = *at;
    std::size_t n = 0;
    // A step at a time while it holds no stop: its places listed from one mask. The last step
    // start that keeps the loads before to and the step before end, worked out once, and only
    // when there is one: a start before s may point before the block.
    const std::ptrdiff_t before_to = static_cast<std::ptrdiff_t>(step - w + reach);
    constexpr auto step_bytes = static_cast<std::ptrdiff_t>(step);
    if (to - s >= before_to && end - s >= step_bytes) {
        const char* last = s + std::min(to - s - before_to, end - s - step_bytes);
        for (; s <= last && n + step <= room; s += step) {
            if (!lanes::step_quiet(s, k, p, false, true)) break;
            n = put_places(s, lanes::step_starts(s, k, p), step, places, n);
        }
    }
    for (; s < end && to - s >= static_cast<std::ptrdiff_t>(reach) && n + w <= room; s += w) {
        std::uint64_t starts = lanes::starts(s, k, p);
        const std::uint64_t stops = lanes::stops(s, p);
        if (stops != 0) {
            starts &= (stops & (0 - stops)) - 1;  // the places before the first stop
            *stop = s + std::countr_zero(stops);
            *at = *stop;
            return put_places(s, starts, w, places, n);
        }
        n = put_places(s, starts, w, places, n);
    }
    *at = s;
    return n;
}

#if defined(__x86_64__)
using byte_lanes::lanes_16;
using byte_lanes::lanes_32;
using byte_lanes::lanes_64;

// The loops compiled for each width; flatten puts the lanes' steps inline, in the vector code of
// their width.
template <bool with_stops>
__attribute__((target("avx512bw,popcnt,bmi"), flatten)) const char* probe_64(
    const char** at, const char* to, const char* text, std::size_t k, bool any_case) {
    return probe_loop<lanes_64, with_stops>(at, to, text, k, any_case);
}

template <bool with_stops>
__attribute__((target("avx2,popcnt,bmi"), flatten)) const char* probe_32(
    const char** at, const char* to, const char* text, std::size_t k, bool any_case) {
    return probe_loop<lanes_32, with_stops>(at, to, text, k, any_case);
}

template <bool with_stops>
__attribute__((flatten)) const char* probe_16(const char** at, const char* to, const char* text,
                                              std::size_t k, bool any_case) {
    return probe_loop<lanes_16, with_stops>(at, to, text, k, any_case);
}

__attribute__((target("avx512bw,popcnt,bmi"), flatten)) const char* either_64(
    const char** at, const char* to, const char* text, std::size_t k, bool any_case,
    const char* mark, std::size_t m, bool* line_feed) {
    return either_loop<lanes_64>(at, to, text, k, any_case, mark, m, line_feed);
}

__attribute__((target("avx2,popcnt,bmi"), flatten)) const char* either_32(
    const char** at, const char* to, const char* text, std::size_t k, bool any_case,
    const char* mark, std::size_t m, bool* line_feed) {
    return either_loop<lanes_32>(at, to, text, k, any_case, mark, m, line_feed);
}

__attribute__((flatten)) const char* either_16(const char** at, const char* to, const char* text,
                                               std::size_t k, bool any_case, const char* mark,
                                               std::size_t m, bool* line_feed) {
    return either_loop<lanes_16>(at, to, text, k, any_case, mark, m, line_feed);
}

__attribute__((target("avx512bw,popcnt,bmi"), flatten)) std::size_t places_64(
    const char** at, const char* end, const char* to, const char* text, std::size_t k,
    const char** places, std::size_t room, const char** stop) {
    return places_loop<lanes_64>(at, end, to, text, k, places, room, stop);
}

__attribute__((target("avx2,popcnt,bmi"), flatten)) std::size_t places_32(
    const char** at, const char* end, const char* to, const char* text, std::size_t k,
    const char** places, std::size_t room, const char** stop) {
    return places_loop<lanes_32>(at, end, to, text, k, places, room, stop);
}

__attribute__((flatten)) std::size_t places_16(const char** at, const char* end, const char* to,
                                               const char* text, std::size_t k, const char** places,
                                               std::size_t room, const char** stop) {
    return places_loop<lanes_16>(at, end, to, text, k, places, room, stop);
}

// Asked once, among the static initialisers: __builtin_cpu_init first, as libgcc's own may not
// have run yet.
const bool has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
const bool has_avx512 = has_avx2 && __builtin_cpu_supports("avx512bw");
std::size_t lanes_used = has_avx512 ? 64 : has_avx2 ? 32 : 16;

// The widest lanes allowed, then 16; *at is left where the lanes stopped.
template <bool with_stops>
const char* vector_find(const char** at, const char* to, const char* text, std::size_t k,
                        bool any_case) {
    if (lanes_used == 64) return probe_64<with_stops>(at, to, text, k, any_case);
    if (lanes_used == 32)
        if (const char* found = probe_32<with_stops>(at, to, text, k, any_case)) return found;
    return probe_16<with_stops>(at, to, text, k, any_case);
}

const char* vector_either(const char** at, const char* to, const char* text, std::size_t k,
                          bool any_case, const char* mark, std::size_t m, bool* line_feed) {
    if (lanes_used == 64) return either_64(at, to, text, k, any_case, mark, m, line_feed);
    if (lanes_used == 32)
        if (const char* found = either_32(at, to, text, k, any_case, mark, m, line_feed))
            return found;
    return either_16(at, to, text, k, any_case, mark, m, line_feed);
}

std::size_t vector_places(const char** at, const char* end, const char* to, const char* text,
                          std::size_t k, const char** places, std::size_t room, const char** stop) {
    if (lanes_used == 64) return places_64(at, end, to, text, k, places, room, stop);
    if (lanes_used == 32) return places_32(at, end, to, text, k, places, room, stop);
    return places_16(at, end, to, text, k, places, room, stop);
}

// Drops the carriage returns of 16 bytes at a time from *in to *out while 16 remain before stop
// (*out is *in, or apart from it with room for as many bytes):
// a stretch with at most one (the usual line end) is closed up by a shift without a branch; only
// one with more goes byte by byte.
void drop_carriage_returns_16(char** out, const char** in, const char* stop) {
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    char* o = *out;
    const char* i = *in;
    for (; stop - i >= 16; i += 16) {
        const __m128i bytes = lanes_16::load(i);
        const auto found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, cr)));
        if ((found & (found - 1)) != 0) {
            for (int j = 0; j < 16; ++j)
                if (i[j] != '\r') *o++ = i[j];
            continue;
        }
        // The bytes after the gap move down one; with no carriage return the gap is past the end.
        const int gap = __builtin_ctz(found | 0x10000u);
        const __m128i before = _mm_cmpgt_epi8(_mm_set1_epi8(static_cast<char>(gap)), places);
        const __m128i closed = _mm_or_si128(_mm_and_si128(before, bytes),
                                            _mm_andnot_si128(before, _mm_srli_si128(bytes, 1)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o), closed);
        o += 16 - static_cast<int>(found != 0);
    }
    *out = o;
    *in = i;
}

void use_lanes(std::size_t widest) {
    const std::size_t most = has_avx512 ? 64 : has_avx2 ? 32 : 16;
    lanes_used = widest < most ? widest : most;
}
#else
// Without vector instructions the byte-by-byte loops below do all the work.
template <bool with_stops>
const char* vector_find(const char**, const char*, const char*, std::size_t, bool) {
    return nullptr;
}
const char* vector_either(const char**, const char*, const char*, std::size_t, bool, const char*,
                          std::size_t, bool*) {
    return nullptr;
}
std::size_t vector_places(const char**, const char*, const char*, const char*, std::size_t,
                          const char**, std::size_t, const char**) {
    return 0;
}
void drop_carriage_returns_16(char**, const char**, const char*) {}
void use_lanes(std::size_t) {}
#endif

}  // namespace

const char* text_or_stop_find(const char* from, const char* to, const char* text, std::size_t k,
                              bool any_case) {
    if (k == 0) return nullptr;
    const char* at = from;
    if (const char* found = vector_find<true>(&at, to, text, k, any_case)) return found;
    for (; at < to; ++at) {
        if (is_stop(at, to)) return at;
        if (to - at >= static_cast<std::ptrdiff_t>(k) && same_at(at, text, k, any_case)) return at;
    }
    return nullptr;
}

const char* text_mark_or_stop_find(const char* from, const char* to, const char* text,
                                   std::size_t k, bool any_case, const char* mark, std::size_t m,
                                   bool* line_feed) {
    *line_feed = true;
    if (k == 0 || m == 0) return nullptr;
    *line_feed = false;
    const char* at = from;
    if (const char* found = vector_either(&at, to, text, k, any_case, mark, m, line_feed))
        return found;
    for (; at < to; *line_feed |= *at == '\n', ++at) {
        if (is_stop(at, to)) return at;
        if (to - at >= static_cast<std::ptrdiff_t>(k) && same_at(at, text, k, any_case)) return at;
        if (to - at >= static_cast<std::ptrdiff_t>(m) && same_at(at, mark, m, false)) return at;
    }
    return nullptr;
}

const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case) {
    if (k == 0 || to - from < static_cast<std::ptrdiff_t>(k)) return nullptr;
    const char* at = from;
    if (const char* found = vector_find<false>(&at, to, text, k, any_case)) return found;
    for (const char* last_start = to - k; at <= last_start; ++at)
        if (same_at(at, text, k, any_case)) return at;
    return nullptr;
}

const char* separator_find_last(const char* from, const char* to) {
    constexpr std::size_t n = record_format::separator_length;
    static_assert(record_format::separator_pattern[n - 1] == record_format::separator_byte,
                  "the pattern is looked for by its last byte");
    const char* end = to;
    while (end - from >= static_cast<std::ptrdiff_t>(n)) {
        // The last separator byte before end that has room for the whole pattern before it.
        const void* found = sys::find_last_byte(from + n - 1, record_format::separator_byte,
                                                static_cast<std::size_t>(end - from) - (n - 1));
        if (found == nullptr) return nullptr;
        const char* c = static_cast<const char*>(found);
        if (std::memcmp(c - (n - 1), record_format::separator_pattern, n) == 0) return c - (n - 1);
        end = c;
    }
    return nullptr;
}

std::size_t copy_without_carriage_returns(char* out, const char* in, std::size_t n) {
    char* o = out;
    const char* stop = in + n;
    drop_carriage_returns_16(&o, &in, stop);
    for (; in < stop; ++in)
        if (*in != '\r') *o++ = *in;
    return static_cast<std::size_t>(o - out);
}

std::size_t text_places(const char** at, const char* to, const char* text, std::size_t k,
                        const char** places, const char** stop) {
    *stop = nullptr;
    const char* end = to - *at > places_stretch ? *at + places_stretch : to;
    std::size_t n = vector_places(at, end, to, text, k, places, places_room, stop);
    // Little room left: the next call goes on, with room for a stretch of the widest lanes.
    if (*stop != nullptr || *at >= end || n + 64 > places_room) return n;
    // The last bytes, too few for a stretch of lanes, one by one.
    const char* s = *at;
    for (; s < end && n < places_room; ++s) {
        if (is_stop(s, to)) {
            *stop = s;
            break;
        }
        if (to - s >= static_cast<std::ptrdiff_t>(k) && s[0] == text[0] && s[k - 1] == text[k - 1])
            places[n++] = s;
    }
    *at = s;
    return n;
}

void text_find_widest(std::size_t lanes) { use_lanes(lanes); }
