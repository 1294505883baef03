// The line operations that the lookup by number and the text search share: headers, separators,
// a header's number and the upper-cased copy a search compares.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// The decimal value of text as the device number field reads it: leading white space skipped,
// one optional sign, digits up to the first non-digit (0 when there are none), low 16 bits kept.
int16_t decimal_value(const char* text);

// decimal_value over [from, end), the program's one decimal conversion; *stop, if asked for, is
// set to the first byte not taken.
int16_t decimal_in(const char* from, const char* end, const char** stop);

// The bytes usual_decimal needs from where it reads: three blanks, a sign, two words of digits.
inline constexpr std::ptrdiff_t usual_decimal_reach = 3 + 1 + 16;

// In this header so that the lookup's scan reads a header's number in line, without a call.
namespace usual_decimal_parts {

// The count of digits starting eight bytes and their number in *value: after the XOR a digit's
// byte holds its value, any other its top bit in `other`; digits are joined 2, 4 and 8 at a time.
inline int leading_digits(const char* at, std::uint64_t* value) {
    constexpr std::uint64_t ones = 0x0101010101010101u;
    std::uint64_t word;
    std::memcpy(&word, at, 8);
    const std::uint64_t x = word ^ (0x30 * ones);
    const std::uint64_t other = (((x & (0x7F * ones)) + (0x76 * ones)) | x) & (0x80 * ones);
    const int digits = other == 0 ? 8 : std::countr_zero(other) / 8;
    if (digits == 0) {
        *value = 0;
        return 0;
    }
    std::uint64_t v = x << (8 * (8 - digits));
    v = v * 10 + (v >> 8);
    *value = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
              (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
             32;
    return digits;
}

}  // namespace usual_decimal_parts

// decimal_in's value read eight bytes at a time, for up to three blanks or tabs, perhaps a sign,
// then 1 to 15 digits; false, *value untouched, for any other form or a shorter [from, end).
inline bool usual_decimal(const char* from, const char* end, int16_t* value) {
    if (end - from < usual_decimal_reach) return false;
    const char* c = from;
    std::uint64_t digits_value;
    int digits = usual_decimal_parts::leading_digits(c, &digits_value);
    bool negative = false;
    if (digits == 0) {  // digits right away are the most usual form by far
        for (int blanks = 0; blanks < 3 && (*c == ' ' || *c == '\t'); ++blanks) ++c;
        negative = *c == '-';
        if (*c == '+' || *c == '-') ++c;
        digits = usual_decimal_parts::leading_digits(c, &digits_value);
        if (digits == 0) return false;
    }
    if (digits == 8) {
        std::uint64_t low;
        const int more = usual_decimal_parts::leading_digits(c + 8, &low);
        if (more == 8) return false;
        std::uint64_t scale = 1;
        for (int i = 0; i < more; ++i) scale *= 10;
        digits_value = digits_value * scale + low;
    }
    // Unsigned arithmetic keeps the low 16 bits as the conversion does.
    const auto low_bits = static_cast<std::uint16_t>(negative ? 0 - digits_value : digits_value);
    *value = static_cast<int16_t>(low_bits);
    return true;
}

// True when text contains "Device #" anywhere.
bool is_header(const char* text);

// The decimal value of text from its ninth character on; 0 for a text shorter than that.
int16_t header_number(const char* text);

// True when text contains the separator pattern line anywhere.
bool is_separator(const char* text, const char* line);

// Copies text into destination (size bytes, always terminated) with a to z made A to Z and every
// other byte, code page 437 letters included, kept.
void upper_cased(char* destination, std::size_t size, const char* text);
