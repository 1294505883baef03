#include "device_index/reader/lines.h"

#include <cstdint>
#include <cstring>

#include "device_index/reader/record_format.h"

namespace {

// The white space that the decimal conversion skips before a number.
constexpr bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Copies n <= 8 bytes at once with a to z made A to Z: a byte below 0x80 whose low seven bits lie
// in 'a'..'z' loses 0x20.
void copy_upper_cased(char* destination, const char* text, std::size_t n) {
    constexpr uint64_t ones = 0x0101010101010101u;
    uint64_t word = 0;
    std::memcpy(&word, text, n);
    const uint64_t low_bits = word & (0x7F * ones);
    const uint64_t at_least_a = low_bits + (0x80 - 'a') * ones;
    const uint64_t above_z = low_bits + (0x7F - 'z') * ones;
    const uint64_t lower = at_least_a & ~above_z & ~word & (0x80 * ones);
    word -= lower >> 2;
    std::memcpy(destination, &word, n);
}

}  // namespace

int16_t decimal_value(const char* text) {
    return decimal_in(text, text + std::strlen(text), nullptr);
}

int16_t decimal_in(const char* from, const char* end, const char** stop) {
    const char* c = from;
    while (c < end && is_white_space(*c)) ++c;
    const bool negative = c < end && *c == '-';
    if (c < end && (*c == '-' || *c == '+')) ++c;
    // Unsigned arithmetic wraps exactly as the 16-bit conversion keeps its low bits.
    uint16_t value = 0;
    for (; c < end && *c >= '0' && *c <= '9'; ++c)
        value = static_cast<uint16_t>(value * 10u + static_cast<unsigned>(*c - '0'));
    if (negative) value = static_cast<uint16_t>(0u - value);
    if (stop != nullptr) *stop = c;
    return static_cast<int16_t>(value);
}

bool is_header(const char* text) {
    return std::strstr(text, record_format::header_mark) != nullptr;
}

int16_t header_number(const char* text) {
    if (std::strlen(text) < record_format::number_offset) return 0;
    return decimal_value(text + record_format::number_offset);
}

bool is_separator(const char* text, const char* line) { return std::strstr(text, line) != nullptr; }

void upper_cased(char* destination, std::size_t size, const char* text) {
    if (size == 0) return;
    const std::size_t length = strnlen(text, size - 1);
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) copy_upper_cased(destination + i, text + i, 8);
    copy_upper_cased(destination + i, text + i, length - i);
    destination[length] = '\0';
}
