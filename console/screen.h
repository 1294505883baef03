// The in-memory 80x25 screen: the one truth of what is on the screen.
// Backends only show it; tests read it cell by cell.
#pragma once

#include <cstdint>

namespace console {

inline constexpr int screen_cols = 80;
inline constexpr int screen_rows = 25;
inline constexpr unsigned char startup_attribute = 0x07;

struct cell {
    unsigned char ch;
    unsigned char attr;
};

// Window and cursor are absolute and 1-based; the cursor always lies inside the window.
struct screen_state {
    cell cells[screen_rows][screen_cols];
    int left, top, right, bottom;
    int curx, cury;
    unsigned char attr;
    unsigned char normattr;
};

// The current screen, for backends and tests to read.
const screen_state& screen();
// The cell at (column, row), both 1-based.
cell cell_at(int col, int row);
// Puts the screen back in its start-up state: blank cells in the start-up attribute, the
// window the whole screen, the cursor at (1, 1).
void reset_screen();

}  // namespace console
