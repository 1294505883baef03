// The frame for a console of cells: glyphs and attributes, only the changed spans, nothing
// outside a console smaller than the screen, and the size notice with the same screen after it.
#include "console/windows/cell_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/cp437.h"

namespace {

using console::cell_frame;
using console::console_cell;
using console::row_span;
using console::screen_state;

// A screen like the program's: a framed panel in the colours of the query screen, to row 24.
screen_state panel_screen() {
    screen_state s = console::startup_screen();
    for (int col = 0; col < console::screen_cols; ++col) {
        s.cells[7][col] = {0xCD, 0x1E};
        s.cells[23][col] = {0xCD, 0x1E};
    }
    s.cells[7][0] = {0xC9, 0x1E};
    s.cells[7][79] = {0xBB, 0x1E};
    s.curx = 14;
    s.cury = 9;
    return s;
}

struct span_list {
    std::vector<row_span> spans;
    bool operator==(const span_list& o) const {
        if (spans.size() != o.spans.size()) return false;
        for (std::size_t i = 0; i < spans.size(); ++i)
            if (spans[i].row != o.spans[i].row || spans[i].first != o.spans[i].first ||
                spans[i].last != o.spans[i].last)
                return false;
        return true;
    }
};

void PrintTo(const span_list& l, std::ostream* os) {
    for (const row_span& s : l.spans)
        *os << "{" << s.row << ": " << s.first << ".." << s.last << "} ";
}

span_list spans_of(const cell_frame& f) {
    span_list l;
    for (int i = 0; i < f.span_count(); ++i) l.spans.push_back(f.spans()[i]);
    return l;
}

// The glyphs of the frame's row r, columns 0 to width - 1, as UTF-8 of code page 437 glyphs.
std::string frame_text(const cell_frame& f, int r, int width) {
    std::string bytes;
    for (int col = 0; col < width; ++col) {
        const int b = console::cp437_byte(f.row(r)[col].glyph);
        bytes.push_back(static_cast<char>(b < 0 ? '?' : b));
    }
    return console::cp437_to_utf8(bytes);
}

struct cell_case {
    unsigned char ch, attr;
    char16_t glyph;
    std::uint16_t console_attr;
};

// Every byte is a glyph, control bytes too: none reaches the console as a control.
TEST(cell_frame, CellsAreGlyphsWithTheirColoursAndBlinkShownSteady) {
    const cell_case cases[] = {
        {0xC9, 0x1E, u'╔', 0x1E}, {0x00, 0x07, u' ', 0x07},      {0x07, 0x07, u'•', 0x07},
        {0x0A, 0x70, u'◙', 0x70}, {0x0D, 0x07, u'♪', 0x07},      {0x1B, 0x4F, u'←', 0x4F},
        {0x82, 0x07, u'é', 0x07}, {0xFF, 0x07, u'\u00A0', 0x07}, {'A', 0x9F, u'A', 0x1F},
        {0xDB, 0xF4, u'█', 0x74}, {0x20, 0x80, u' ', 0x00},
    };
    for (const cell_case& c : cases) {
        const console_cell got = console::console_cell_of({c.ch, c.attr});
        EXPECT_EQ(got.glyph, c.glyph) << "byte " << int{c.ch};
        EXPECT_EQ(got.attr, c.console_attr) << "attribute " << int{c.attr};
    }
}

TEST(cell_frame, FirstFrameBlanksAndSendsEveryCellThenOnlyWhatChanged) {
    cell_frame f("console window");
    screen_state s = panel_screen();
    EXPECT_TRUE(f.render(s, 80, 25));
    ASSERT_EQ(f.span_count(), 25);
    for (int r = 0; r < 25; ++r) {
        EXPECT_EQ(f.spans()[r].row, r);
        EXPECT_EQ(f.spans()[r].first, 0);
        EXPECT_EQ(f.spans()[r].last, 79);
    }
    EXPECT_EQ(frame_text(f, 7, 3), "╔══");
    EXPECT_EQ(f.row(7)[0].attr, 0x1E);

    EXPECT_FALSE(f.render(s, 80, 25));
    EXPECT_EQ(spans_of(f), span_list{});

    s.cells[4][9] = {'x', 0x07};
    s.cells[4][69] = {' ', 0x17};  // same glyph, other colour
    s.cells[19][0] = {'y', 0x07};
    s.cells[22][5] = {' ', 0x07};  // written, but as it was
    EXPECT_FALSE(f.render(s, 80, 25));
    EXPECT_EQ(spans_of(f), (span_list{{{4, 9, 69}, {19, 0, 0}}}));
    EXPECT_EQ(f.row(4)[69].attr, 0x17);
}

// A console larger than the screen gets the screen at its top-left; one smaller, whose size
// still holds what is in use, never a cell outside it.
TEST(cell_frame, SpansStayInsideTheConsole) {
    struct size_case {
        int cols, rows, last_col, rows_sent;
    };
    const size_case cases[] = {{120, 50, 79, 25}, {80, 25, 79, 25}, {40, 12, 39, 12}, {1, 1, 0, 1}};
    screen_state s = console::startup_screen();
    s.cells[0][0] = {'A', 0x07};
    for (const size_case& c : cases) {
        cell_frame f("console window");
        EXPECT_TRUE(f.render(s, c.cols, c.rows)) << c.cols << "x" << c.rows;
        EXPECT_FALSE(f.plan().showing_notice());
        ASSERT_EQ(f.span_count(), c.rows_sent) << c.cols << "x" << c.rows;
        for (int i = 0; i < f.span_count(); ++i) {
            EXPECT_LT(f.spans()[i].row, c.rows);
            EXPECT_EQ(f.spans()[i].last, c.last_col);
        }
    }
}

TEST(cell_frame, TooSmallShowsTheNoticeOnceAndThenTheSameScreenWhole) {
    cell_frame f("console window");
    const screen_state s = panel_screen();
    ASSERT_TRUE(f.render(s, 80, 25));

    EXPECT_TRUE(f.render(s, 60, 20));
    EXPECT_TRUE(f.plan().showing_notice());
    // What the screen uses now: row 25 is blank.
    EXPECT_EQ(spans_of(f), (span_list{{{0, 0, 58}, {1, 0, 31}}}));
    EXPECT_EQ(frame_text(f, 0, 60), "This program needs a console window of at least 80x24; this ");
    EXPECT_EQ(frame_text(f, 1, 32), "one is 60x20. Please enlarge it.");
    EXPECT_EQ(f.row(0)[0].attr, console::startup_attribute);
    EXPECT_EQ(f.plan().drawn_rows(), 2);

    EXPECT_FALSE(f.render(s, 60, 20));  // unchanged: not written again
    EXPECT_EQ(f.span_count(), 0);
    EXPECT_TRUE(f.render(s, 20, 20));  // another size: another notice
    EXPECT_EQ(frame_text(f, 0, 20), "This program needs a");

    EXPECT_TRUE(f.render(s, 80, 25));
    EXPECT_FALSE(f.plan().showing_notice());
    EXPECT_EQ(f.span_count(), 25);
    for (int r = 0; r < 25; ++r)
        for (int col = 0; col < 80; ++col) {
            const console_cell c = console::console_cell_of(s.cells[r][col]);
            ASSERT_EQ(f.row(r)[col].glyph, c.glyph) << "row " << r << " column " << col;
            ASSERT_EQ(f.row(r)[col].attr, c.attr) << "row " << r << " column " << col;
        }
    EXPECT_EQ(f.plan().drawn_rows(), 24);
}

// The cursor counts as in use, so a console it lies outside gets the notice.
TEST(cell_frame, CursorOutsideTheConsoleAsksForMore) {
    cell_frame f("console window");
    screen_state s = console::startup_screen();
    s.curx = 30;
    s.cury = 10;
    f.render(s, 29, 25);
    EXPECT_TRUE(f.plan().showing_notice());
    f.render(s, 30, 10);
    EXPECT_FALSE(f.plan().showing_notice());
}

// The last frame of a session stays in the console: as much as fits, no notice.
TEST(cell_frame, LastFrameShowsWhatFits) {
    cell_frame f("console window");
    const screen_state s = panel_screen();
    EXPECT_TRUE(f.render(s, 60, 20, true));
    EXPECT_FALSE(f.plan().showing_notice());
    ASSERT_EQ(f.span_count(), 20);
    EXPECT_EQ(f.spans()[7].last, 59);
    EXPECT_EQ(frame_text(f, 7, 2), "╔═");
    EXPECT_EQ(f.plan().drawn_rows(), 20);
}

}  // namespace
