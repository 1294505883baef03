// The screen's extent in use and the notice for a window too small to show it.
#include "console/live/screen_fit.h"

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

}  // namespace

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

}  // namespace console
