// The fast scans over a block of catalogue text, the one home of the vector code: the readers pass
// over text that cannot hold what they want, and clean what they read, with them.
#pragma once

#include <cstddef>
#include <span>

// The first place in [from, to) where the k bytes of text (1 <= k) stand whole before to, or
// nullptr. With any_case, letters of text match either case; every other byte only itself.
const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case);

// The first place in [from, to) where text (as for text_find) starts or a stop stands, or nullptr.
// A stop is a 0x1A, which ends the text, or a carriage return not followed by a line feed (one in
// the last byte too): a reading drops it, so it may join two halves of a text the bytes lack.
const char* text_or_stop_find(const char* from, const char* to, const char* text, std::size_t k,
                              bool any_case);

// The first of text_or_stop_find's places and text_find's for mark (m bytes, exactly), in one look;
// *line_feed (unless nullptr) is false only when no line feed stands before it (or before to).
const char* text_mark_or_stop_find(const char* from, const char* to, const char* text,
                                   std::size_t k, bool any_case, const char* mark, std::size_t m,
                                   bool* line_feed);

// Room for the places that text_places gives at one call, and the stretch it looks through.
inline constexpr std::size_t places_room = 256;
inline constexpr std::ptrdiff_t places_stretch = 4096;

// The places from *at, up to places_stretch bytes on and before the first stop (*stop, else
// nullptr), where text's first and last byte (2 <= k, exactly) stand with room for it before to,
// into places, lowest first; returns their count and leaves *at where the next look goes on.
std::size_t text_places(const char** at, const char* to, const char* text, std::size_t k,
                        const char** places, const char** stop);

// The last place in [from, to) where the separator pattern stands whole before to, or nullptr.
const char* separator_find_last(const char* from, const char* to);

// Copies the n bytes at in to out without their carriage returns and returns how many it wrote.
// out is in itself (closing them up) or n bytes apart; it may write one byte past those kept.
std::size_t copy_without_carriage_returns(char* out, const char* in, std::size_t n);

// The scans' vector lanes, the widest by default; the emulated 64 (SIMDe) run on any processor.
enum class scan_lanes { sse2_16, avx2_32, avx512_64, portable_64 };

// The lanes this processor can run, the widest first and the emulated 64 last.
std::span<const scan_lanes> scan_lanes_here();

// The lanes' name as messages give it: "16", "32", "64" or "portable 64".
const char* scan_lanes_name(scan_lanes lanes);

// While it lives, the scans run on the given lanes where the processor has them (else on the
// widest); then on those before. Made and ended, by tests and measurements, while no scan runs.
class scan_lanes_guard {
public:
    explicit scan_lanes_guard(scan_lanes lanes);
    ~scan_lanes_guard();
    scan_lanes_guard(const scan_lanes_guard&) = delete;
    scan_lanes_guard& operator=(const scan_lanes_guard&) = delete;

private:
    const void* before_;
};
