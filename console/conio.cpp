// The console operations on the screen model, and the hand-off to the backend for keys,
// tones and waits.
#include "conio.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "backend.h"
#include "screen.h"

namespace console {
namespace {

// Blank cells in the start-up attribute, the window the whole screen, the cursor at (1, 1), and
// the current attribute that of the cell under the cursor with the blink bit cleared.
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

// Constant-initialised, so the screen is in its start-up state before any code runs.
constinit screen_state the_screen = startup_screen();

// A scan code delivered by the next getch, or -1.
int pending_scan = -1;

class no_backend final : public backend {
public:
    void present(const screen_state&) override {}
    key read_key() override {
        std::fputs("console: a key was read before a backend was chosen\n", stderr);
        std::abort();
    }
    void tone_on(int) override {}
    void tone_off() override {}
    void beep() override {}
    void wait(int) override {}
};

no_backend silent;
backend* active = &silent;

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

void next_row() {
    screen_state& s = the_screen;
    if (s.cury < s.bottom) {
        ++s.cury;
    } else {
        scroll_window_up();
    }
}

}  // namespace

void draw_byte(unsigned char c) {
    screen_state& s = the_screen;
    s.cells[s.cury - 1][s.curx - 1] = cell{c, s.attr};
    if (s.curx < s.right) {
        ++s.curx;
        return;
    }
    s.curx = s.left;
    next_row();
}

int format_bytes(void (*put)(unsigned char), const char* format, va_list args) {
    // Every line the application formats fits here; longer output is formatted once more in a
    // buffer of its exact size, so nothing is ever cut.
    char text[2048];
    va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    const char* bytes = text;
    std::string longer;
    if (n >= 0 && static_cast<std::size_t>(n) >= sizeof text) {
        longer.assign(static_cast<std::size_t>(n) + 1, '\0');
        std::vsnprintf(longer.data(), longer.size(), format, again);
        bytes = longer.data();
    }
    va_end(again);
    // A zero byte that a conversion produced is handed on like any other.
    for (int i = 0; i < n; ++i) put(static_cast<unsigned char>(bytes[i]));
    return n < 0 ? 0 : n;
}

const screen_state& screen() { return the_screen; }

cell cell_at(int col, int row) { return the_screen.cells[row - 1][col - 1]; }

void reset_screen() {
    the_screen = startup_screen();
    pending_scan = -1;
}

void use_backend(backend* b) {
    active = b ? b : &silent;
    pending_scan = -1;
}

backend& current_backend() { return *active; }

}  // namespace console

using console::the_screen;

void clrscr() {
    console::screen_state& s = the_screen;
    for (int row = s.top; row <= s.bottom; ++row) console::blank_row(row, s.left, s.right);
    s.curx = s.left;
    s.cury = s.top;
}

void window(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!console::rect_on_screen(left, top, right, bottom)) return;
    console::screen_state& s = the_screen;
    s.left = left;
    s.top = top;
    s.right = right;
    s.bottom = bottom;
    s.curx = left;
    s.cury = top;
}

void gotoxy(int16_t x, int16_t y) {
    console::screen_state& s = the_screen;
    if (x < 1 || y < 1 || x > s.right - s.left + 1 || y > s.bottom - s.top + 1) return;
    s.curx = s.left + x - 1;
    s.cury = s.top + y - 1;
}

void textcolor(int16_t color) {
    the_screen.attr = static_cast<unsigned char>((the_screen.attr & 0x70) | (color & 0x8F));
}

void textbackground(int16_t color) {
    the_screen.attr = static_cast<unsigned char>((the_screen.attr & 0x8F) | ((color & 7) << 4));
}

void textattr(int16_t attribute) { the_screen.attr = static_cast<unsigned char>(attribute); }

void gettextinfo(text_info* ti) {
    const console::screen_state& s = the_screen;
    ti->winleft = static_cast<unsigned char>(s.left);
    ti->wintop = static_cast<unsigned char>(s.top);
    ti->winright = static_cast<unsigned char>(s.right);
    ti->winbottom = static_cast<unsigned char>(s.bottom);
    ti->attribute = s.attr;
    ti->normattr = s.normattr;
    ti->currmode = 3;  // 80-column colour text
    ti->screenheight = console::screen_rows;
    ti->screenwidth = console::screen_cols;
    ti->curx = static_cast<unsigned char>(s.curx - s.left + 1);
    ti->cury = static_cast<unsigned char>(s.cury - s.top + 1);
}

int putch(int c) {
    console::screen_state& s = the_screen;
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
        case 7:
            console::active->beep();
            break;
        case 8:
            if (s.curx > s.left) --s.curx;
            break;
        case 10:
            console::next_row();
            break;
        case 13:
            s.curx = s.left;
            break;
        default:
            console::draw_byte(byte);
    }
    return byte;
}

int cputs(const char* s) {
    int last = 0;
    for (; *s; ++s) last = putch(static_cast<unsigned char>(*s));
    return last;
}

namespace {
void put_byte(unsigned char c) { putch(c); }
}  // namespace

int cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = console::format_bytes(put_byte, format, args);
    va_end(args);
    return n;
}

int getch() {
    if (console::pending_scan >= 0) {
        const int scan = console::pending_scan;
        console::pending_scan = -1;
        return scan;
    }
    console::active->present(the_screen);
    const console::key k = console::active->read_key();
    if (k.byte != 0) return k.byte & 0xFF;
    console::pending_scan = k.scan & 0xFF;
    return 0;
}

int gettext(int16_t left, int16_t top, int16_t right, int16_t bottom, void* buf) {
    if (!console::rect_on_screen(left, top, right, bottom)) return 0;
    auto* out = static_cast<unsigned char*>(buf);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            const console::cell c = the_screen.cells[row - 1][col - 1];
            *out++ = c.ch;
            *out++ = c.attr;
        }
    return 1;
}

int puttext(int16_t left, int16_t top, int16_t right, int16_t bottom, const void* buf) {
    if (!console::rect_on_screen(left, top, right, bottom)) return 0;
    const auto* in = static_cast<const unsigned char*>(buf);
    for (int row = top; row <= bottom; ++row)
        for (int col = left; col <= right; ++col) {
            the_screen.cells[row - 1][col - 1] = console::cell{in[0], in[1]};
            in += 2;
        }
    return 1;
}

void sound(int16_t hz) {
    if (hz <= 18) return;
    console::active->tone_on(hz);
}

void nosound() { console::active->tone_off(); }

void delay(int16_t ms) {
    console::active->present(the_screen);
    console::active->wait(ms);
}
