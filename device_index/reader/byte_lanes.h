// The vector lanes of the byte scans: SSE2's 16 bytes, AVX2's 32 and AVX-512's 64, each loading a
// stretch and comparing it with a probe. Included by byte_scan.cpp alone, which picks the lanes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "device_index/reader/record_format.h"

namespace byte_lanes {

// The first and last byte of a text as every lane compares them: each with its case folded
// away where asked, and the bit that folds it.
struct probe_bytes {
    char first, last, first_fold, last_fold;
};

// The bytes one step of the scans' loops looks at, in one stretch of lanes or several: the places
// of a step come from one 64-bit mask, and whether it holds anything at all from one test.
inline constexpr std::size_t step = 64;

}  // namespace byte_lanes

#if defined(__x86_64__)
#include <immintrin.h>

namespace byte_lanes {

// The lanes of SSE2, which every x86-64 processor has.
struct lanes_16 {
    static constexpr std::size_t width = 16;
    struct probe {
        __m128i first, last, first_fold, last_fold, cr, lf, mark;
    };
    static __m128i load(const char* s) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    }
    static void make_probe(probe* p, probe_bytes b) {
        *p = {_mm_set1_epi8(b.first),
              _mm_set1_epi8(b.last),
              _mm_set1_epi8(b.first_fold),
              _mm_set1_epi8(b.last_fold),
              _mm_set1_epi8('\r'),
              _mm_set1_epi8('\n'),
              _mm_set1_epi8(record_format::end_of_file_mark)};
    }
    // Each lane's verdict, all ones where it holds, kept in a vector register until its bits are
    // asked for.
    static __m128i start_hits(const char* s, std::size_t k, const probe& p) {
        const __m128i first = _mm_cmpeq_epi8(_mm_or_si128(load(s), p.first_fold), p.first);
        const __m128i last = _mm_cmpeq_epi8(_mm_or_si128(load(s + k - 1), p.last_fold), p.last);
        return _mm_and_si128(first, last);
    }
    static __m128i stop_hits(const char* s, const probe& p) {
        const __m128i here = load(s);
        const __m128i stray =
            _mm_andnot_si128(_mm_cmpeq_epi8(load(s + 1), p.lf), _mm_cmpeq_epi8(here, p.cr));
        return _mm_or_si128(stray, _mm_cmpeq_epi8(here, p.mark));
    }
    static std::uint64_t starts(const char* s, std::size_t k, const probe& p) {
        return static_cast<unsigned>(_mm_movemask_epi8(start_hits(s, k, p)));
    }
    static std::uint64_t stops(const char* s, const probe& p) {
        return static_cast<unsigned>(_mm_movemask_epi8(stop_hits(s, p)));
    }
    // A step is four stretches: their places joined into one mask, and their verdicts tested
    // at once.
    static std::uint64_t step_starts(const char* s, std::size_t k, const probe& p) {
        std::uint64_t bits = 0;
        for (std::size_t j = 0; j < step / width; ++j)
            bits |= starts(s + j * width, k, p) << (j * width);
        return bits;
    }
    static bool step_quiet(const char* s, std::size_t k, const probe& p, bool with_starts,
                           bool with_stops) {
        const auto at = [&](std::size_t j) {
            const __m128i none = _mm_setzero_si128();
            return _mm_or_si128(with_starts ? start_hits(s + j * width, k, p) : none,
                                with_stops ? stop_hits(s + j * width, p) : none);
        };
        const __m128i h = _mm_or_si128(_mm_or_si128(at(0), at(1)), _mm_or_si128(at(2), at(3)));
        return _mm_movemask_epi8(h) == 0;
    }
    // The same for two texts at once, with the stops: the first's places, the second's (m bytes,
    // its probe q) and the stops joined before the one test.
    static bool step_quiet_two(const char* s, std::size_t k, const probe& p, std::size_t m,
                               const probe& q) {
        const auto at = [&](std::size_t j) {
            const char* t = s + j * width;
            return _mm_or_si128(_mm_or_si128(start_hits(t, k, p), start_hits(t, m, q)),
                                stop_hits(t, p));
        };
        const __m128i h = _mm_or_si128(_mm_or_si128(at(0), at(1)), _mm_or_si128(at(2), at(3)));
        return _mm_movemask_epi8(h) == 0;
    }
    // Whether a stretch, or a step, holds a line feed.
    static bool line_feeds(const char* s, const probe& p) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(load(s), p.lf)) != 0;
    }
    static bool step_line_feeds(const char* s, const probe& p) {
        const auto at = [&](std::size_t j) { return _mm_cmpeq_epi8(load(s + j * width), p.lf); };
        const __m128i h = _mm_or_si128(_mm_or_si128(at(0), at(1)), _mm_or_si128(at(2), at(3)));
        return _mm_movemask_epi8(h) != 0;
    }
};

// The lanes of AVX2, used only where the processor has it.
struct lanes_32 {
    static constexpr std::size_t width = 32;
    struct probe {
        __m256i first, last, first_fold, last_fold, cr, lf, mark;
    };
    __attribute__((target("avx2"))) static __m256i load(const char* s) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    }
    __attribute__((target("avx2"))) static void make_probe(probe* p, probe_bytes b) {
        *p = {_mm256_set1_epi8(b.first),
              _mm256_set1_epi8(b.last),
              _mm256_set1_epi8(b.first_fold),
              _mm256_set1_epi8(b.last_fold),
              _mm256_set1_epi8('\r'),
              _mm256_set1_epi8('\n'),
              _mm256_set1_epi8(record_format::end_of_file_mark)};
    }
    __attribute__((target("avx2"))) static __m256i start_hits(const char* s, std::size_t k,
                                                              const probe& p) {
        const __m256i first = _mm256_cmpeq_epi8(_mm256_or_si256(load(s), p.first_fold), p.first);
        const __m256i last =
            _mm256_cmpeq_epi8(_mm256_or_si256(load(s + k - 1), p.last_fold), p.last);
        return _mm256_and_si256(first, last);
    }
    __attribute__((target("avx2"))) static __m256i stop_hits(const char* s, const probe& p) {
        const __m256i here = load(s);
        const __m256i stray = _mm256_andnot_si256(_mm256_cmpeq_epi8(load(s + 1), p.lf),
                                                  _mm256_cmpeq_epi8(here, p.cr));
        return _mm256_or_si256(stray, _mm256_cmpeq_epi8(here, p.mark));
    }
    __attribute__((target("avx2"))) static std::uint64_t starts(const char* s, std::size_t k,
                                                                const probe& p) {
        return static_cast<unsigned>(_mm256_movemask_epi8(start_hits(s, k, p)));
    }
    __attribute__((target("avx2"))) static std::uint64_t stops(const char* s, const probe& p) {
        return static_cast<unsigned>(_mm256_movemask_epi8(stop_hits(s, p)));
    }
    // A step is two stretches.
    __attribute__((target("avx2"))) static std::uint64_t step_starts(const char* s, std::size_t k,
                                                                     const probe& p) {
        return starts(s, k, p) | starts(s + width, k, p) << width;
    }
    __attribute__((target("avx2"))) static bool step_quiet(const char* s, std::size_t k,
                                                           const probe& p, bool with_starts,
                                                           bool with_stops) {
        const __m256i none = _mm256_setzero_si256();
        const __m256i h =
            _mm256_or_si256(_mm256_or_si256(with_starts ? start_hits(s, k, p) : none,
                                            with_stops ? stop_hits(s, p) : none),
                            _mm256_or_si256(with_starts ? start_hits(s + width, k, p) : none,
                                            with_stops ? stop_hits(s + width, p) : none));
        return _mm256_testz_si256(h, h) != 0;
    }
    __attribute__((target("avx2"))) static bool step_quiet_two(const char* s, std::size_t k,
                                                               const probe& p, std::size_t m,
                                                               const probe& q) {
        const __m256i here = _mm256_or_si256(
            _mm256_or_si256(start_hits(s, k, p), start_hits(s, m, q)), stop_hits(s, p));
        const __m256i next = _mm256_or_si256(
            _mm256_or_si256(start_hits(s + width, k, p), start_hits(s + width, m, q)),
            stop_hits(s + width, p));
        const __m256i h = _mm256_or_si256(here, next);
        return _mm256_testz_si256(h, h) != 0;
    }
    __attribute__((target("avx2"))) static bool line_feeds(const char* s, const probe& p) {
        const __m256i h = _mm256_cmpeq_epi8(load(s), p.lf);
        return _mm256_testz_si256(h, h) == 0;
    }
    __attribute__((target("avx2"))) static bool step_line_feeds(const char* s, const probe& p) {
        const __m256i h = _mm256_or_si256(_mm256_cmpeq_epi8(load(s), p.lf),
                                          _mm256_cmpeq_epi8(load(s + width), p.lf));
        return _mm256_testz_si256(h, h) == 0;
    }
};

// The lanes of AVX-512 (its byte instructions), used only where the processor has them; each
// compare gives its 64 bits at once.
struct lanes_64 {
    static constexpr std::size_t width = 64;
    struct probe {
        __m512i first, last, first_fold, last_fold, cr, lf, mark;
    };
    __attribute__((target("avx512bw"))) static __m512i load(const char* s) {
        return _mm512_loadu_si512(s);
    }
    __attribute__((target("avx512bw"))) static void make_probe(probe* p, probe_bytes b) {
        *p = {_mm512_set1_epi8(b.first),
              _mm512_set1_epi8(b.last),
              _mm512_set1_epi8(b.first_fold),
              _mm512_set1_epi8(b.last_fold),
              _mm512_set1_epi8('\r'),
              _mm512_set1_epi8('\n'),
              _mm512_set1_epi8(record_format::end_of_file_mark)};
    }
    __attribute__((target("avx512bw"))) static std::uint64_t starts(const char* s, std::size_t k,
                                                                    const probe& p) {
        return _mm512_cmpeq_epi8_mask(_mm512_or_si512(load(s), p.first_fold), p.first) &
               _mm512_cmpeq_epi8_mask(_mm512_or_si512(load(s + k - 1), p.last_fold), p.last);
    }
    __attribute__((target("avx512bw"))) static std::uint64_t stops(const char* s, const probe& p) {
        const __m512i here = load(s);
        return (_mm512_cmpeq_epi8_mask(here, p.cr) & ~_mm512_cmpeq_epi8_mask(load(s + 1), p.lf)) |
               _mm512_cmpeq_epi8_mask(here, p.mark);
    }
    // A step is one stretch, and each compare gives its bits at once.
    __attribute__((target("avx512bw"))) static std::uint64_t step_starts(const char* s,
                                                                         std::size_t k,
                                                                         const probe& p) {
        return starts(s, k, p);
    }
    __attribute__((target("avx512bw"))) static bool step_quiet(const char* s, std::size_t k,
                                                               const probe& p, bool with_starts,
                                                               bool with_stops) {
        return ((with_starts ? starts(s, k, p) : 0) | (with_stops ? stops(s, p) : 0)) == 0;
    }
    __attribute__((target("avx512bw"))) static bool step_quiet_two(const char* s, std::size_t k,
                                                                   const probe& p, std::size_t m,
                                                                   const probe& q) {
        return (starts(s, k, p) | starts(s, m, q) | stops(s, p)) == 0;
    }
    __attribute__((target("avx512bw"))) static bool line_feeds(const char* s, const probe& p) {
        return _mm512_cmpeq_epi8_mask(load(s), p.lf) != 0;
    }
    __attribute__((target("avx512bw"))) static bool step_line_feeds(const char* s, const probe& p) {
        return line_feeds(s, p);
    }
};

}  // namespace byte_lanes
#endif
