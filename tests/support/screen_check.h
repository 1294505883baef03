// Reading the screen model back in tests: a text plane (UTF-8 glyphs) and an attribute plane
// (one legend character a cell), so a failing comparison shows where and how a screen differs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "console/conio.h"
#include "console/scripted/scripted_backend.h"

namespace screen_check {

struct legend_entry {
    char key;
    unsigned char attr;
};
using legend = std::initializer_list<legend_entry>;

// The attribute byte of text colour text (BLINK added for blinking) on background background,
// which keeps its low three bits as the console's own calls do.
constexpr unsigned char attribute_of(int text, int background) {
    return static_cast<unsigned char>((text & 0x8F) | (background & 0x07) << 4);
}
// The console's start-up attribute, and one that no widget or panel uses, for a caller's colours
// that a call must leave as they were.
inline constexpr unsigned char grey_on_black = attribute_of(LIGHTGRAY, BLACK);
inline constexpr unsigned char white_on_red = attribute_of(WHITE, RED);

// The glyphs of the rectangle of width x height cells from (col, row), rows joined by '\n'.
std::string text(int col, int row, int width, int height = 1);
// The attributes of the same rectangle, each cell written as its legend key; an attribute
// missing from the legend shows as '?'.
std::string attrs(int col, int row, int width, int height, legend keys);
// The rows of an expected plane joined by '\n', so a plane can be written one row a line.
std::string lines(std::initializer_list<std::string_view> rows);
// Screen bytes from readable UTF-8 glyphs, for stating expected cells and test data.
std::string cp437(std::string_view utf8);
// Writes the glyphs of utf8 straight into the cells from (col, row) on in attribute attr, without
// moving the cursor or changing the current attribute: a known screen to draw over.
void paint(int col, int row, std::string_view utf8, unsigned char attr);
// The cursor in absolute screen coordinates, (column, row).
std::pair<int, int> cursor();
// The current text attribute.
unsigned char attribute();

// A fresh start-up screen and a scripted backend for every test.
class screen_test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Replaces the key script; the recorded events start afresh.
    void keys(std::string_view script);
    console::scripted_backend backend;
};

}  // namespace screen_check
