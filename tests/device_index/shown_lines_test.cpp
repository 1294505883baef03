// The lengths and copies the screens take of a record's lines, case by case.
#include "device_index/shown_lines.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(lengths, TrimmedAndDisplayLengths) {
    const std::string ninety(90, 'x');
    struct length_case {
        std::string text;
        int trimmed;
        int display;
    } const cases[] = {
        {"abc\n", 3, 3},
        {"abc", 3, 2},  // a last line without its line feed loses a character on display
        {"\n", 0, 0},
        {"", 0, 0},  // a line whose first byte is zero shows nothing
        {ninety + "\n", 78, 78},
        {ninety, 78, 78},
        {std::string(78, 'x') + "\n", 78, 78},
        {std::string(79, 'x'), 78, 78},
    };
    for (const length_case& c : cases) {
        EXPECT_EQ(trimmed_length(c.text.c_str()), c.trimmed) << c.text;
        EXPECT_EQ(display_length(c.text.c_str()), c.display) << c.text;
    }
}

TEST(bounded_copy, ClearsThenCopiesAtMostCount) {
    char destination[12];
    std::memset(destination, 'z', sizeof destination);
    bounded_copy(destination, 10, "abcdef", 3);
    EXPECT_STREQ(destination, "abc");
    EXPECT_EQ(std::string(destination, 10), std::string("abc") + std::string(7, '\0'));
    EXPECT_EQ(destination[10], 'z') << "nothing past the size is touched";

    bounded_copy(destination, 10, "ab", 8);
    EXPECT_STREQ(destination, "ab") << "never more than the text holds";
    bounded_copy(destination, 4, "abcdef", 6);
    EXPECT_STREQ(destination, "abc") << "never more than size - 1";
    bounded_copy(destination, 10, "abc", 0);
    EXPECT_STREQ(destination, "");
    bounded_copy(destination, 10, "abc", -1);
    EXPECT_STREQ(destination, "");
}

}  // namespace
