// The step of a frame: the notice while the screen does not fit, the screen when it does; the
// screen's extent in use, and the rows and the cursor's place a step leaves.
#include "console/live/frame_plan.h"

#include <algorithm>
#include <cstdio>

namespace console {
namespace {

bool blank(cell c) { return (c.ch == ' ' || c.ch == 0x00 || c.ch == 0xFF) && (c.attr & 0x70) == 0; }

// Breaks text into lines of at most width characters at blanks.
std::string wrap_words(std::string_view text, int width, int& lines) {
    std::string out;
    int column = 0;
    lines = 1;
    while (!text.empty()) {
        const std::size_t space = text.find(' ');
        std::string_view word = text.substr(0, space);
        text = space == std::string_view::npos ? std::string_view{} : text.substr(space + 1);
        while (!word.empty()) {
            const int room = width - column - (column > 0 ? 1 : 0);
            if (static_cast<int>(word.size()) > room && column > 0) {
                out += '\n';
                ++lines;
                column = 0;
                continue;
            }
            if (column > 0) {
                out += ' ';
                ++column;
            }
            const std::size_t take = std::min<std::size_t>(word.size(), width - column);
            out.append(word.substr(0, take));
            column += static_cast<int>(take);
            word.remove_prefix(take);
        }
    }
    return out;
}

// How much of the screen is in use: the cells up to the last column and row holding a visible
// glyph or a coloured background, or the cursor.
extent used_extent(const screen_state& s) {
    extent e{s.curx, s.cury};
    for (int row = 0; row < screen_rows; ++row)
        for (int col = 0; col < screen_cols; ++col)
            if (!blank(s.cells[row][col])) {
                if (col + 1 > e.cols) e.cols = col + 1;
                if (row + 1 > e.rows) e.rows = row + 1;
            }
    return e;
}

// The notice asking for a window of at least need, the screen's extent in use now, in place of
// one of cols x rows, broken into lines of at most cols characters by line feeds; lines gives
// their number. what names the window.
std::string size_notice(std::string_view what, extent need, int cols, int rows, int& lines) {
    // It asks for what is in use now (the blank rows below it need no room): 80x24 for the
    // screens with a blank last row, which an 80x24 window shows whole.
    char text[160];
    std::snprintf(text, sizeof text,
                  "This program needs a %.*s of at least %dx%d; this one is %dx%d. Please "
                  "enlarge it.",
                  static_cast<int>(what.size()), what.data(), need.cols, need.rows, cols, rows);
    return wrap_words(text, cols > 0 ? cols : 1, lines);
}

}  // namespace

frame_plan::step frame_plan::next(const screen_state& s, int cols, int rows, bool last) {
    need_ = used_extent(s);
    if (!last && (need_.cols > cols || need_.rows > rows)) {
        if (notice_.cols == need_.cols && notice_.rows == need_.rows && notice_cols_ == cols &&
            notice_rows_ == rows)
            return step::notice_stands;
        notice_ = need_;
        notice_cols_ = cols_ = cols;
        notice_rows_ = rows_ = rows;
        int lines = 0;
        notice_text_ = size_notice(window_, need_, cols, rows, lines);
        drawn_rows_ = lines < rows ? lines : rows;
        sent_ = false;  // the screen comes back whole
        return step::notice;
    }
    notice_ = {0, 0};
    cols_ = cols;
    rows_ = rows;
    drawn_rows_ = need_.rows < rows ? need_.rows : rows;
    full_ = !sent_;
    sent_ = true;
    return step::cells;
}

frame_plan::resting_place frame_plan::rest() const {
    if (rows_ == 0) return {-1, false};
    if (drawn_rows_ < rows_) return {drawn_rows_, false};
    return {rows_ - 1, true};
}

}  // namespace console
