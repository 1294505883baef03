// Catalogue text written glyph for glyph: BEL and BS take a cell like any other byte, wrapping
// and scrolling with the rest, and a line feed still moves down.
#include "device_index/glyph_text.h"

#include <string>

#include "console/conio.h"
#include "tests/support/screen_check.h"

namespace {

using screen_check::text;

struct glyph_text : screen_check::screen_test {};

TEST_F(glyph_text, BellAndBackspaceTakeACellEachAndNeitherSoundsNorMovesBack) {
    gotoxy(5, 3);
    textattr(screen_check::attribute_of(YELLOW, BLUE));
    EXPECT_EQ(glyph_printf("a\x07%s\x08z", "b\x08"), 6);
    EXPECT_EQ(text(5, 3, 7), "a•b◘◘z ");
    EXPECT_EQ(screen_check::attrs(5, 3, 7, 1,
                                  {{'Y', screen_check::attribute_of(YELLOW, BLUE)},
                                   {'.', screen_check::attribute_of(LIGHTGRAY, BLACK)}}),
              "YYYYYY.");
    EXPECT_TRUE(backend.events().empty());
    text_info ti;
    gettextinfo(&ti);
    EXPECT_EQ(ti.curx, 11);
}

TEST_F(glyph_text, GlyphsWrapAtTheRightColumnAndScrollBelowTheBottomRow) {
    window(10, 5, 13, 6);
    gotoxy(3, 1);
    glyph_printf("\x07\x08\x07");
    EXPECT_EQ(text(10, 5, 4, 2), "  •◘\n•   ");
    gotoxy(3, 2);
    glyph_printf("x\x08\x07");  // the BS lands in the bottom-right cell and the window scrolls
    EXPECT_EQ(text(10, 5, 4, 2), "• x◘\n•   ");
    gotoxy(1, 1);
    glyph_printf("a\nb");  // a line feed moves down in the same column
    EXPECT_EQ(text(10, 5, 4, 2), "a x◘\n•b  ");
}

TEST_F(glyph_text, LongOutputIsWrittenWhole) {
    const std::string long_text = std::string(1000, 'x') + "\x07" + std::string(20, 'y');
    EXPECT_EQ(glyph_printf("%s", long_text.c_str()), 1021);
    // Cell 1001 is row 13, column 41.
    EXPECT_EQ(text(39, 13, 4), "xx•y");
    EXPECT_EQ(text(61, 13, 2), "y ");
    EXPECT_TRUE(backend.events().empty());
}

}  // namespace
