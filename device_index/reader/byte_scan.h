// The fast scans over a block of catalogue text, the one home of the processor's vector code:
// finding a short text (a to z matched in either case where asked) 64, 32 or 16 bytes at a time,
// the places a text may stand, the last separator of a stretch, and dropping carriage returns. The
// readers use them to pass over text that cannot hold what they want and to clean what they read.
// The block still holds its carriage returns: one inside a line can join two halves of a text.
#pragma once

#include <cstddef>
#include <span>

// The first place in [from, to) where the k bytes of text (1 <= k) stand whole before to, or
// nullptr. With any_case, letters of text match either case; every other byte only itself.
const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case);

// The first place in [from, to) where text (as for text_find) starts or where a stop stands, or
// nullptr. A stop is a carriage return not followed by a line feed (one in the last byte counts
// too) or a 0x1A, which ends the text as a reading sees it. Text before the place holds the text
// as a reading sees it no more than it does with its carriage returns.
const char* text_or_stop_find(const char* from, const char* to, const char* text, std::size_t k,
                              bool any_case);

// The first place in [from, to) where text (as for text_or_stop_find) starts, where the m bytes
// of mark (1 <= m, matched exactly) stand whole before to, or where a stop stands, or nullptr:
// text_or_stop_find and text_find for mark in one look through the bytes. *line_feed is false
// only when no line feed stands before the place found (before to when none is); with line_feed
// nullptr no line feed is looked for.
const char* text_mark_or_stop_find(const char* from, const char* to, const char* text,
                                   std::size_t k, bool any_case, const char* mark, std::size_t m,
                                   bool* line_feed);

// Room for the places that text_places gives at one call, and the stretch it looks through.
inline constexpr std::size_t places_room = 256;
inline constexpr std::ptrdiff_t places_stretch = 4096;

// The places from *at on, before to, where the first and last of the k bytes of text (2 <= k,
// matched exactly) stand with room for the whole text, lowest first, into places
// (places_room of them); the bytes between are not compared. Looks through at most
// places_stretch bytes, and never past the first stop (as for text_or_stop_find): *stop is then
// set to it, else nullptr. *at is left where the look ended: at the stop, or where the next look
// goes on.
std::size_t text_places(const char** at, const char* to, const char* text, std::size_t k,
                        const char** places, const char** stop);

// The last place in [from, to) where the separator pattern stands whole before to, or nullptr.
const char* separator_find_last(const char* from, const char* to);

// Copies the n bytes at in to out without their carriage returns and returns how many it wrote.
// out may be in itself (the bytes are then closed up in place) or room for n bytes apart from it.
// Of the bytes after those kept only the first may be written, and none when none is kept.
std::size_t copy_without_carriage_returns(char* out, const char* in, std::size_t n);

// The vector lanes the scans run on: SSE2's 16, AVX2's 32 and AVX-512's 64 where the processor
// has them, and 64 emulated (SIMDe over SSE2) on any x86-64 processor, the widest lanes' code
// where the processor lacks them. By default the widest the processor has.
enum class scan_lanes { sse2_16, avx2_32, avx512_64, portable_64 };

// The lanes this processor can run, the widest first and the emulated 64 last.
std::span<const scan_lanes> scan_lanes_here();

// The lanes' name as messages give it: "16", "32", "64" or "portable 64".
const char* scan_lanes_name(scan_lanes lanes);

// While it lives, the scans run on the given lanes where the processor has them (else on the
// widest it has); then on those they ran on before. For tests and measurements, made and ended
// while no scan runs.
class scan_lanes_guard {
public:
    explicit scan_lanes_guard(scan_lanes lanes);
    ~scan_lanes_guard();
    scan_lanes_guard(const scan_lanes_guard&) = delete;
    scan_lanes_guard& operator=(const scan_lanes_guard&) = delete;

private:
    const void* before_;
};
