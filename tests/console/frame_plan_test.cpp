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
    frame_plan plan;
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
    frame_plan plan;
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
    frame_plan plan;
    const console::screen_state s = screen_using(1, 1);
    std::vector<std::pair<int, int>> sent;
    const auto record = [&](int row, int col) { sent.emplace_back(row, col); };
    const auto same = [](int row, int col) { return !(row == 2 && (col == 5 || col == 90)); };

    plan.next(s, 100, 30, false);
    plan.cells(100, 30, same, record);
    EXPECT_EQ(sent.size(), std::size_t{console::screen_rows * console::screen_cols});
    EXPECT_EQ(sent.front(), std::make_pair(0, 0));
    EXPECT_EQ(sent.back(), std::make_pair(24, 79));

    sent.clear();
    plan.next(s, 100, 30, false);
    plan.cells(100, 30, same, record);
    EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{{2, 5}}));

    sent.clear();
    plan.next(s, 5, 30, false);
    plan.cells(5, 30, same, record);
    EXPECT_TRUE(sent.empty()) << "column 5 lies outside a window of 5 columns";
}

TEST(frame_plan, NoticeLinesAreTheRowsTheWindowHolds) {
    std::vector<std::string> rows;
    const auto keep = [&](int row, std::string_view text) {
        EXPECT_EQ(row, static_cast<int>(rows.size()));
        rows.emplace_back(text);
    };
    const console::extent need{80, 25};
    const int lines = console::notice_lines("terminal", need, 30, 3, keep);
    EXPECT_EQ(rows, (std::vector<std::string>{"This program needs a terminal",
                                              "of at least 80x25; this one is",
                                              "30x3. Please enlarge it."}));
    EXPECT_EQ(lines, 3);
    rows.clear();
    EXPECT_EQ(console::notice_lines("terminal", need, 30, 2, keep), 3);
    EXPECT_EQ(rows.size(), 2U) << "the window holds two of the three lines";
}

}  // namespace
