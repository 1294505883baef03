// What a live console is sent for a frame, whatever it takes it as: while what is in use does not
// fit its window, the notice asking for a larger one, once for each size; otherwise the cells
// that changed since the frame before, every cell after a notice or a reset. The terminal's
// renderer and the Windows console's cell frame each follow this plan in their own terms.
#pragma once

#include <string>
#include <string_view>

#include "console/live/screen_fit.h"
#include "console/screen.h"

namespace console {

class frame_plan {
public:
    enum class step {
        notice_stands,  // the notice for this size is shown already: nothing to send
        notice,         // the notice is to be shown
        cells,          // the screen is to be shown: cells(), after clearing when full()
    };

    // The step of the frame for s in a window of cols x rows. The last frame of a session shows
    // as much as fits instead of the notice, as it is left standing.
    step next(const screen_state& s, int cols, int rows, bool last);
    // Forgets what was sent, so the next frame of cells is full, or the notice is sent again.
    void invalidate() {
        sent_ = false;
        notice_cols_ = notice_rows_ = 0;
    }

    // Of the last step: how much of the screen is in use, and, on a cells step, whether the
    // window is to be cleared and every cell sent.
    extent need() const { return need_; }
    bool full() const { return full_; }
    bool showing_notice() const { return notice_.cols != 0; }

    // On a cells step, calls send(row, col) (0-based) for each cell inside the window, row by row
    // from the left, unless same(row, col) says it is as it was last sent; every cell when full.
    template <class Same, class Send>
    void cells(int cols, int rows, Same same, Send send) const {
        const int shown_rows = rows < screen_rows ? rows : screen_rows;
        const int shown_cols = cols < screen_cols ? cols : screen_cols;
        for (int row = 0; row < shown_rows; ++row)
            for (int col = 0; col < shown_cols; ++col)
                if (full_ || !same(row, col)) send(row, col);
    }

private:
    extent need_ = {0, 0};
    extent notice_ = {0, 0};  // what was in use when the notice standing was sent; 0 for none
    int notice_cols_ = 0, notice_rows_ = 0;
    bool sent_ = false;  // a frame of cells was sent since the last notice or reset
    bool full_ = false;
};

// Calls line(row, text) for the rows of the notice of size_notice(what, need, cols, rows) that a
// window of rows rows holds, from the top, and returns the number of lines of the whole notice.
template <class Line>
int notice_lines(std::string_view what, extent need, int cols, int rows, Line line) {
    int lines = 0;
    const std::string text = size_notice(what, need, cols, rows, lines);
    std::string_view rest = text;
    for (int row = 0; row < rows; ++row) {
        const std::size_t end = rest.find('\n');
        line(row, rest.substr(0, end));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return lines;
}

}  // namespace console
