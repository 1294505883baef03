// The scans' loops, written once over a width's lanes (byte_lanes.h), and the byte-by-byte looks
// they share with the finders. Included by the scans' files, one per width and the finders'
// (byte_scan.cpp): everything here has internal linkage, as in byte_lanes.h, and counts bits
// with the compiler's builtins, not the standard library's shared inline functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device_index/reader/byte_lanes.h"
#include "device_index/reader/record_format.h"

namespace byte_lanes {

// The scans of one width, as the finders call them: each looks from *at on and leaves it where
// the lanes stopped, for the byte-by-byte look to go on.
struct scan_set {
    const char* (*find)(const char** at, const char* to, const char* text, std::size_t k,
                        bool any_case);
    const char* (*find_or_stop)(const char** at, const char* to, const char* text, std::size_t k,
                                bool any_case);
    const char* (*either)(const char** at, const char* to, const char* text, std::size_t k,
                          bool any_case, const char* mark, std::size_t m, bool* line_feed);
    std::size_t (*places)(const char** at, const char* end, const char* to, const char* text,
                          std::size_t k, const char** places, std::size_t room, const char** stop);
};

// The scans compiled for the processors that have AVX2 (with POPCNT and BMI) and AVX-512 (its
// byte instructions, with the same), each in a file of its own.
extern const scan_set scans_avx2_32;
extern const scan_set scans_avx512_64;

namespace {

inline bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The bit that folds a letter's case away, or nothing for a byte that only matches itself.
inline unsigned char fold_bit(char c, bool any_case) { return any_case && is_letter(c) ? 0x20 : 0; }

inline bool same_at(const char* at, const char* text, std::size_t k, bool any_case) {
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
inline bool is_stop(const char* at, const char* to) {
    return *at == record_format::end_of_file_mark ||
           (*at == '\r' && (at + 1 == to || at[1] != '\n'));
}

// The candidate places of a stretch, lowest first: hits of the first and last byte (checked
// whole here) and stops (taken as they are). nullptr when none holds.
inline const char* first_of(const char* at, std::uint64_t starts, std::uint64_t stops,
                            const char* text, std::size_t k, bool any_case) {
    for (std::uint64_t bits = starts | stops; bits != 0; bits &= bits - 1) {
        const int i = __builtin_ctzll(bits);
        if ((stops >> i & 1u) != 0 || same_at(at + i, text, k, any_case)) return at + i;
    }
    return nullptr;
}

// The lowest bit set in bits, or the last of the `width` it holds when none is: the place it
// gives lies in the stretch either way, and the count is never 0, so it needs no branch.
inline int lowest_or_last(std::uint64_t bits, std::size_t width) {
    return __builtin_ctzll(bits | std::uint64_t{1} << (width - 1));
}

// Writes the places of the bits set in bits (a mask of `width` places from s) to places[n] on;
// returns the new count. The first is written whatever the count (places has room for it; with
// no bit set it is a place that is not counted), so that the usual step, with no place or one,
// goes without a branch the processor would mispredict at every header.
inline std::size_t put_places(const char* s, std::uint64_t bits, std::size_t width,
                              const char** places, std::size_t n) {
    const auto count = static_cast<std::size_t>(__builtin_popcountll(bits));
    places[n] = s + lowest_or_last(bits, width);
    for (std::size_t i = 1; i < count; ++i) {
        bits &= bits - 1;
        places[n + i] = s + __builtin_ctzll(bits);
    }
    return n + count;
}

inline probe_bytes probe_of(const char* text, std::size_t k, bool any_case) {
    const unsigned char first_fold = fold_bit(text[0], any_case);
    const unsigned char last_fold = fold_bit(text[k - 1], any_case);
    return {static_cast<char>(text[0] | first_fold), static_cast<char>(text[k - 1] | last_fold),
            static_cast<char>(first_fold), static_cast<char>(last_fold)};
}

// The bytes a stretch's loads reach past its start, for texts of k bytes: the stretch itself, and
// the text's last byte (or the byte after a carriage return) for its last place.
inline std::ptrdiff_t reach_of(std::size_t width, std::size_t k) {
    return static_cast<std::ptrdiff_t>((k > 2 ? k - 1 : 1) + width);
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
    const probe<lanes> p = probe_for<lanes>(probe_of(text, k, any_case));
    const line_bytes<lanes> b;
    const auto hits = [&](const char* t) {
        if constexpr (with_stops) return lanes::either(start_hits(t, k, p), stop_hits(t, b));
        return start_hits(t, k, p);
    };
    constexpr auto w = static_cast<std::ptrdiff_t>(lanes::width);
    const std::ptrdiff_t reach = reach_of(lanes::width, k);
    const std::ptrdiff_t step_reach = static_cast<std::ptrdiff_t>(step) - w + reach;
    const char* s = *at;
    for (;;) {
        // A step at a time while it holds neither a candidate nor a stop: one test for it all.
        while (to - s >= step_reach && step_quiet<lanes>(s, hits)) s += step;
        if (to - s < reach) break;
        // The step that holds one (or the last bytes), stretch by stretch.
        for (const char* step_end = s + step; s < step_end && to - s >= reach; s += w) {
            const std::uint64_t starts = lanes::mask(start_hits(s, k, p));
            const std::uint64_t stops = with_stops ? lanes::mask(stop_hits(s, b)) : 0;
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
        const int i = __builtin_ctzll(bits);
        if ((stops >> i & 1u) != 0) return at + i;
        if ((starts >> i & 1u) != 0 && same_at(at + i, text, k, any_case)) return at + i;
        if ((marks >> i & 1u) != 0 && same_at(at + i, mark, m, false)) return at + i;
    }
    return nullptr;
}

// The probe loop for text (any case where asked), mark (exactly) and the stops at once: two
// probes over the same loads, so that a stretch with none of the three is looked at once. The
// loads reach as far as the longer text needs; *at is left where it stopped.
// *line_feed is set where a line feed stands in a stretch it looked at; once it is set, line
// feeds are no longer looked for (a long line without one costs no compare more than needed).
template <class lanes>
const char* either_loop(const char** at, const char* to, const char* text, std::size_t k,
                        bool any_case, const char* mark, std::size_t m, bool* line_feed) {
    const probe<lanes> p = probe_for<lanes>(probe_of(text, k, any_case));
    const probe<lanes> q = probe_for<lanes>(probe_of(mark, m, false));
    const line_bytes<lanes> b;
    const auto hits = [&](const char* t) { return text_mark_or_stop_hits(t, k, p, m, q, b); };
    const auto line_feeds = [&](const char* t) { return line_feed_hits(t, b); };
    constexpr auto w = static_cast<std::ptrdiff_t>(lanes::width);
    const std::ptrdiff_t reach = reach_of(lanes::width, k > m ? k : m);
    const std::ptrdiff_t step_reach = static_cast<std::ptrdiff_t>(step) - w + reach;
    const char* s = *at;
    for (;;) {
        bool lines = *line_feed;
        for (; !lines && to - s >= step_reach && step_quiet<lanes>(s, hits); s += step)
            lines = !step_quiet<lanes>(s, line_feeds);
        while (to - s >= step_reach && step_quiet<lanes>(s, hits)) s += step;
        *line_feed = lines;
        if (to - s < reach) break;
        for (const char* step_end = s + step; s < step_end && to - s >= reach; s += w) {
            if (!*line_feed) *line_feed = !lanes::none(line_feeds(s));
            const std::uint64_t starts = lanes::mask(start_hits(s, k, p));
            const std::uint64_t marks = lanes::mask(start_hits(s, m, q));
            const std::uint64_t stops = lanes::mask(stop_hits(s, b));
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
[[gnu::flatten]] std::size_t places_loop(const char** at, const char* end, const char* to,
                                         const char* text, std::size_t k, const char** places,
                                         std::size_t room, const char** stop) {
    const probe<lanes> p = probe_for<lanes>(probe_of(text, k, false));
    const line_bytes<lanes> b;
    const auto starts_at = [&](const char* t) { return start_hits(t, k, p); };
    const auto stops_at = [&](const char* t) { return stop_hits(t, b); };
    constexpr std::size_t w = lanes::width;
    const std::ptrdiff_t reach = reach_of(w, k);
    const char* s = *at;
    std::size_t n = 0;
    // A step at a time while it holds no stop: its places listed from one mask. The last step
    // start that keeps the loads before to and the step before end, worked out once, and only
    // when there is one: a start before s may point before the block.
    const std::ptrdiff_t before_to = static_cast<std::ptrdiff_t>(step - w) + reach;
    constexpr auto step_bytes = static_cast<std::ptrdiff_t>(step);
    if (to - s >= before_to && end - s >= step_bytes) {
        const std::ptrdiff_t steps_room = std::ptrdiff_t{
            to - s - before_to < end - s - step_bytes ? to - s - before_to : end - s - step_bytes};
        const char* last = s + steps_room;
        for (; s <= last && n + step <= room; s += step) {
            if (!step_quiet<lanes>(s, stops_at)) break;
            n = put_places(s, step_mask<lanes>(s, starts_at), step, places, n);
        }
    }
    for (; s < end && to - s >= reach && n + w <= room; s += w) {
        std::uint64_t starts = lanes::mask(starts_at(s));
        const std::uint64_t stops = lanes::mask(stops_at(s));
        if (stops != 0) {
            starts &= (stops & (0 - stops)) - 1;  // the places before the first stop
            *stop = s + __builtin_ctzll(stops);
            *at = *stop;
            return put_places(s, starts, w, places, n);
        }
        n = put_places(s, starts, w, places, n);
    }
    *at = s;
    return n;
}

// The loops of one width, as the finders call them. Where the width's lanes stop, 16 go on for a
// text (fewer bytes are left to go one by one); *at is left where the lanes stopped.
template <class lanes, bool with_stops>
[[gnu::flatten]] const char* find_in(const char** at, const char* to, const char* text,
                                     std::size_t k, bool any_case) {
    if (const char* found = probe_loop<lanes, with_stops>(at, to, text, k, any_case)) return found;
    if constexpr (lanes::width != 16)
        return probe_loop<lanes_16, with_stops>(at, to, text, k, any_case);
    return nullptr;
}

template <class lanes>
[[gnu::flatten]] const char* either_in(const char** at, const char* to, const char* text,
                                       std::size_t k, bool any_case, const char* mark,
                                       std::size_t m, bool* line_feed) {
    if (const char* found = either_loop<lanes>(at, to, text, k, any_case, mark, m, line_feed))
        return found;
    if constexpr (lanes::width != 16)
        return either_loop<lanes_16>(at, to, text, k, any_case, mark, m, line_feed);
    return nullptr;
}

template <class lanes>
constexpr scan_set scans_of = {&find_in<lanes, false>, &find_in<lanes, true>, &either_in<lanes>,
                               &places_loop<lanes>};

}  // namespace
}  // namespace byte_lanes
