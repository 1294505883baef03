// What a live console is sent for a frame, whatever it takes it as: while what is in use does not
// fit its window, the notice asking for a larger one, once for each size; otherwise the cells
// that changed since the frame before, every cell after a notice or a reset. The plan also keeps
// the rule of what the frame leaves: the rows drawn, and where the cursor stands and rests. The
// terminal's renderer and the Windows console's cell frame each follow it in their own terms.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// How much of the screen is in use: the cells up to the last column and row holding a visible
// glyph or a coloured background, or the cursor.
struct extent {
    int cols, rows;
};

class frame_plan {
public:
    enum class step {
        notice_stands,  // the notice for this size is shown already: nothing to send
        notice,         // the notice is to be shown
        cells,          // the screen is to be shown: cells(), after clearing when full()
    };

    // window names the window in the notice ("terminal").
    explicit frame_plan(std::string_view window) : window_(window) {}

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
    void cells(Same same, Send send) const {
        const int shown_rows = rows_ < screen_rows ? rows_ : screen_rows;
        const int shown_cols = cols_ < screen_cols ? cols_ : screen_cols;
        for (int row = 0; row < shown_rows; ++row)
            for (int col = 0; col < shown_cols; ++col)
                if (full_ || !same(row, col)) send(row, col);
    }
    // On a notice step, calls line(row, text) for each line of the notice that the window holds,
    // from the top; no line is wider than the window.
    template <class Line>
    void notice_lines(Line line) const {
        std::string_view rest = notice_text_;
        for (int row = 0; row < drawn_rows_; ++row) {
            const std::size_t end = rest.find('\n');
            line(row, rest.substr(0, end));
            rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        }
    }

    // The rows of the window, from the top, that hold something after the last step: those in
    // use of the screen, or the notice's lines, as many as the window has.
    int drawn_rows() const { return drawn_rows_; }
    // Whether the screen's cursor lies inside the window, where a frame of cells shows it.
    bool shows_cursor(const screen_state& s) const { return s.curx <= cols_ && s.cury <= rows_; }
    // Where the cursor is left, in the left column, when the console is given back after the
    // last step: the row below what was drawn; or, when what was drawn fills the window, its last
    // row, and a new line then, so what was drawn moves up by one rather than be covered. row is
    // -1 before the first step.
    struct resting_place {
        int row;
        bool new_line;
    };
    resting_place rest() const;

private:
    std::string_view window_;
    int cols_ = 0, rows_ = 0;  // the window of the last step
    extent need_ = {0, 0};
    extent notice_ = {0, 0};  // what was in use when the notice standing was sent; 0 for none
    int notice_cols_ = 0, notice_rows_ = 0;
    std::string notice_text_;  // its lines, each ended by a line feed but the last
    int drawn_rows_ = 0;
    bool sent_ = false;  // a frame of cells was sent since the last notice or reset
    bool full_ = false;
};

}  // namespace console
