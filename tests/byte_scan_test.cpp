// The fast text finders against a byte-by-byte search, on random stretches of the bytes that
// matter to them (letters in both cases, carriage returns, line feeds, NUL, 0xC4), both widths.
#include "byte_scan.h"

#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

// Folds upward by taking 32 off a to z, so 'a' (97) becomes 'A' (65), while the finders fold by
// setting bit 0x20. Every byte that is not a lower-case letter, 0xC4 included, stays as it is.
bool same(char a, char b, bool any_case) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return any_case ? fold(a) == fold(b) : a == b;
}

// The expected answer: the lowest place where text stands whole or, with strays, where a carriage
// return has no line feed after it. One that is the very last byte counts as stray too.
std::size_t plain_find(const std::string& s, const std::string& text, bool any_case, bool strays) {
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (strays && s[at] == '\r' && (at + 1 == s.size() || s[at + 1] != '\n')) return at;
        std::size_t i = 0;
        while (i < text.size() && at + i < s.size() && same(s[at + i], text[i], any_case)) ++i;
        if (i == text.size()) return at;
    }
    return std::string::npos;
}

// In a run of four 0xC4 bytes the answer is the second byte, the last place where three still fit.
std::size_t plain_last_rule(const std::string& s) {
    const std::size_t at = s.rfind("\xC4\xC4\xC4");
    return at;
}

// Gives nullptr the value npos, so that "not found" compares equal on both sides.
std::size_t offset(const char* found, const std::string& s) {
    return found == nullptr ? std::string::npos : static_cast<std::size_t>(found - s.data());
}

TEST(text_find, agrees_with_a_byte_by_byte_search) {
    static const char alphabet[] = {'a', 'A', 'b', 'B', 'z', '\r', '\n', '\0', '#', '\xC4', ' '};
    std::mt19937 rng(7);
    // Only text_or_stray_cr_find looks at this switch; without AVX2 both passes take the narrow
    // path.
    for (const bool wide : {true, false}) {
        text_find_allow_wide(wide);
        for (int round = 0; round < 20000; ++round) {
            // Lengths run from 0 to 149, which covers empty input, stretches too short for a
            // vector step, and several steps with a remainder.
            std::string s(rng() % 150, ' ');
            for (char& c : s) c = alphabet[rng() % sizeof alphabet];
            std::string text(1 + rng() % 6, ' ');
            for (char& c : text) c = alphabet[rng() % 5];  // letters only: no CR or LF in a text
            const bool any_case = rng() % 2 == 0;
            const char* from = s.data();
            const char* to = s.data() + s.size();
            ASSERT_EQ(offset(text_find(from, to, text.data(), text.size(), any_case), s),
                      plain_find(s, text, any_case, false))
                << "round " << round << " wide " << wide;
            ASSERT_EQ(
                offset(text_or_stray_cr_find(from, to, text.data(), text.size(), any_case), s),
                plain_find(s, text, any_case, true))
                << "round " << round << " wide " << wide;
            ASSERT_EQ(offset(separator_find_last(from, to), s), plain_last_rule(s))
                << "round " << round;
        }
    }
    text_find_allow_wide(true);
}

}  // namespace
