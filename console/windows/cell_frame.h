// The frame a console of cells is sent (the Windows console): each screen cell as its code page
// 437 glyph in UTF-16 and an attribute the console shows alike, and only the row spans that
// changed since the last frame, never a cell outside the console's size.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/live/frame_plan.h"
#include "console/screen.h"

namespace console {

// A cell as the console takes it.
struct console_cell {
    char16_t glyph;
    std::uint16_t attr;
};

// The console's attribute for a screen attribute. Colours keep their bits; bit 7, blink, is
// dropped and the cell shown steady, because the console reads that bit as a light background.
constexpr std::uint16_t console_attribute(unsigned char attr) { return attr & 0x7F; }
console_cell console_cell_of(cell c);

// Columns first to last (inclusive, 0-based) of a row that are to be sent.
struct row_span {
    int row, first, last;
};

class cell_frame {
public:
    explicit cell_frame(std::string_view window_name) : plan_(window_name) {}

    // Brings the frame from the last one to s for a console of cols x rows by the frame's plan,
    // so that spans() lists what to send: the changed cells, or the notice asking for a larger
    // console. Returns true when the console is to be blanked before the spans are sent.
    bool render(const screen_state& s, int cols, int rows, bool last = false);
    // Forgets the last frame, so the next render blanks the console and sends every cell.
    void invalidate() { plan_.invalidate(); }

    const row_span* spans() const { return spans_; }
    int span_count() const { return span_count_; }
    const console_cell* row(int r) const { return cells_[r]; }
    // The plan the frame follows, which has the rows drawn and where the cursor stands.
    const frame_plan& plan() const { return plan_; }

private:
    void add_cell(int row, int col);
    void show_notice();

    frame_plan plan_;
    console_cell cells_[screen_rows][screen_cols] = {};
    row_span spans_[screen_rows] = {};
    int span_count_ = 0;
};

}  // namespace console
