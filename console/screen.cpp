// The screen model: the one screen, and every change made to its cells, cursor, window and
// attribute.
#include "console/screen.h"

#include <cstring>
#include <mutex>

namespace console {
namespace {

// Constant-initialised, so the screen is in its start-up state before any code runs.
constinit screen_state the_screen = startup_screen();

// Taken by every change and by copy_screen; the watcher is told under it.
std::mutex screen_lock;
screen_watcher* watcher = nullptr;
bool changed_since_copy = false;

// Holds the lock for a change of what the screen shows, and tells the watcher of the first one
// since the last copy.
class change {
public:
    change() : hold_(screen_lock) {
        if (changed_since_copy) return;
        changed_since_copy = true;
        if (watcher) watcher->changed();
    }

private:
    std::lock_guard<std::mutex> hold_;
};

bool rect_on_screen(int left, int top, int right, int bottom) {
    return 1 <= left && left <= right && right <= screen_cols && 1 <= top && top <= bottom &&
           bottom <= screen_rows;
}

void blank_row(int row, int left, int right) {
    for (int col = left; col <= right; ++col)
        the_screen.cells[row - 1][col - 1] = cell{' ', the_screen.attr};
}

// Moves the window's rows up by one and blanks its bottom row.
void scroll_window_up() {
    screen_state& s = the_screen;
    const int width = s.right - s.left + 1;
    for (int row = s.top; row < s.bottom; ++row)
        std::memmove(&s.cells[row - 1][s.left - 1], &s.cells[row][s.left - 1],
                     sizeof(cell) * static_cast<std::size_t>(width));
    blank_row(s.bottom, s.left, s.right);
}

void row_down() {
    screen_state& s = the_screen;
    if (s.cury < s.bottom) {
        ++s.cury;
    } else {
        scroll_window_up();
    }
}

}  // namespace

const screen_state& screen() { return the_screen; }

cell cell_at(int col, int row) { return the_screen.cells[row - 1][col - 1]; }

void reset_screen() {
    const change c;
    the_screen = startup_screen();
}

void watch_screen(screen_watcher* w) {
    const std::lock_guard<std::mutex> hold(screen_lock);
    watcher = w;
}

void copy_screen(screen_state& out) {
    const std::lock_guard<std::mutex> hold(screen_lock);
    out = the_screen;
    changed_since_copy = false;
    if (watcher) watcher->copied();
}

void draw_byte(unsigned char c) {
    const change changing;
    screen_state& s = the_screen;
    s.cells[s.cury - 1][s.curx - 1] = cell{c, s.attr};
    if (s.curx < s.right) {
        ++s.curx;
        return;
    }
    s.curx = s.left;
    row_down();
}

void next_row() {
    const change c;
    row_down();
}

void cursor_to_left_column() {
    const change c;
    the_screen.curx = the_screen.left;
}

void cursor_back() {
    const change c;
    if (the_screen.curx > the_screen.left) --the_screen.curx;
}

void clear_window() {
    const change c;
    screen_state& s = the_screen;
    for (int row = s.top; row <= s.bottom; ++row) blank_row(row, s.left, s.right);
    s.curx = s.left;
    s.cury = s.top;
}

bool set_window(int left, int top, int right, int bottom) {
    if (!rect_on_screen(left, top, right, bottom)) return false;
    const change c;
    screen_state& s = the_screen;
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    s.curx = left;
    s.cury = top;
    return true;
}

bool move_cursor(int x, int y) {
    screen_state& s = the_screen;
    if (x < 1 || y < 1 || x > s.right - s.left + 1 || y > s.bottom - s.top + 1) return false;
    const change c;
    s.curx = s.left + x - 1;
    s.cury = s.top + y - 1;
    return true;
}

// Not a change of what the screen shows, but of what a copy holds.
void set_attribute(unsigned char attr) {
    const std::lock_guard<std::mutex> hold(screen_lock);
    the_screen.attr = attr;
}

bool copy_from_screen(int left, int top, int right, int bottom, unsigned char* out) {
    if (!rect_on_screen(left, top, right, bottom)) return false;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            const cell c = the_screen.cells[row - 1][col - 1];
            *out++ = c.ch;
            *out++ = c.attr;
        }
    return true;
}

bool copy_to_screen(int left, int top, int right, int bottom, const unsigned char* in) {
    if (!rect_on_screen(left, top, right, bottom)) return false;
    const change c;
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            the_screen.cells[row - 1][col - 1] = cell{in[0], in[1]};
            in += 2;
        }
    return true;
}

}  // namespace console
