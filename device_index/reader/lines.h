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

// The same rule over the bytes [from, end) (which need no terminating zero): the one decimal
// conversion of the program. *stop, when asked for, is where the conversion stopped: the first
// byte it did not take, or end.
int16_t decimal_in(const char* from, const char* end, const char** stop);

// The fast case of decimal_in for the usual forms of a header's number, read eight bytes at a
// time at from: up to three blanks or tabs, a sign or none, then one to fifteen digits followed
// by another byte. False, *value untouched, for any other form and when fewer than
// usual_decimal_reach bytes lie between from and end; otherwise *value is decimal_in's.
inline constexpr std::ptrdiff_t usual_decimal_reach = 3 + 1 + 16;
bool usual_decimal(const char* from, const char* end, int16_t* value);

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
