// The layout of a DEVICE.DOC record as the lookup by number and the text search read it: every
// reader and every pass-over takes these facts from here and from nowhere else.
#pragma once

#include <cstddef>

namespace record_format {

// The file is DOS text: its first 0x1A ends it, whatever follows.
inline constexpr char end_of_file_mark = 0x1A;

// A header is a line that holds this mark.
inline constexpr char header_mark[] = "Device #";
inline constexpr std::size_t header_mark_length = sizeof header_mark - 1;
// Where the number of a header starts: its ninth character, wherever the mark stands.
inline constexpr std::size_t number_offset = 8;
static_assert(number_offset == header_mark_length, "a header at a line start has its number next");

// The separator pattern that ends a record: three code page 437 light horizontal lines.
inline constexpr char separator_byte = '\xC4';
inline constexpr std::size_t separator_length = 3;
inline constexpr char separator_pattern[separator_length + 1] = {separator_byte, separator_byte,
                                                                 separator_byte, '\0'};
// A separator line holding these words offers the device and is shown by the lookup.
inline constexpr char purchase_words[] = "Available for Purchase at Port";

// The sizes of the line reads, each storing at most one byte less.
inline constexpr int scan_read_size = 85;   // the lookup's scan for a header
inline constexpr int name_read_size = 70;   // the lookup's name and price
inline constexpr int line_read_size = 100;  // every other read of both readers
static_assert(header_mark_length < scan_read_size - 1, "a scan piece can hold a header");

// After the header: name, price, the first description line and a line never shown.
inline constexpr int fixed_lines = 4;

}  // namespace record_format
