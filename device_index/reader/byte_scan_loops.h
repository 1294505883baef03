// The scans' loops, written once over a width's lanes (byte_lanes.h), each ending byte by byte.
// Internal linkage, and bits counted by builtins, not by the library's shared inline functions.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device_index/reader/byte_lanes.h"
#include "device_index/reader/record_format.h"

namespace byte_lanes {

// The scans of one width, as byte_scan.h's finders call them (those without a mark: m is 0).
using find_scan = const char* (*)(const char* from, const char* to, const char* text, std::size_t k,
                                  bool any_case, const char* mark, std::size_t m, bool* line_feed);
struct scan_set {
    find_scan find, find_or_stop, either;
    std::size_t (*places)(const char** at, const char* end, const char* to, const char* text,
                          std::size_t k, const char** places, std::size_t room, const char** stop);
};

// The scans compiled for AVX2 and for AVX-512, each with POPCNT and BMI, in files of their own.
extern const scan_set scans_avx2_32;
extern const scan_set scans_avx512_64;

namespace {

// The bit that folds a letter's case away, or nothing for a byte that only matches itself.
inline unsigned char fold_bit(char c, bool any_case) {
    return any_case && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) ? 0x20 : 0;
}

inline bool same_at(const char* at, const char* text, std::size_t k, bool any_case) {
    for (std::size_t i = 0; i < k; ++i) {
        const unsigned char fold = fold_bit(text[i], any_case);
        if ((static_cast<unsigned char>(at[i]) | fold) !=
            (static_cast<unsigned char>(text[i]) | fold))
            return false;
    }
    return true;
}

// A stop, as text_or_stop_find has it (byte_scan.h).
inline bool is_stop(const char* at, const char* to) {
    return *at == record_format::end_of_file_mark ||
           (*at == '\r' && (at + 1 == to || at[1] != '\n'));
}

// The first stop, or hit of text's (or mark's, exactly) first and last byte that it confirms whole.
inline const char* first_of(const char* at, std::uint64_t stops, std::uint64_t starts,
                            const char* text, std::size_t k, bool any_case, std::uint64_t marks,
                            const char* mark, std::size_t m) {
    for (std::uint64_t bits = starts | marks | stops; bits != 0; bits &= bits - 1) {
        const int i = __builtin_ctzll(bits);
        if ((stops >> i & 1u) != 0) return at + i;
        if ((starts >> i & 1u) != 0 && same_at(at + i, text, k, any_case)) return at + i;
        if ((marks >> i & 1u) != 0 && same_at(at + i, mark, m, false)) return at + i;
    }
    return nullptr;
}

// The loops' end, byte by byte from s: the first stop (with_stops), or place where text or mark
// (m > 0) stands whole before to. Sets *line_feed when it passes a line feed.
inline const char* first_by_bytes(const char* s, const char* to, bool with_stops, const char* text,
                                  std::size_t k, bool any_case, const char* mark, std::size_t m,
                                  bool* line_feed) {
    for (; s < to; *line_feed |= *s == '\n', ++s) {
        if (with_stops && is_stop(s, to)) return s;
        if (to - s >= static_cast<std::ptrdiff_t>(k) && same_at(s, text, k, any_case)) return s;
        if (m != 0 && to - s >= static_cast<std::ptrdiff_t>(m) && same_at(s, mark, m, false))
            return s;
    }
    return nullptr;
}

// Writes the places of bits (a mask of `width` places from s) to places[n] on; returns the new
// count. The first is written even with no bit (the last place, uncounted): the usual step, with
// no place or one, has no branch for the processor to mispredict at every header.
inline std::size_t put_places(const char* s, std::uint64_t bits, std::size_t width,
                              const char** places, std::size_t n) {
    const auto count = static_cast<std::size_t>(__builtin_popcountll(bits));
    places[n] = s + __builtin_ctzll(bits | std::uint64_t{1} << (width - 1));
    for (std::size_t i = 1; i < count; ++i) {
        bits &= bits - 1;
        places[n + i] = s + __builtin_ctzll(bits);
    }
    return n + count;
}

template <class lanes>
probe<lanes> probe_of(const char* text, std::size_t k, bool any_case) {
    const auto first_fold = static_cast<char>(fold_bit(text[0], any_case));
    const auto last_fold = static_cast<char>(fold_bit(text[k - 1], any_case));
    return {lanes::splat(static_cast<char>(text[0] | first_fold)),
            lanes::splat(static_cast<char>(text[k - 1] | last_fold)), lanes::splat(first_fold),
            lanes::splat(last_fold)};
}

// The bytes a stretch's loads reach past its start, for texts of k bytes: the stretch itself, and
// the text's last byte (or the byte after a carriage return) for its last place.
inline std::ptrdiff_t reach_of(std::size_t width, std::size_t k) {
    return static_cast<std::ptrdiff_t>((k > 2 ? k - 1 : 1) + width);
}

// The probe loop for text, with_stops for the stops too, with_mark for mark as well. A stretch is
// loaded at s and k - 1 bytes on: lane i holds the first and last byte a text at s + i would have,
//     lane i              0   1   2   3   4   5   6  ...   ("Device #", k = 8)
//     load at s           x   x   D   e   v   i   c       == 'D' in lane 2
//     load at s + 7       e   _   #   1   2   .   .       == '#' in lane 2
// so s + 2 alone is compared whole; a stray carriage return is found alike, with a shift of one.
// With a mark, line feeds are looked for only until *line_feed is set (a long line costs no
// compare more). Where the lanes stop, 16 go on, then the bytes one by one.
template <class lanes, bool with_stops, bool with_mark = false>
[[gnu::flatten]] const char* probe_loop(const char* from, const char* to, const char* text,
                                        std::size_t k, bool any_case, const char* mark,
                                        std::size_t m, bool* line_feed) {
    const probe<lanes> p = probe_of<lanes>(text, k, any_case);
    const probe<lanes> q = probe_of<lanes>(with_mark ? mark : text, with_mark ? m : k, false);
    const line_bytes<lanes> b;
    const auto hits = [&](const char* t) {
        if constexpr (with_mark) return text_mark_or_stop_hits(t, k, p, m, q, b);
        if constexpr (with_stops) return lanes::either(start_hits(t, k, p), stop_hits(t, b));
        return start_hits(t, k, p);
    };
    const auto line_feeds = [&](const char* t) { return lanes::equal(lanes::load(t), b.lf); };
    constexpr auto w = static_cast<std::ptrdiff_t>(lanes::width);
    const std::ptrdiff_t reach = reach_of(lanes::width, with_mark && m > k ? m : k);
    const std::ptrdiff_t step_reach = static_cast<std::ptrdiff_t>(step) - w + reach;
    const char* s = from;
    for (;;) {
        if constexpr (with_mark) {
            bool lines = *line_feed;
            for (; !lines && to - s >= step_reach && step_quiet<lanes>(s, hits); s += step)
                lines = !step_quiet<lanes>(s, line_feeds);
            *line_feed = lines;
        }
        while (to - s >= step_reach && step_quiet<lanes>(s, hits)) s += step;
        if (to - s < reach) break;
        for (const char* step_end = s + step; s < step_end && to - s >= reach; s += w) {
            if (with_mark && !*line_feed) *line_feed = !lanes::none(line_feeds(s));
            const std::uint64_t starts = lanes::mask(start_hits(s, k, p));
            const std::uint64_t marks = with_mark ? lanes::mask(start_hits(s, m, q)) : 0;
            const std::uint64_t stops = with_stops ? lanes::mask(stop_hits(s, b)) : 0;
            if ((starts | marks | stops) == 0) continue;  // the check kept off the usual path
            if (const char* found = first_of(s, stops, starts, text, k, any_case, marks, mark, m))
                return found;
        }
    }
    if constexpr (lanes::width != 16)
        return probe_loop<lanes_16, with_stops, with_mark>(s, to, text, k, any_case, mark, m,
                                                           line_feed);
    bool lines = true;  // without a mark, no line feed is looked for
    return first_by_bytes(s, to, with_stops, text, k, any_case, mark, with_mark ? m : 0,
                          with_mark ? line_feed : &lines);
}

// The probe gathering places: every place of [*at, end) where the first and last byte fit, up to
// the first stop (*stop set to it). Stops early, *at where it stopped, when room might run out.
template <class lanes>
[[gnu::flatten]] std::size_t places_loop(const char** at, const char* end, const char* to,
                                         const char* text, std::size_t k, const char** places,
                                         std::size_t room, const char** stop) {
    const probe<lanes> p = probe_of<lanes>(text, k, false);
    const line_bytes<lanes> b;
    const auto starts_at = [&](const char* t) { return start_hits(t, k, p); };
    const auto stops_at = [&](const char* t) { return stop_hits(t, b); };
    constexpr std::size_t w = lanes::width;
    const std::ptrdiff_t reach = reach_of(w, k);
    const char* s = *at;
    std::size_t n = 0;
    // A step at a time while it holds no stop, up to the last start that keeps the loads before
    // to and the step before end (worked out only when there is one: it may lie before s).
    const std::ptrdiff_t before_to = static_cast<std::ptrdiff_t>(step - w) + reach;
    constexpr auto step_bytes = static_cast<std::ptrdiff_t>(step);
    if (to - s >= before_to && end - s >= step_bytes) {
        const std::ptrdiff_t to_room = to - s - before_to;
        const char* last = s + (to_room < end - s - step_bytes ? to_room : end - s - step_bytes);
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

template <class lanes>
constexpr scan_set scans_of = {&probe_loop<lanes, false>, &probe_loop<lanes, true>,
                               &probe_loop<lanes, true, true>, &places_loop<lanes>};

}  // namespace
}  // namespace byte_lanes
