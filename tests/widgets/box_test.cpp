// Framed boxes cell by cell: the application's two panels, every title at its columns, the
// styles, the clear flag, degenerate rectangles, the window and the caller's attribute.
#include <ostream>
#include <string>
#include <vector>

#include "STUFF/BOXLIB/box.h"
#include "console/conio.h"
#include "console/screen.h"
#include "tests/support/screen_check.h"

namespace {

using screen_check::attribute_of;
using screen_check::attrs;
using screen_check::cursor;
using screen_check::grey_on_black;
using screen_check::lines;
using screen_check::paint;
using screen_check::text;
using screen_check::white_on_red;

// The foreground comes first here, while box and boxt take the background first: BLUE, YELLOW in a
// call is checked against attribute_of(YELLOW, BLUE).
constexpr unsigned char yellow_on_blue = attribute_of(YELLOW, BLUE);
constexpr unsigned char yellow_on_black = attribute_of(YELLOW, BLACK);

// n copies of a glyph or text.
std::string rep(const std::string& s, int n) {
    // The piece is a string and not a char because a frame glyph such as ═ takes several bytes in
    // UTF-8. A count of zero or less gives an empty string.
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

// A plane of n equal rows.
std::string block(const std::string& row, int n) {
    // The first row is laid down before the loop so that newlines stand between rows and none
    // trails, the form the multi-row checks compare against. An n below 1 therefore still gives
    // one row.
    std::string out = row;
    for (int i = 1; i < n; ++i) out += "\n" + row;
    return out;
}

// Window, attribute and cursor are part of what box and boxt leave behind, so the fixture reads
// them back through gettextinfo as a caller would.
struct box_test : screen_check::screen_test {
    static text_info info() {
        text_info ti{};
        gettextinfo(&ti);
        return ti;
    }
    static void expect_whole_screen_window() {
        // Window edges count from 1 and are inclusive, so 1, 1, 80, 25 is the full 80 by 25
        // screen.
        const text_info ti = info();
        EXPECT_EQ(ti.winleft, 1);
        EXPECT_EQ(ti.wintop, 1);
        EXPECT_EQ(ti.winright, 80);
        EXPECT_EQ(ti.winbottom, 25);
    }
    // A recognisable background: every cell of rows from..to holds '.' in white on red.
    static void dotted(int from, int to) {
        for (int row = from; row <= to; ++row) paint(1, row, std::string(80, '.'), white_on_red);
    }
};

// The dotted rows 7 and 12 lie just outside the box on rows 8 to 11, so a clear that reaches one
// row too far shows up. The title has 28 characters: 1 + 25 + 28 + 25 + 1 fills the 80 columns,
// with the title on 27 to 54 and the cursor left on 55.
TEST_F(box_test, QueryPanelOfTheWorkedExample) {
    dotted(7, 12);
    textattr(white_on_red);  // the title shows in the caller's colours, not the frame's
    boxt(1, BLUE, YELLOW, 1, 1, 8, 80, 11, " Device Index by: Wexbridge ");
    EXPECT_EQ(text(1, 7, 80, 6),
              lines({
                  rep(".", 80),
                  "╔" + rep("═", 25) + " Device Index by: Wexbridge " + rep("═", 25) + "╗",
                  "║" + rep(" ", 78) + "║",
                  "║" + rep(" ", 78) + "║",
                  "╚" + rep("═", 78) + "╝",
                  rep(".", 80),
              }));
    EXPECT_EQ(attrs(1, 7, 80, 6, {{'r', white_on_red}, {'f', yellow_on_blue}}),
              lines({
                  rep("r", 80),
                  rep("f", 26) + rep("r", 28) + rep("f", 26),
                  rep("f", 80),
                  rep("f", 80),
                  rep("f", 80),
                  rep("r", 80),
              }));
    expect_whole_screen_window();
    // The frame colours are in force only during the call; the attribute set beforehand is back
    // afterwards, although the window is not.
    EXPECT_EQ(info().attribute, white_on_red);
    EXPECT_EQ(cursor(), std::make_pair(55, 8)) << "just after the title";
}

TEST_F(box_test, ResultPanelTitleAndItsWipeByBox) {
    textattr(yellow_on_black);
    boxt(1, BLACK, YELLOW, 1, 1, 12, 80, 24, " Searching... ");
    EXPECT_EQ(text(1, 12, 80), "╔" + rep("═", 32) + " Searching... " + rep("═", 32) + "╗");
    EXPECT_EQ(text(1, 24, 80), "╚" + rep("═", 78) + "╝");
    // Rows 12 to 24 inclusive make 13. The caller's attribute equals the frame's here, so the
    // title cannot be told apart by colour.
    EXPECT_EQ(attrs(1, 12, 80, 13, {{'f', yellow_on_black}}), block(rep("f", 80), 13));

    // Grey text inside the panel gives the second call something to remove, in both character and
    // attribute.
    paint(30, 18, "description line", grey_on_black);
    textattr(white_on_red);
    // The cursor is parked away from home to show that box moves it to (1, 1) and does not put it
    // back, unlike boxt, which leaves it after the title.
    gotoxy(40, 3);
    box(1, BLACK, YELLOW, 1, 1, 12, 80, 24);
    EXPECT_EQ(text(1, 12, 80), "╔" + rep("═", 78) + "╗") << "the title is wiped";
    EXPECT_EQ(text(1, 18, 80), "║" + rep(" ", 78) + "║") << "and the inside blanked";
    EXPECT_EQ(attrs(1, 18, 80, 1, {{'f', yellow_on_black}}), rep("f", 80));
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
    EXPECT_EQ(info().attribute, white_on_red);
}

// The columns are 1-based and inclusive, so last - first + 1 must equal the length of the title.
struct title_case {
    const char* title;
    int first, last;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failure would show the raw bytes of the struct.
void PrintTo(const title_case& t, std::ostream* os) { *os << '"' << t.title << '"'; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one box_test already has.
class box_titles : public box_test, public ::testing::WithParamInterface<title_case> {};

TEST_P(box_titles, StandCentredAtTheirColumns) {
    const title_case& t = GetParam();
    textattr(yellow_on_black);
    boxt(1, BLACK, YELLOW, 1, 1, 12, 80, 24, t.title);
    const int width = t.last - t.first + 1;
    // One column more on either side is read as well, so a title that is shifted or leaves a gap
    // in the top edge fails.
    EXPECT_EQ(text(t.first - 1, 12, width + 2), "═" + std::string(t.title) + "═");
    EXPECT_EQ(cursor(), std::make_pair(t.last + 1, 12));
}

// The centre of columns 1 to 80 is 1 + 80 / 2 = 41, and a title starts half its length, rounded
// down, before it. Fourteen characters start at 41 - 7 = 34; thirteen start at 41 - 6 = 35 and end
// at 47.
INSTANTIATE_TEST_SUITE_P(application_titles, box_titles,
                         ::testing::Values(title_case{" Device Index by: Wexbridge ", 27, 54},
                                           title_case{" Searching... ", 34, 47},
                                           title_case{" Device Found ", 34, 47},
                                           title_case{" Device # not listed! ", 30, 51},
                                           title_case{" End of file ", 35, 47},
                                           title_case{" Invalid Search Prameters! ", 28, 54}));

// Taken as a format, the text would read arguments that were not passed and shrink %% to one sign.
// Its six characters start at 11 - 3 = 8, after the corner and six edge glyphs.
TEST_F(box_test, TitleIsPrintedAsTextNotAsAFormat) {
    boxt(2, BLACK, LIGHTGRAY, 0, 1, 1, 20, 3, "%d%s%%");
    EXPECT_EQ(text(1, 1, 20), "┌──────%d%s%%──────┐");
}

// The cursor is placed before the title is written, so with length zero it stays at 41 - 0.
TEST_F(box_test, EmptyTitleWritesNothingAndLeavesTheCursorAtTheCentre) {
    boxt(1, BLACK, YELLOW, 1, 1, 12, 80, 24, "");
    EXPECT_EQ(text(1, 12, 80), "╔" + rep("═", 78) + "╗");
    EXPECT_EQ(cursor(), std::make_pair(41, 12));
}

// Clearing has left the whole-screen window, so the text wraps at column 80 and not at the box.
// Columns 59 to 80 take 22 of the 24 bytes, and the last two go to columns 1 and 2 of row 4. The
// title also covers the left corner at column 61.
TEST_F(box_test, TitlePastTheRightEdgeWrapsToTheNextRow) {
    boxt(2, BLACK, LIGHTGRAY, 1, 61, 3, 80, 5,
         "<-------24 bytes------->");  // centre 71, starts at 59
    EXPECT_EQ(text(57, 3, 24), "  <-------24 bytes------");
    EXPECT_EQ(text(1, 4, 3), "-> ");
    EXPECT_EQ(cursor(), std::make_pair(3, 4));
}

TEST_F(box_test, TitleStartingLeftOfTheWindowFollowsTheLastCorner) {
    // The start column is off the screen, so the title is written where the bottom-right
    // corner left the cursor.
    boxt(2, BLACK, LIGHTGRAY, 1, 1, 2, 10, 4, "a title far too long");  // centre 6, start column -4
    // The corner at (10, 4) leaves the cursor on column 11, and the refused move to column -4 does
    // not change it. The 20 characters follow on row 4 and the top edge stays whole.
    EXPECT_EQ(text(1, 2, 10), "┌────────┐");
    EXPECT_EQ(text(1, 4, 31), "└────────┘a title far too long ");
}

struct style_case {
    int16_t style;
    const char* rows[4];
};

void PrintTo(const style_case& c, std::ostream* os) { *os << "style " << c.style; }

class box_styles : public box_test, public ::testing::WithParamInterface<style_case> {};

TEST_P(box_styles, DrawTheirFrameCharactersOverUnclearedCells) {
    const style_case& c = GetParam();
    dotted(2, 7);
    box(c.style, BLUE, YELLOW, 0, 3, 3, 7, 6);
    EXPECT_EQ(text(3, 3, 5, 4), lines({c.rows[0], c.rows[1], c.rows[2], c.rows[3]}));
    // Styles other than 1 and 2 write no cell at all, so the red background must survive
    // everywhere, yet the cursor still goes home.
    const bool framed = c.style == 1 || c.style == 2;
    // The area is one cell larger than the box on each side. With clear 0 the inside keeps its red
    // attribute as well as its dots.
    EXPECT_EQ(attrs(2, 2, 7, 6, {{'r', white_on_red}, {'f', yellow_on_blue}}),
              framed ? lines({"rrrrrrr", "rfffffr", "rfrrrfr", "rfrrrfr", "rfffffr", "rrrrrrr"})
                     : block("rrrrrrr", 6));
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

INSTANTIATE_TEST_SUITE_P(styles, box_styles,
                         ::testing::Values(style_case{1, {"╔═══╗", "║...║", "║...║", "╚═══╝"}},
                                           style_case{2, {"┌───┐", "│...│", "│...│", "└───┘"}},
                                           style_case{0, {".....", ".....", ".....", "....."}},
                                           style_case{3, {".....", ".....", ".....", "....."}},
                                           style_case{-1, {".....", ".....", ".....", "....."}}));

// Frame, clearing and title are independent: style 0 drops the frame alone. The blanked cells take
// white on green, while the title, at 6 - 1 = 5, takes the caller's white on red.
TEST_F(box_test, NoFrameStyleStillBlanksAndTitles) {
    dotted(1, 5);
    textattr(white_on_red);
    boxt(0, GREEN, WHITE, 1, 2, 2, 9, 4, "ab");
    EXPECT_EQ(text(1, 1, 10, 5), lines({"..........",  //
                                        ".   ab   .",  //
                                        ".        .",  //
                                        ".        .",  //
                                        ".........."}));
    EXPECT_EQ(attrs(1, 1, 10, 5, {{'r', white_on_red}, {'g', attribute_of(WHITE, GREEN)}}),
              lines({"rrrrrrrrrr",  //
                     "rgggrrgggr",  //
                     "rggggggggr",  //
                     "rggggggggr",  //
                     "rrrrrrrrrr"}));
}

TEST_F(box_test, OnlyClearExactlyOneBlanksAndChangesTheWindow) {
    // Clear is compared with exactly 1 and not tested for being non-zero, so 2 and -1 must behave
    // like 0.
    for (const int16_t clear : {0, 2, -1}) {
        dotted(1, 12);
        window(2, 2, 60, 20);
        box(2, BLUE, YELLOW, clear, 1, 1, 5, 3);       // window-relative: screen (2, 2) to (6, 4)
        EXPECT_EQ(text(1, 1, 7, 5), lines({".......",  //
                                           ".┌───┐.",  //
                                           ".│...│.",  //
                                           ".└───┘.",  //
                                           "......."}))
            << "clear " << clear;
        EXPECT_EQ(attrs(3, 3, 3, 1, {{'r', white_on_red}}), "rrr") << "clear " << clear;
        const text_info ti = info();
        EXPECT_EQ((std::vector<int>{ti.winleft, ti.wintop, ti.winright, ti.winbottom}),
                  (std::vector<int>{2, 2, 60, 20}))
            << "clear " << clear;
        EXPECT_EQ(cursor(), std::make_pair(2, 2)) << "(1, 1) of the caller's window";
    }
}

// Clearing sets the window to the rectangle and then to the whole screen before the frame is
// drawn, so (3, 3) is a screen position and not (4, 4) as the caller's window at (2, 2) would make
// it. That window is not restored.
TEST_F(box_test, ClearBlanksTheAbsoluteRectangleAndLeavesTheWholeScreenWindow) {
    dotted(1, 12);
    window(2, 2, 60, 20);
    box(2, BLUE, YELLOW, 1, 3, 3, 7, 5);
    EXPECT_EQ(text(2, 2, 7, 5), lines({".......",  //
                                       ".┌───┐.",  //
                                       ".│   │.",  //
                                       ".└───┘.",  //
                                       "......."}));
    EXPECT_EQ(attrs(2, 2, 7, 5, {{'r', white_on_red}, {'f', yellow_on_blue}}),
              lines({"rrrrrrr", "rfffffr", "rfffffr", "rfffffr", "rrrrrrr"}));
    expect_whole_screen_window();
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

TEST_F(box_test, FrameColoursKeepNothingOfTheCallersAttribute) {
    // The caller's blink bit and grey background are chosen so that either would show if it leaked
    // into the frame colours.
    constexpr unsigned char callers = attribute_of(BLINK + BLACK, LIGHTGRAY);
    textattr(callers);
    // WHITE is 15 and 15 & 7 = 7, LIGHTGRAY; below, LIGHTBLUE is 9 and 9 & 7 = 1, BLUE. The blink
    // bit in the foreground is kept.
    box(1, WHITE, BLINK + YELLOW, 1, 1, 1, 3, 3);  // a background keeps its low three bits
    EXPECT_EQ(
        attrs(1, 1, 4, 3, {{'f', attribute_of(BLINK + YELLOW, LIGHTGRAY)}, {'.', grey_on_black}}),
        lines({"fff.", "fff.", "fff."}));
    EXPECT_EQ(info().attribute, callers);
    box(1, LIGHTBLUE, GREEN, 1, 1, 1, 3, 3);
    EXPECT_EQ(attrs(1, 1, 3, 1, {{'g', attribute_of(GREEN, BLUE)}}), "ggg");
    EXPECT_EQ(info().attribute, callers);
}

struct shape_case {
    const char* name;
    int16_t x, y, x2, y2;
    const char* rows[4];  // columns 1 to 5 of rows 1 to 4
};

void PrintTo(const shape_case& c, std::ostream* os) { *os << c.name; }

class box_shapes : public box_test, public ::testing::WithParamInterface<shape_case> {};

// Where pieces share a cell the later one shows, which fixes the order: right corners over left
// ones, bottom over top, bottom-right last. A single cell thus ends as ╝. Reversed edges are not
// swapped: with left 4 and right 2 the corners change sides and the horizontal runs are empty.
TEST_P(box_shapes, DrawEdgesThenCorners) {
    const shape_case& c = GetParam();
    box(1, BLUE, YELLOW, 0, c.x, c.y, c.x2, c.y2);
    EXPECT_EQ(text(1, 1, 5, 4), lines({c.rows[0], c.rows[1], c.rows[2], c.rows[3]})) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    degenerate, box_shapes,
    ::testing::Values(
        shape_case{"two columns", 2, 1, 3, 3, {" ╔╗  ", " ║║  ", " ╚╝  ", "     "}},
        shape_case{"two rows", 1, 2, 4, 3, {"     ", "╔══╗ ", "╚══╝ ", "     "}},
        shape_case{"one column", 2, 1, 2, 4, {" ╗   ", " ║   ", " ║   ", " ╝   "}},
        shape_case{"one row", 1, 2, 4, 2, {"     ", "╚══╝ ", "     ", "     "}},
        shape_case{"one cell", 3, 3, 3, 3, {"     ", "     ", "  ╝  ", "     "}},
        shape_case{"left right of right", 4, 1, 2, 4, {" ╗ ╔ ", " ║ ║ ", " ║ ║ ", " ╝ ╚ "}},
        shape_case{"top below bottom", 1, 4, 4, 1, {"╚══╝ ", "     ", "     ", "╔══╗ "}}),
    [](const ::testing::TestParamInfo<shape_case>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameter name, and names
        // must be unique within the suite.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// The refused call leaves the window at (5, 5) to (20, 10), and the clear then blanks those 16 by
// 6 cells. Style 0 keeps a frame from hiding the result.
TEST_F(box_test, ARefusedWindowBlanksTheWholeCurrentWindowInstead) {
    dotted(1, 25);
    window(5, 5, 20, 10);
    box(0, BLUE, YELLOW, 1, 10, 3, 5, 6);  // left right of right: window refused
    EXPECT_EQ(text(4, 4, 18, 8), lines({
                                     "..................",
                                     ".                .",
                                     ".                .",
                                     ".                .",
                                     ".                .",
                                     ".                .",
                                     ".                .",
                                     "..................",
                                 }));
    expect_whole_screen_window();
}

TEST_F(box_test, APositionOutsideTheWindowWritesWhereTheLastOutputLeftTheCursor) {
    window(1, 1, 10, 5);
    // The top and bottom edges are written in pairs, column by column. After (10, 4) the cursor
    // wraps to (1, 5), so both pieces for column 11 land on row 5. The right side and corners for
    // column 12 follow their left partners into column 9.
    box(2, BLACK, LIGHTGRAY, 0, 8, 2, 12, 4);            // columns 11 and 12 lie outside the window
    EXPECT_EQ(text(1, 1, 12, 5), lines({"            ",  //
                                        "       ┌┐─  ",  //
                                        "       ││   ",  //
                                        "       └┘─  ",  //
                                        "──          "}));
}

TEST_F(box_test, ACornerInTheLastCellScrollsTheScreen) {
    paint(1, 1, "top row", grey_on_black);
    // Writing at (80, 25) scrolls the screen up one row, so a frame drawn on rows 22 to 25 ends on
    // 21 to 24. It stays in one piece because that corner is drawn last; anything drawn after it
    // would sit a row too low.
    box(2, BLACK, LIGHTGRAY, 0, 75, 22, 80, 25);
    EXPECT_EQ(text(75, 20, 6, 6), lines({
                                      "      ",
                                      "┌────┐",
                                      "│    │",
                                      "│    │",
                                      "└────┘",
                                      "      ",
                                  }));
    EXPECT_EQ(text(1, 1, 7), "       ") << "the top row scrolled away";
    EXPECT_EQ(cursor(), std::make_pair(1, 1));
}

}  // namespace
