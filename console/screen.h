// The in-memory 80x25 screen: the one truth of what is on the screen. Its cells, cursor, window
// and attribute, and what changes them; it knows nothing of what shows it.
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

// The screen as it starts: blank cells in the start-up attribute, the window the whole screen,
// the cursor at (1, 1), and the current attribute that of the cell under the cursor with the
// blink bit cleared.
constexpr screen_state startup_screen() {
    screen_state s{};
    for (auto& row : s.cells)
        for (auto& c : row) c = cell{' ', startup_attribute};
    s.left = s.top = 1;
    s.right = screen_cols;
    s.bottom = screen_rows;
    s.curx = s.cury = 1;
    s.attr = static_cast<unsigned char>(s.cells[0][0].attr & 0x7F);
    s.normattr = s.attr;
    return s;
}

// The current screen, for the program's thread, backends and tests to read. The screen is changed
// on the program's thread alone; another thread reads it only through copy_screen.
const screen_state& screen();
// The cell at (column, row), both 1-based.
cell cell_at(int col, int row);
// Puts the screen back in its start-up state (startup_screen).
void reset_screen();

// Draws c as its glyph in the cell under the cursor, in the current attribute, and moves on as
// any written byte does: wrapping at the window's right column and scrolling the window up below
// its bottom row. BEL, BS, LF and CR are glyphs here like every other byte.
void draw_byte(unsigned char c);
// The cursor one row down in its column; below the window's bottom row the window scrolls up by
// one row instead, its new bottom row blank in the current attribute.
void next_row();
// The cursor to the window's left column, or one column left while it is not there.
void cursor_to_left_column();
void cursor_back();

// Blanks the window in the current attribute and puts the cursor at its top-left.
void clear_window();
// Sets the window in absolute coordinates with the cursor at its top-left; false, with nothing
// changed, unless it fits the screen.
bool set_window(int left, int top, int right, int bottom);
// Moves the cursor to (x, y) of the window; false, with nothing changed, outside the window.
bool move_cursor(int x, int y);
void set_attribute(unsigned char attr);

// Told of the screen's changes by whoever shows it from another thread, on the changing thread with
// the screen's lock held (so it must not change or copy the screen itself).
class screen_watcher {
public:
    // The first change since the last copy_screen.
    virtual void changed() = 0;
    // The screen was copied out by copy_screen; the next change is a first one again.
    virtual void copied() = 0;

protected:
    ~screen_watcher() = default;
};
// Sets the watcher (nullptr: none). Not to be called while the screen changes on another thread.
void watch_screen(screen_watcher* w);
// Copies the screen into out under the lock every change takes, so that out never holds a change
// half made, whatever thread copies it.
void copy_screen(screen_state& out);

// Copy an inclusive absolute rectangle, two bytes a cell (character, attribute), from the screen
// into out or from in onto the screen; false, without copying, when it is off the screen.
bool copy_from_screen(int left, int top, int right, int bottom, unsigned char* out);
bool copy_to_screen(int left, int top, int right, int bottom, const unsigned char* in);

}  // namespace console
