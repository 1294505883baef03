// The line operations of the catalogue records, written once for the lookup by number and the
// text search.
#include "lines.h"

#include <cstring>

namespace {

constexpr int longest_shown = 78;  // from column 3, a line ends in column 80 at the latest

bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int at_most_shown(std::size_t length) {
    return length > longest_shown ? longest_shown : static_cast<int>(length);
}

}  // namespace

// Parsing stops at the first byte that is no digit, and text without digits gives 0. Large values
// wrap: "70000" gives 70000 - 65536 = 4464.
int16_t decimal_value(const char* text) {
    while (is_white_space(*text)) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    // Unsigned arithmetic wraps exactly as the 16-bit conversion keeps its low bits.
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*text - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    return static_cast<int16_t>(value);
}

bool is_header(const char* text) { return std::strstr(text, "Device #") != nullptr; }

int16_t header_number(const char* text) {
    // The mark is eight characters long, so "Device #12" is read from its "12"; shorter text would
    // put text + 8 past the terminator.
    if (std::strlen(text) < 8) return 0;
    return decimal_value(text + 8);
}

bool is_separator(const char* text, const char* line) { return std::strstr(text, line) != nullptr; }

int trimmed_length(const char* text) {
    std::size_t length = std::strlen(text);
    if (std::strchr(text, '\n') != nullptr) --length;
    return at_most_shown(length);
}

int display_length(const char* text) {
    const std::size_t length = std::strlen(text);
    // Empty text is answered first because length - 1 would wrap to a huge size and come out as
    // 78.
    return length == 0 ? 0 : at_most_shown(length - 1);
}

// The destination is cleared before the copy, so it must not overlap text; the clearing also
// supplies the terminator.
void bounded_copy(char* destination, std::size_t size, const char* text, int count) {
    if (size == 0) return;
    std::memset(destination, 0, size);
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    // Looks at no more than n bytes, so text needs no terminator within count.
    const std::size_t length = strnlen(text, n);
    if (n > length) n = length;
    if (n > size - 1) n = size - 1;
    std::memcpy(destination, text, n);
}

void upper_cased(char* destination, std::size_t size, const char* text) {
    if (size == 0) return;
    std::size_t i = 0;
    // Each byte is written at the index it was read from, so destination may be text itself, as in
    // the query loop.
    for (; i + 1 < size && text[i] != '\0'; ++i) {
        const char c = text[i];
        destination[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    destination[i] = '\0';
}
