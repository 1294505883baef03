// The cell frame: glyphs and attributes for a console of cells, the changed spans, the notice.
#include "cell_frame.h"

#include <string>

#include "cp437.h"

namespace console {
namespace {

static_assert(U'\u25A0' <= 0xFFFF, "every glyph of code page 437 is one UTF-16 unit");

constexpr console_cell blank_cell{u' ', startup_attribute};

int smaller(int a, int b) { return a < b ? a : b; }

}  // namespace

// The cast to one UTF-16 unit loses nothing, as the glyph table holds no code point above U+FFFF.
console_cell console_cell_of(cell c) {
    return console_cell{static_cast<char16_t>(cp437_glyph(c.ch)), console_attribute(c.attr)};
}

// Both columns are inclusive. render zeroes the count first, and each frame then adds at most one
// span a row.
void cell_frame::add_span(int row, int first, int last) {
    spans_[span_count_++] = {row, first, last};
}

// Returns true when the notice was written or every shown cell was taken as changed, false when
// the spans hold only differences, possibly none. With last set, a screen that is too large is cut
// to the window instead of giving way to the notice.
bool cell_frame::render(const screen_state& s, int cols, int rows, bool last) {
    span_count_ = 0;
    const extent need = used_extent(s);
    if (!last && (need.cols > cols || need.rows > rows)) {
        // The same notice at the same window size already stands, so the frame ends with no spans.
        if (notice_.cols == need.cols && notice_.rows == need.rows && notice_cols_ == cols &&
            notice_rows_ == rows)
            return false;
        show_notice(need, cols, rows);
        return true;
    }
    // A zero extent marks that no notice stands, so the next misfit writes it again even at an
    // unchanged size.
    notice_ = {0, 0};
    // Read before valid_ is set: after a notice cells_ holds its text, so comparing against it
    // would miss cells.
    const bool full = !valid_;
    valid_ = true;
    const int shown_rows = smaller(rows, screen_rows);
    const int shown_cols = smaller(cols, screen_cols);
    for (int row = 0; row < shown_rows; ++row) {
        // One span covers a row's first to last change, unchanged cells between included: changes
        // at columns 3 and 10 give 3 to 10.
        int first = -1, final = -1;
        for (int col = 0; col < shown_cols; ++col) {
            const console_cell c = console_cell_of(s.cells[row][col]);
            console_cell& was = cells_[row][col];
            if (!full && c.glyph == was.glyph && c.attr == was.attr) continue;
            was = c;
            if (first < 0) first = col;
            final = col;
        }
        if (first >= 0) add_span(row, first, final);
    }
    drawn_rows_ = smaller(need.rows, rows);
    return full;
}

// Writes the notice into the frame's cells from the top-left, a line a row.
void cell_frame::show_notice(extent need, int cols, int rows) {
    notice_ = need;
    notice_cols_ = cols;
    notice_rows_ = rows;
    valid_ = false;  // the screen comes back whole
    for (auto& row : cells_)
        for (console_cell& c : row) c = blank_cell;  // as the console is blanked
    int lines = 0;
    const std::string text = size_notice(window_name_, cols, rows, lines);
    std::size_t start = 0;
    for (int row = 0; row < smaller(lines, smaller(rows, screen_rows)); ++row) {
        const std::size_t end = text.find('\n', start);
        const std::size_t size = (end == std::string::npos ? text.size() : end) - start;
        const int width = smaller(static_cast<int>(size), smaller(cols, screen_cols));
        for (int col = 0; col < width; ++col)
            cells_[row][col] =
                console_cell{static_cast<char16_t>(text[start + col]), startup_attribute};
        // An empty line gets no span, since its last column would be -1.
        if (width > 0) add_span(row, 0, width - 1);
        start = end + 1;
        drawn_rows_ = row + 1;
    }
}

}  // namespace console
