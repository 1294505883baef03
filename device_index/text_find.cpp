// The search compares the first and last byte of the text at every place of a 16-byte stretch
// at once (SSE2 where there is SSE2) and looks closer only where both fit.
#include "text_find.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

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

const char* find_plain(const char* from, const char* last_start, const char* text, std::size_t k,
                       bool any_case) {
    for (const char* at = from; at <= last_start; ++at)
        if (same_at(at, text, k, any_case)) return at;
    return nullptr;
}

#if defined(__SSE2__)
// The first and last byte of the text in every lane, each with the bit that folds its case.
struct probe_16 {
    __m128i first, last, first_fold, last_fold;
};

probe_16 make_probe_16(const char* text, std::size_t k, bool any_case) {
    const unsigned char fold_first = fold_bit(text[0], any_case);
    const unsigned char fold_last = fold_bit(text[k - 1], any_case);
    return {_mm_set1_epi8(static_cast<char>(text[0] | fold_first)),
            _mm_set1_epi8(static_cast<char>(text[k - 1] | fold_last)),
            _mm_set1_epi8(static_cast<char>(fold_first)),
            _mm_set1_epi8(static_cast<char>(fold_last))};
}
#endif

bool is_stray_cr(const char* at, const char* to) {
    return *at == '\r' && (at + 1 == to || at[1] != '\n');
}

// The candidate places of a stretch, lowest first: hits of the first and last byte (checked
// whole here) and stray carriage returns (taken as they are). nullptr when none holds.
const char* first_of(const char* at, unsigned starts, unsigned strays, const char* text,
                     std::size_t k, bool any_case) {
    for (unsigned bits = starts | strays; bits != 0; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        if ((strays >> i & 1u) != 0 || same_at(at + i, text, k, any_case)) return at + i;
    }
    return nullptr;
}

#if defined(__x86_64__)
// The same search 32 bytes at a time, for processors with AVX2; *at is left where it stopped.
__attribute__((target("avx2"))) const char* find_32(const char** at, const char* to,
                                                    const char* text, std::size_t k,
                                                    bool any_case) {
    const auto fold_first = static_cast<char>(fold_bit(text[0], any_case));
    const auto fold_last = static_cast<char>(fold_bit(text[k - 1], any_case));
    const __m256i first = _mm256_set1_epi8(static_cast<char>(text[0] | fold_first));
    const __m256i last = _mm256_set1_epi8(static_cast<char>(text[k - 1] | fold_last));
    const __m256i first_fold = _mm256_set1_epi8(fold_first);
    const __m256i last_fold = _mm256_set1_epi8(fold_last);
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i lf = _mm256_set1_epi8('\n');
    const std::size_t reach = (k > 2 ? k - 1 : 1) + 32;  // bytes a step loads from *at
    const char* p = *at;
    for (; to - p >= static_cast<std::ptrdiff_t>(reach); p += 32) {
        const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
        const __m256i tail = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k - 1));
        const __m256i starts =
            _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(here, first_fold), first),
                             _mm256_cmpeq_epi8(_mm256_or_si256(tail, last_fold), last));
        const __m256i strays =
            _mm256_andnot_si256(_mm256_cmpeq_epi8(next, lf), _mm256_cmpeq_epi8(here, cr));
        const auto start_bits = static_cast<unsigned>(_mm256_movemask_epi8(starts));
        const auto stray_bits = static_cast<unsigned>(_mm256_movemask_epi8(strays));
        if ((start_bits | stray_bits) == 0) continue;
        if (const char* found = first_of(p, start_bits, stray_bits, text, k, any_case))
            return found;
    }
    *at = p;
    return nullptr;
}

// __builtin_cpu_init first: this runs among the static initialisers, perhaps before libgcc's own.
const bool has_avx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
bool wide = has_avx2;
#endif

}  // namespace

const char* text_or_stray_cr_find(const char* from, const char* to, const char* text, std::size_t k,
                                  bool any_case) {
    if (k == 0) return nullptr;
    const char* at = from;
#if defined(__x86_64__)
    if (wide)
        if (const char* found = find_32(&at, to, text, k, any_case)) return found;
#endif
#if defined(__SSE2__)
    const probe_16 p = make_probe_16(text, k, any_case);
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const std::size_t reach = (k > 2 ? k - 1 : 1) + 16;  // bytes a step loads from at
    for (; to - at >= static_cast<std::ptrdiff_t>(reach); at += 16) {
        const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
        const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k - 1));
        const __m128i starts =
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(here, p.first_fold), p.first),
                          _mm_cmpeq_epi8(_mm_or_si128(tail, p.last_fold), p.last));
        const __m128i strays = _mm_andnot_si128(_mm_cmpeq_epi8(next, lf), _mm_cmpeq_epi8(here, cr));
        const auto start_bits = static_cast<unsigned>(_mm_movemask_epi8(starts));
        const auto stray_bits = static_cast<unsigned>(_mm_movemask_epi8(strays));
        if ((start_bits | stray_bits) == 0) continue;
        if (const char* found = first_of(at, start_bits, stray_bits, text, k, any_case))
            return found;
    }
#endif
    for (; at < to; ++at) {
        if (is_stray_cr(at, to)) return at;
        if (to - at >= static_cast<std::ptrdiff_t>(k) && same_at(at, text, k, any_case)) return at;
    }
    return nullptr;
}

const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case) {
    if (k == 0 || to - from < static_cast<std::ptrdiff_t>(k)) return nullptr;
    const char* last_start = to - k;  // the last place the text fits
    const char* at = from;
#if defined(__SSE2__)
    const probe_16 p = make_probe_16(text, k, any_case);
    for (; at + 16 <= last_start + 1; at += 16) {
        const __m128i a =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), p.first_fold);
        const __m128i b = _mm_or_si128(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + k - 1)), p.last_fold);
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(a, p.first), _mm_cmpeq_epi8(b, p.last))));
        while (bits != 0) {
            const char* candidate = at + __builtin_ctz(bits);
            if (same_at(candidate, text, k, any_case)) return candidate;
            bits &= bits - 1;
        }
    }
#endif
    return find_plain(at, last_start, text, k, any_case);
}

const char* separator_find_last(const char* from, const char* to) {
    const char* end = to;
    while (end - from >= 3) {
        const void* found = memrchr(from + 2, '\xC4', static_cast<std::size_t>(end - from - 2));
        if (found == nullptr) return nullptr;
        const char* c = static_cast<const char*>(found);
        if (c[-1] == '\xC4' && c[-2] == '\xC4') return c - 2;
        end = c;
    }
    return nullptr;
}

void text_find_allow_wide(bool allowed) {
#if defined(__x86_64__)
    wide = allowed && has_avx2;
#else
    (void)allowed;
#endif
}
