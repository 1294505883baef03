// What the screens make of a record's lines: the description's column, rows and cut, and the
// lengths and copies the lookup by number and the text search take of a line to show it.
#pragma once

#include <cstddef>

namespace shown_lines {

// Description lines shown after the first one, on rows 14 to 23.
inline constexpr int description_lines = 10;
// A description line is written from column 3 and cut to 78 characters, so it ends in column 80.
inline constexpr int description_column = 3;
inline constexpr int longest_shown = 78;

}  // namespace shown_lines

// The length of text without its line feed, at most 78.
int trimmed_length(const char* text);

// The length of text less one, at most 78 and at least 0 (a text whose first byte is zero has
// nothing to show).
int display_length(const char* text);

// Clears the size bytes of destination, then copies the first count bytes of text (never more
// than text holds or than size - 1) and a terminating zero.
void bounded_copy(char* destination, std::size_t size, const char* text, int count);
