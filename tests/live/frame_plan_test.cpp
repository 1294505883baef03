// The present step both live backends take: the notice once for each size while the screen does
// not fit, the screen whole after it or a reset, then only the cells that changed.
#include "console/live/frame_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using console::frame_plan;
using step = console::frame_plan::step;

// The start-up screen with one glyph at (col, row), 1-based, so that it needs that much room.
console::screen_state screen_using(int col, int row) {
    console::screen_state s = console::startup_screen();
    s.cells[row - 1][col - 1] = {'x', 0x07};
    return s;
}

TEST(frame_plan, StepsFollowTheWindowsSize) {
    struct frame {
        int cols, rows;
        bool last;
        step expected;
        bool full;
    };
    // A screen in use up to (70, 20), shown in windows of these sizes in turn.
    const frame frames[] = {
        {80, 25, false, step::cells, true},           // the first frame is whole
        {80, 25, false, step::cells, false},          // then only what changed
        {70, 20, false, step::cells, false},          // exactly enough
        {60, 20, false, step::notice, false},         // too narrow
        {60, 20, false, step::notice_stands, false},  // the same notice stands
        {60, 10, false, step::notice, false},         // another size: the notice again
        {80, 25, false, step::cells, true},           // back: the screen whole
        {60, 10, true, step::cells, false},           // the last frame shows what fits
    };
    frame_plan plan{"terminal"};
    const console::screen_state s = screen_using(70, 20);
    int n = 0;
    for (const frame& f : frames) {
        SCOPED_TRACE("frame " + std::to_string(++n));
        EXPECT_EQ(plan.next(s, f.cols, f.rows, f.last), f.expected);
        EXPECT_EQ(plan.showing_notice(), f.expected != step::cells);
        if (f.expected == step::cells) {
            EXPECT_EQ(plan.full(), f.full);
        }
        EXPECT_EQ(plan.need().cols, 70);
        EXPECT_EQ(plan.need().rows, 20);
    }
}

TEST(frame_plan, InvalidateMakesTheNextFrameWhole) {
    frame_plan plan{"terminal"};
    const console::screen_state s = screen_using(1, 1);
    plan.next(s, 80, 25, false);
    plan.next(s, 80, 25, false);
    EXPECT_FALSE(plan.full());
    plan.invalidate();
    EXPECT_EQ(plan.next(s, 80, 25, false), step::cells);
    EXPECT_TRUE(plan.full());
}

// Which cells are handed on: those that are not as they were, inside the window only, row by
// row; all of them on a whole frame.
TEST(frame_plan, CellsAreTheChangedOnesInsideTheWindow) {
    frame_plan plan{"terminal"};
    const console::screen_state s = screen_using(1, 1);
    std::vector<std::pair<int, int>> sent;
    const auto record = [&](int row, int col) { sent.emplace_back(row, col); };
    const auto same = [](int row, int col) { return !(row == 2 && (col == 5 || col == 90)); };

    plan.next(s, 100, 30, false);
    plan.cells(same, record);
    EXPECT_EQ(sent.size(), std::size_t{console::screen_rows * console::screen_cols});
    EXPECT_EQ(sent.front(), std::make_pair(0, 0));
    EXPECT_EQ(sent.back(), std::make_pair(24, 79));

    sent.clear();
    plan.next(s, 100, 30, false);
    plan.cells(same, record);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 5}}));

    sent.clear();
    plan.next(s, 5, 30, false);
    plan.cells(same, record);
    EXPECT_TRUE(sent.empty()) << "column 5 lies outside a window of 5 columns";
}

// The notice's lines as the window takes them: no wider than it, as many as it has rows.
TEST(frame_plan, NoticeLinesAreTheRowsTheWindowHolds) {
    std::vector<std::string> rows;
    const auto keep = [&](int row, std::string_view text) {
        EXPECT_EQ(row, static_cast<int>(rows.size()));
        rows.emplace_back(text);
    };
    frame_plan plan{"terminal"};
    const console::screen_state s = screen_using(80, 25);
    ASSERT_EQ(plan.next(s, 30, 3, false), step::notice);
    plan.notice_lines(keep);
    EXPECT_EQ(rows, (std::vector<std::string>{"This program needs a terminal",
                                              "of at least 80x25; this one is",
                                              "30x3. Please enlarge it."}));
    rows.clear();
    ASSERT_EQ(plan.next(s, 30, 2, false), step::notice);
    plan.notice_lines(keep);
    EXPECT_EQ(rows, (std::vector<std::string>{"This program needs a terminal",
                                              "of at least 80x25; this one is"}))
        << "the window holds two of the three lines";
}

// What a step leaves: the rows drawn, and the cursor's resting place below them, or on the last
// row with a new line to follow once they fill the window.
TEST(frame_plan, RowsDrawnAndTheCursorsRestingPlaceFollowTheStep) {
    struct size_case {
        int cols, rows;
        bool last;
        step expected;
        int drawn, rest_row;
        bool new_line;
    };
    // A screen in use up to (80, 24): its last row blank.
    const size_case cases[] = {
        {80, 25, false, step::cells, 24, 24, false},   // a row to spare below the screen
        {80, 24, false, step::cells, 24, 23, true},    // the screen fills the window
        {100, 30, false, step::cells, 24, 24, false},  // a larger window
        {60, 20, false, step::notice, 2, 2, false},    // the notice's two lines
        {30, 3, false, step::notice, 3, 2, true},      // the notice's three lines fill it
        {30, 2, false, step::notice, 2, 1, true},      // the window holds two of them
        {60, 20, true, step::cells, 20, 19, true},     // the last frame, as much as fits
    };
    frame_plan plan{"terminal"};
    EXPECT_EQ(plan.rest().row, -1) << "no resting place before the first step";
    const console::screen_state s = screen_using(80, 24);
    for (const size_case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + "x" + std::to_string(c.rows));
        ASSERT_EQ(plan.next(s, c.cols, c.rows, c.last), c.expected);
        EXPECT_EQ(plan.drawn_rows(), c.drawn);
        EXPECT_EQ(plan.rest().row, c.rest_row);
        EXPECT_EQ(plan.rest().new_line, c.new_line);
    }
}

// The screen's cursor is shown where it lies inside the window, up to its last column and row.
TEST(frame_plan, TheCursorIsShownInsideTheWindowOnly) {
    struct cursor_case {
        int curx, cury;
        bool shown;
    };
    const cursor_case cases[] = {{1, 1, true}, {40, 20, true}, {41, 20, false}, {40, 21, false}};
    frame_plan plan{"terminal"};
    console::screen_state s = console::startup_screen();
    plan.next(s, 40, 20, true);
    for (const cursor_case& c : cases) {
        s.curx = c.curx;
        s.cury = c.cury;
        EXPECT_EQ(plan.shows_cursor(s), c.shown) << c.curx << "," << c.cury;
    }
}

}  // namespace
