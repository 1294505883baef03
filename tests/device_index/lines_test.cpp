// The shared line operations of the catalogue records, case by case.
#include "device_index/reader/lines.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

struct number_case {
    const char* text;
    int16_t value;
};

TEST(decimal_value, ConvertsAsTheDeviceNumberField) {
    const number_case cases[] = {
        {"12", 12},        {"  7x", 7},         {"+42", 42},       {"-5", -5},
        {"0", 0},          {"abc", 0},          {"", 0},           {"- 5", 0},
        {"+-3", 0},        {" \t\n\v\f\r9", 9}, {"65537", 1},      {"32767", 32767},
        {"32768", -32768}, {"-32769", 32767},   {"123456", -7616}, {"99999999999999999999", -1},
    };
    for (const number_case& c : cases) EXPECT_EQ(decimal_value(c.text), c.value) << c.text;
}

// The conversion over a range reads as decimal_value reads the same text, and stops where the
// number ends or at the range's end.
TEST(decimal_in, IsTheConversionOfDecimalValueOverARange) {
    const struct {
        std::string text;
        std::size_t end;  // the range's length
        int16_t value;
        std::size_t stop;  // where it stopped
    } cases[] = {
        {"12", 2, 12, 2},       {"  7x", 4, 7, 3},
        {"-5", 2, -5, 2},       {"1234", 2, 12, 2},
        {" \t\n9", 4, 9, 4},    {"   ", 3, 0, 3},
        {"+-3", 3, 0, 1},       {std::string("1\0002", 3), 3, 1, 1},
        {"65537 rev", 9, 1, 5},
    };
    for (const auto& c : cases) {
        const char* stop = nullptr;
        EXPECT_EQ(decimal_in(c.text.data(), c.text.data() + c.end, &stop), c.value) << c.text;
        EXPECT_EQ(stop, c.text.data() + c.stop) << c.text;
        if (c.end == c.text.size()) {
            EXPECT_EQ(decimal_value(c.text.c_str()), c.value) << c.text;
        }
    }
}

// The eight-byte reading is the fast case of the conversion: it takes the usual forms, each read
// as the conversion reads it, and leaves every other form to it.
TEST(usual_decimal, TakesTheUsualFormsAsTheConversionReadsThem) {
    const struct {
        const char* form;
        bool fast;
    } cases[] = {
        {"12", true},
        {"7", true},
        {"0012", true},
        {"12 (discontinued)", true},
        {"12/2", true},
        {" 12", true},
        {"\t12", true},
        {"   12", true},
        {" \t 12", true},
        {"+12", true},
        {"-12", true},
        {"  -65524", true},
        {"\t+12", true},
        {"32767", true},
        {"65548", true},
        {"12345678", true},
        {"123456789012345", true},
        {"1234567890123456", false},
        {"    12", false},
        {"\v12", false},
        {"- 12", false},
        {"+-12", false},
        {"x12", false},
        {"", false},
        {"   ", false},
    };
    for (const auto& c : cases) {
        // The form as it stands in a line, with the rest of the line after it.
        const std::string line = std::string(c.form) + "\r\nname and more text after\r\n";
        const char* end = line.data() + line.size();
        int16_t value = 12345;
        EXPECT_EQ(usual_decimal(line.data(), end, &value), c.fast) << c.form;
        if (c.fast)
            EXPECT_EQ(value, decimal_in(line.data(), end, nullptr)) << c.form;
        else
            EXPECT_EQ(value, 12345) << c.form;
    }
    const std::string short_text = "12\n";
    int16_t value = 0;
    EXPECT_FALSE(usual_decimal(short_text.data(), short_text.data() + short_text.size(), &value))
        << "too few bytes to read words";
}

TEST(header_number, ReadsFromTheNinthCharacter) {
    const number_case cases[] = {
        {"Device #12\n", 12},
        {"Device #12 (replaced by #30)\n", 12},
        {"Device #abc\n", 0},
        {"Device #", 0},
        {"Device #  -3\n", -3},
        {"Device #70000\n", 4464},
        // Whatever stands at the ninth character counts, wherever "Device #" is.
        {"12345678901 Device #5\n", 901},
        {"A Device #3\n", 0},
        {"short", 0},
    };
    for (const number_case& c : cases) EXPECT_EQ(header_number(c.text), c.value) << c.text;
}

TEST(is_header, FindsDeviceHashAnywhere) {
    EXPECT_TRUE(is_header("Device #1\n"));
    EXPECT_TRUE(is_header("see Device #1\n"));
    EXPECT_FALSE(is_header("Device 1\n"));
    EXPECT_FALSE(is_header("device #1\n"));
    EXPECT_FALSE(is_header(""));
}

TEST(is_separator, FindsThreeLightLinesAnywhere) {
    const char line[] = "\xC4\xC4\xC4";
    EXPECT_TRUE(is_separator("\xC4\xC4\xC4\n", line));
    EXPECT_TRUE(is_separator("\xC4\xC4 Available for Purchase at Port \xC4\xC4\xC4\xC4\n", line));
    EXPECT_FALSE(is_separator("\xC4\xC4 x \xC4\xC4\n", line));
    EXPECT_FALSE(is_separator("\xCD\xCD\xCD\n", line));
    EXPECT_FALSE(is_separator("", line));
}

TEST(upper_cased, ChangesOnlyAToZ) {
    char destination[32];
    upper_cased(destination, sizeof destination, "az AZ `{@[ 09 \x82\x81\xA4\n");
    EXPECT_STREQ(destination, "AZ AZ `{@[ 09 \x82\x81\xA4\n");
    upper_cased(destination, 4, "abcdef");
    EXPECT_STREQ(destination, "ABC");
}

// Eight bytes are upper-cased at a time: every byte value at every place of a word and of the
// tail, against the rule for one byte.
TEST(upper_cased, EveryByteAtEveryPlace) {
    for (int byte = 1; byte < 256; ++byte) {
        for (std::size_t place = 0; place < 19; ++place) {
            std::string text(19, 'q');
            text[place] = static_cast<char>(byte);
            const char c = static_cast<char>(byte);
            std::string expected(19, 'Q');
            expected[place] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            char destination[20];
            upper_cased(destination, sizeof destination, text.c_str());
            ASSERT_EQ(destination, expected) << "byte " << byte << " at " << place;
        }
    }
}

}  // namespace
