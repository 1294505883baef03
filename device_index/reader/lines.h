// The line operations that the lookup by number and the text search share: recognising headers
// and separators, the device number of a header, and the lengths and copies used to show lines.
#pragma once

#include <cstddef>
#include <cstdint>

// The white space that the decimal conversion skips before a number.
constexpr bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The decimal value of text as the device number field reads it: leading white space skipped,
// one optional sign, digits up to the first non-digit (0 when there are none), low 16 bits kept.
int16_t decimal_value(const char* text);

// True when text contains "Device #" anywhere.
bool is_header(const char* text);

// The decimal value of text from its ninth character on; 0 for a text shorter than that.
int16_t header_number(const char* text);

// True when text contains the separator pattern line anywhere.
bool is_separator(const char* text, const char* line);

// The length of text without its line feed, at most 78.
int trimmed_length(const char* text);

// The length of text less one, at most 78 and at least 0 (a text whose first byte is zero has
// nothing to show).
int display_length(const char* text);

// Clears the size bytes of destination, then copies the first count bytes of text (never more
// than text holds or than size - 1) and a terminating zero.
void bounded_copy(char* destination, std::size_t size, const char* text, int count);

// Copies text into destination (size bytes, always terminated) with a to z made A to Z; every
// other byte, code page 437 letters included, is kept.
void upper_cased(char* destination, std::size_t size, const char* text);
