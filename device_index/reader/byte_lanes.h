// The vector lanes of the byte scans: each width's few operations on a stretch of bytes, and the
// looks at a stretch and at a step written once over them. Included by byte_scan_loops.h alone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device_index/reader/record_format.h"

// SIMDe gives the processor's own instructions where a width's file is compiled for them and
// emulates them where not: so all here has internal linkage, a copy per file, never run by another.
#include <simde/x86/avx2.h>
#include <simde/x86/avx512/cmpeq.h>
#include <simde/x86/avx512/loadu.h>
#include <simde/x86/avx512/min.h>
#include <simde/x86/avx512/or.h>
#include <simde/x86/avx512/set1.h>
#include <simde/x86/avx512/subs.h>
#include <simde/x86/avx512/xor.h>

namespace byte_lanes {
namespace {

// The bytes of one step of the loops, in one stretch of lanes or several: its places fit one mask.
constexpr std::size_t step = 64;

// A width's operations: bytes holds a byte a lane; mask() gives a verdict's lane i as bit i.

// SSE2's 16 lanes, which every x86-64 processor has.
struct lanes_16 {
    static constexpr std::size_t width = 16;
    using bytes = simde__m128i;
    using verdict = simde__m128i;
    static bytes load(const char* s) { return simde_mm_loadu_si128(s); }
    static bytes splat(char c) { return simde_mm_set1_epi8(c); }
    static bytes either_bits(bytes a, bytes b) { return simde_mm_or_si128(a, b); }
    static bytes differ(bytes a, bytes b) { return simde_mm_xor_si128(a, b); }
    static bytes least(bytes a, bytes b) { return simde_mm_min_epu8(a, b); }
    static bytes less_sat(bytes a, bytes b) { return simde_mm_subs_epu8(a, b); }
    static verdict equal(bytes a, bytes b) { return simde_mm_cmpeq_epi8(a, b); }
    static verdict both(verdict a, verdict b) { return simde_mm_and_si128(a, b); }
    static verdict either(verdict a, verdict b) { return simde_mm_or_si128(a, b); }
    static verdict but_not(verdict a, verdict b) { return simde_mm_andnot_si128(b, a); }
    static std::uint64_t mask(verdict v) {
        return static_cast<unsigned>(simde_mm_movemask_epi8(v));
    }
    static bool none(verdict v) { return simde_mm_movemask_epi8(v) == 0; }
};

// AVX2's 32 lanes.
struct lanes_32 {
    static constexpr std::size_t width = 32;
    using bytes = simde__m256i;
    using verdict = simde__m256i;
    static bytes load(const char* s) { return simde_mm256_loadu_si256(s); }
    static bytes splat(char c) { return simde_mm256_set1_epi8(c); }
    static bytes either_bits(bytes a, bytes b) { return simde_mm256_or_si256(a, b); }
    static bytes differ(bytes a, bytes b) { return simde_mm256_xor_si256(a, b); }
    static bytes least(bytes a, bytes b) { return simde_mm256_min_epu8(a, b); }
    static bytes less_sat(bytes a, bytes b) { return simde_mm256_subs_epu8(a, b); }
    static verdict equal(bytes a, bytes b) { return simde_mm256_cmpeq_epi8(a, b); }
    static verdict both(verdict a, verdict b) { return simde_mm256_and_si256(a, b); }
    static verdict either(verdict a, verdict b) { return simde_mm256_or_si256(a, b); }
    static verdict but_not(verdict a, verdict b) { return simde_mm256_andnot_si256(b, a); }
    static std::uint64_t mask(verdict v) {
        return static_cast<unsigned>(simde_mm256_movemask_epi8(v));
    }
    static bool none(verdict v) { return simde_mm256_testz_si256(v, v) != 0; }
};

// AVX-512's 64 lanes (its byte instructions).
struct lanes_64 {
    static constexpr std::size_t width = 64;
    using bytes = simde__m512i;
    using verdict = std::uint64_t;
    static bytes load(const char* s) { return simde_mm512_loadu_si512(s); }
    static bytes splat(char c) { return simde_mm512_set1_epi8(c); }
    static bytes either_bits(bytes a, bytes b) { return simde_mm512_or_si512(a, b); }
    static bytes differ(bytes a, bytes b) { return simde_mm512_xor_si512(a, b); }
    static bytes least(bytes a, bytes b) { return simde_mm512_min_epu8(a, b); }
    static bytes less_sat(bytes a, bytes b) { return simde_mm512_subs_epu8(a, b); }
    static verdict equal(bytes a, bytes b) { return simde_mm512_cmpeq_epi8_mask(a, b); }
    static verdict both(verdict a, verdict b) { return a & b; }
    static verdict either(verdict a, verdict b) { return a | b; }
    static verdict but_not(verdict a, verdict b) { return a & ~b; }
    static std::uint64_t mask(verdict v) { return v; }
    static bool none(verdict v) { return v == 0; }
};

// A text's first and last byte in every lane, each OR-ed with the bit that folds its case away
// where it is matched in either case, and those bits.
template <class lanes>
struct probe {
    typename lanes::bytes first, last, first_fold, last_fold;
};

// The bytes of a line's end and of the text's end in every lane.
template <class lanes>
struct line_bytes {
    typename lanes::bytes cr = lanes::splat('\r');
    typename lanes::bytes lf = lanes::splat('\n');
    typename lanes::bytes mark = lanes::splat(record_format::end_of_file_mark);
    typename lanes::bytes zero = lanes::splat(0);
    typename lanes::bytes one = lanes::splat(1);
};

// The places of the stretch at s where a text of k bytes may start: its first and last byte fit.
template <class lanes>
typename lanes::verdict start_hits(const char* s, std::size_t k, const probe<lanes>& p) {
    using l = lanes;
    return l::both(l::equal(l::either_bits(l::load(s), p.first_fold), p.first),
                   l::equal(l::either_bits(l::load(s + k - 1), p.last_fold), p.last));
}

// start_hits for text (k, p) and for mark (m, q), and stop_hits, in one compare, not seven: each
// look's lanes hold zero where it holds (a byte XOR the byte wanted), so their least tells all.
template <class lanes>
typename lanes::verdict text_mark_or_stop_hits(const char* s, std::size_t k, const probe<lanes>& p,
                                               std::size_t m, const probe<lanes>& q,
                                               const line_bytes<lanes>& b) {
    using l = lanes;
    using bytes = typename l::bytes;
    const auto off = [](bytes loaded, bytes fold, bytes want) {
        return l::differ(l::either_bits(loaded, fold), want);
    };
    const bytes here = l::load(s);
    const bytes text = l::either_bits(off(here, p.first_fold, p.first),
                                      off(l::load(s + k - 1), p.last_fold, p.last));
    const bytes mark = l::either_bits(off(here, q.first_fold, q.first),
                                      off(l::load(s + m - 1), q.last_fold, q.last));
    // A carriage return whose next byte is no line feed: 1 less that byte XOR LF (saturated) is
    // zero just where that byte is not LF.
    const bytes cr =
        l::either_bits(l::differ(here, b.cr), l::less_sat(b.one, l::differ(l::load(s + 1), b.lf)));
    const bytes stop = l::least(cr, l::differ(here, b.mark));
    return l::equal(l::least(l::least(text, mark), stop), b.zero);
}

// The stops of the stretch at s: a carriage return whose next byte is no line feed, or a 0x1A.
template <class lanes>
typename lanes::verdict stop_hits(const char* s, const line_bytes<lanes>& b) {
    using l = lanes;
    const typename l::bytes here = l::load(s);
    return l::either(l::but_not(l::equal(here, b.cr), l::equal(l::load(s + 1), b.lf)),
                     l::equal(here, b.mark));
}

// The verdicts of hits over the n stretches from s, joined pairwise so that no join waits on all.
template <class lanes, std::size_t n, class look>
typename lanes::verdict joined(const char* s, look hits) {
    if constexpr (n == 1) {
        return hits(s);
    } else {
        return lanes::either(joined<lanes, n / 2>(s, hits),
                             joined<lanes, n - n / 2>(s + n / 2 * lanes::width, hits));
    }
}

// Whether hits (a look at a stretch) holds in no lane of the step at s, told by one test.
template <class lanes, class look>
bool step_quiet(const char* s, look hits) {
    return lanes::none(joined<lanes, step / lanes::width>(s, hits));
}

// The lanes of the step at s where hits holds, as one mask of the step's places.
template <class lanes, class look>
std::uint64_t step_mask(const char* s, look hits) {
    std::uint64_t bits = 0;
    for (std::size_t j = 0; j < step / lanes::width; ++j)
        bits |= lanes::mask(hits(s + j * lanes::width)) << (j * lanes::width);
    return bits;
}

}  // namespace
}  // namespace byte_lanes
