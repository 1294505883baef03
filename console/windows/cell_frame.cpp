// The cell frame: glyphs and attributes for a console of cells, the changed spans, the notice.
#include "console/windows/cell_frame.h"

#include "console/cp437.h"

namespace console {
namespace {

static_assert(U'\u25A0' <= 0xFFFF, "every glyph of code page 437 is one UTF-16 unit");

constexpr console_cell blank_cell{u' ', startup_attribute};

int smaller(int a, int b) { return a < b ? a : b; }

}  // namespace

console_cell console_cell_of(cell c) {
    return console_cell{static_cast<char16_t>(cp437_glyph(c.ch)), console_attribute(c.attr)};
}

// Widens the span of the row to the column, or starts the row's span there; rows come in order,
// each from the left.
void cell_frame::add_cell(int row, int col) {
    if (span_count_ > 0 && spans_[span_count_ - 1].row == row) {
        spans_[span_count_ - 1].last = col;
        return;
    }
    spans_[span_count_++] = {row, col, col};
}

bool cell_frame::render(const screen_state& s, int cols, int rows, bool last) {
    span_count_ = 0;
    switch (plan_.next(s, cols, rows, last)) {
        case frame_plan::step::notice_stands:
            return false;
        case frame_plan::step::notice:
            show_notice();
            return true;
        case frame_plan::step::cells:
            break;
    }
    plan_.cells(
        [&](int row, int col) {
            const console_cell c = console_cell_of(s.cells[row][col]);
            const console_cell was = cells_[row][col];
            return c.glyph == was.glyph && c.attr == was.attr;
        },
        [&](int row, int col) {
            cells_[row][col] = console_cell_of(s.cells[row][col]);
            add_cell(row, col);
        });
    return plan_.full();
}

// Writes the notice into the frame's cells from the top-left, a line a row.
void cell_frame::show_notice() {
    for (auto& row : cells_)
        for (console_cell& c : row) c = blank_cell;  // as the console is blanked
    plan_.notice_lines([&](int row, std::string_view text) {
        if (row >= screen_rows) return;  // the frame has the screen's rows; a longer notice is cut
        const int width = smaller(static_cast<int>(text.size()), screen_cols);
        for (int col = 0; col < width; ++col) {
            cells_[row][col] = console_cell{static_cast<char16_t>(text[col]), startup_attribute};
            add_cell(row, col);
        }
    });
}

}  // namespace console
