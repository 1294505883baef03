// The finders over the scans of the widest lanes the processor has (asked once), and the
// carriage returns dropped 16 bytes at a time; built for any processor.
#include "device_index/reader/byte_scan.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "device_index/reader/byte_scan_loops.h"
#include "device_index/reader/record_format.h"
#include "device_index/system/system.h"

namespace {

using namespace byte_lanes;

// The scans on the given lanes; the emulated 64 are this file's own, built for any processor.
const scan_set& scans_on(scan_lanes lanes) {
    static constexpr const scan_set* all[] = {&scans_of<lanes_16>, &scans_avx2_32, &scans_avx512_64,
                                              &scans_of<lanes_64>};
    return *all[static_cast<std::size_t>(lanes)];
}

// The lanes this processor has, widest first, then the emulated 64: asked once, for every feature
// each width's file is compiled for, among the static initialisers (so __builtin_cpu_init first).
struct lanes_list {
    scan_lanes lanes[4];
    std::size_t n = 0;
};

lanes_list lanes_of_this_processor() {
    lanes_list list;
#if defined(__x86_64__)
    __builtin_cpu_init();
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
                      __builtin_cpu_supports("bmi");
    if (avx2 && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw"))
        list.lanes[list.n++] = scan_lanes::avx512_64;
    if (avx2) list.lanes[list.n++] = scan_lanes::avx2_32;
#endif
    list.lanes[list.n++] = scan_lanes::sse2_16;
    list.lanes[list.n++] = scan_lanes::portable_64;
    return list;
}

const lanes_list lanes_here = lanes_of_this_processor();

// The scans in use: the widest lanes, but where a test or the benchmark chooses others.
std::atomic<const scan_set*> scans_used{&scans_on(lanes_here.lanes[0])};

const scan_set& scans() { return *scans_used.load(std::memory_order_relaxed); }

}  // namespace

const char* text_or_stop_find(const char* from, const char* to, const char* text, std::size_t k,
                              bool any_case) {
    return k == 0 ? nullptr
                  : scans().find_or_stop(from, to, text, k, any_case, nullptr, 0, nullptr);
}

const char* text_mark_or_stop_find(const char* from, const char* to, const char* text,
                                   std::size_t k, bool any_case, const char* mark, std::size_t m,
                                   bool* line_feed) {
    bool not_asked = true;  // a line feed taken as seen: none is looked for
    bool* seen = line_feed != nullptr ? line_feed : &not_asked;
    *seen = line_feed == nullptr || k == 0 || m == 0;
    if (k == 0 || m == 0) return nullptr;
    return scans().either(from, to, text, k, any_case, mark, m, seen);
}

const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case) {
    if (k == 0 || to - from < static_cast<std::ptrdiff_t>(k)) return nullptr;
    return scans().find(from, to, text, k, any_case, nullptr, 0, nullptr);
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
    // 16 bytes at a time: a stretch with one carriage return at most (the usual line end) is
    // closed up by a shift without a branch.
    const simde__m128i cr = simde_mm_set1_epi8('\r');
    const simde__m128i places =
        simde_mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    char* o = out;
    const char* stop = in + n;
    for (; stop - in >= 16; in += 16) {
        const simde__m128i bytes = simde_mm_loadu_si128(in);
        const auto found =
            static_cast<unsigned>(simde_mm_movemask_epi8(simde_mm_cmpeq_epi8(bytes, cr)));
        if ((found & (found - 1)) != 0) {
            for (int j = 0; j < 16; ++j)
                if (in[j] != '\r') *o++ = in[j];
            continue;
        }
        // The bytes after the gap move down one; with no carriage return the gap is past the end.
        const int gap = __builtin_ctz(found | 0x10000u);
        const simde__m128i before =
            simde_mm_cmpgt_epi8(simde_mm_set1_epi8(static_cast<char>(gap)), places);
        const simde__m128i closed =
            simde_mm_or_si128(simde_mm_and_si128(before, bytes),
                              simde_mm_andnot_si128(before, simde_mm_srli_si128(bytes, 1)));
        simde_mm_storeu_si128(o, closed);
        o += 16 - static_cast<int>(found != 0);
    }
    for (; in < stop; ++in)
        if (*in != '\r') *o++ = *in;
    return static_cast<std::size_t>(o - out);
}

std::size_t text_places(const char** at, const char* to, const char* text, std::size_t k,
                        const char** places, const char** stop) {
    *stop = nullptr;
    const char* end = to - *at > places_stretch ? *at + places_stretch : to;
    std::size_t n = scans().places(at, end, to, text, k, places, places_room, stop);
    // The last bytes one by one, unless the next call goes on (with room for the widest stretch).
    if (*stop != nullptr || *at >= end || n + 64 > places_room) return n;
    const char*& s = *at;
    for (; s < end && n < places_room; ++s) {
        if (is_stop(s, to)) {
            *stop = s;
            break;
        }
        if (to - s >= static_cast<std::ptrdiff_t>(k) && s[0] == text[0] && s[k - 1] == text[k - 1])
            places[n++] = s;
    }
    return n;
}

const char* scan_lanes_name(scan_lanes lanes) {
    constexpr const char* names[] = {"16", "32", "64", "portable 64"};
    return names[static_cast<std::size_t>(lanes)];
}

std::span<const scan_lanes> scan_lanes_here() { return {lanes_here.lanes, lanes_here.n}; }

scan_lanes_guard::scan_lanes_guard(scan_lanes lanes) : before_(&scans()) {
    const std::span<const scan_lanes> here = scan_lanes_here();
    scans_used.store(&scans_on(std::ranges::find(here, lanes) != here.end() ? lanes : here[0]));
}

scan_lanes_guard::~scan_lanes_guard() { scans_used.store(static_cast<const scan_set*>(before_)); }
