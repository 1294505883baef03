// The text renderer: the screen model's glyphs row by row as UTF-8, the blanks at a row's end
// left out, the colours not shown.
#include "tools/screenshot/screen_text.h"

#include <string>

#include "console/conio.h"
#include "console/cp437.h"
#include "tests/support/screen_check.h"

namespace {

// Bytes go straight into screen cells, the whole screen is rendered, and single rows are cut out
// of the result and compared as UTF-8. The fixture's base resets the screen before each test, so
// untouched rows are blank. The row checks rely on a line feed after each of the 25 rows.
class screen_text_test : public screen_check::screen_test {};

// Puts bytes straight into the cells of row from column 1, in attribute attr.
void put_row(int row, const std::string& bytes, unsigned char attr) {
    // A cell is a character byte, then an attribute byte. The text must hold 1 to 80 bytes: the
    // buffer ends there, and the length doubles as the right-hand column.
    unsigned char cells[2 * 80];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        cells[2 * i] = static_cast<unsigned char>(bytes[i]);
        cells[2 * i + 1] = attr;
    }
    puttext(1, static_cast<int16_t>(row), static_cast<int16_t>(bytes.size()),
            static_cast<int16_t>(row), cells);
}

// The rendering's row n, 1-based, without its line feed.
std::string row_of(const std::string& text, int n) {
    std::size_t start = 0;
    // Each step passes one line feed, so text needs at least n - 1 of them. With rows "ab" and
    // "cd" and n = 2, start becomes 3.
    for (int i = 1; i < n; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST_F(screen_text_test, BlankScreenIsTwentyFiveEmptyRows) {
    EXPECT_EQ(screenshot::render_text(console::screen()), std::string(25, '\n'));
}

TEST_F(screen_text_test, RowsShowTheirGlyphsWithoutTheBlanksAtTheirEnd) {
    struct row_case {
        const char* what;
        std::string bytes;
        std::string shown;
    };
    // Strings holding a NUL give their length, as a plain literal would end there. One literal is
    // split after \xFF because the hex escape would swallow the c.
    const row_case cases[] = {
        {"frame and text", "\xC9\xCD A\xBB", "╔═ A╗"},
        {"blanks at the end left out", "ab   ", "ab"},
        {"NUL and no-break space show as blanks",
         std::string("a\0b\xFF"
                     "c",
                     5),
         "a b c"},
        {"NUL and no-break space at the end left out", std::string("a \0\xFF", 4), "a"},
        {"control bytes as their glyphs", "\x1B[2J\x07\x08", "←[2J•◘"},
        {"letters beyond ASCII", "\x82\xE1\xDB", "éß█"},
        {"only blanks", std::string(80, ' '), ""},
    };
    int row = 1;
    for (const row_case& c : cases) put_row(row++, c.bytes, 0x1E);
    const std::string text = screenshot::render_text(console::screen());
    row = 1;
    for (const row_case& c : cases) EXPECT_EQ(row_of(text, row++), c.shown) << c.what;
    EXPECT_EQ(row_of(text, 25), "");
}

TEST_F(screen_text_test, ColoursDoNotShow) {
    put_row(3, "colour", 0x1E);
    const std::string yellow_on_blue = screenshot::render_text(console::screen());
    put_row(3, "colour", 0x8F);
    EXPECT_EQ(screenshot::render_text(console::screen()), yellow_on_blue);
    EXPECT_EQ(row_of(yellow_on_blue, 3), "colour");
}

TEST_F(screen_text_test, AFullRowKeepsAllEightyGlyphs) {
    // 79 + 1 characters reach column 80, and the closing x is no blank, so nothing may be trimmed.
    put_row(25, std::string(79, '\xC4') + "x", 0x07);
    EXPECT_EQ(row_of(screenshot::render_text(console::screen()), 25),
              console::cp437_to_utf8(std::string(79, '\xC4')) + "x");
}

}  // namespace
