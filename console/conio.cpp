// The console calls: each a change of the screen model or a hand-off to the backend for keys,
// tones and waits.
#include "console/conio.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "console/backend.h"
#include "console/screen.h"

namespace console {
namespace {

// getch's state: the scan code of a cursor or function key, delivered by the next getch as long
// as the backend it was read from is still the one chosen.
struct pending_key {
    int scan = -1;
    unsigned choice = 0;
};
pending_key pending;

void put_byte(unsigned char c) { putch(c); }

}  // namespace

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

}  // namespace console

void clrscr() { console::clear_window(); }

void window(int16_t left, int16_t top, int16_t right, int16_t bottom) {
    console::set_window(left, top, right, bottom);
}

void gotoxy(int16_t x, int16_t y) { console::move_cursor(x, y); }

void textcolor(int16_t color) {
    const unsigned char attr = console::screen().attr;
    console::set_attribute(static_cast<unsigned char>((attr & 0x70) | (color & 0x8F)));
}

void textbackground(int16_t color) {
    const unsigned char attr = console::screen().attr;
    console::set_attribute(static_cast<unsigned char>((attr & 0x8F) | ((color & 7) << 4)));
}

void textattr(int16_t attribute) { console::set_attribute(static_cast<unsigned char>(attribute)); }

void gettextinfo(text_info* ti) {
    const console::screen_state& s = console::screen();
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
    const auto byte = static_cast<unsigned char>(c);
    switch (byte) {
        case 7:
            console::current_backend().beep();
            break;
        case 8:
            console::cursor_back();
            break;
        case 10:
            console::next_row();
            break;
        case 13:
            console::cursor_to_left_column();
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

int cprintf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = console::format_bytes(console::put_byte, format, args);
    va_end(args);
    return n;
}

int getch() {
    console::pending_key& p = console::pending;
    if (p.scan >= 0 && p.choice == console::backend_choice()) {
        const int scan = p.scan;
        p.scan = -1;
        return scan;
    }
    p.scan = -1;
    console::backend& b = console::current_backend();
    b.present(console::screen());
    const console::key k = b.read_key();
    if (k.byte != 0) return k.byte & 0xFF;
    p = {k.scan & 0xFF, console::backend_choice()};
    return 0;
}

int gettext(int16_t left, int16_t top, int16_t right, int16_t bottom, void* buf) {
    return console::copy_from_screen(left, top, right, bottom, static_cast<unsigned char*>(buf))
               ? 1
               : 0;
}

int puttext(int16_t left, int16_t top, int16_t right, int16_t bottom, const void* buf) {
    return console::copy_to_screen(left, top, right, bottom, static_cast<const unsigned char*>(buf))
               ? 1
               : 0;
}

void sound(int16_t hz) {
    if (hz <= 18) return;
    console::current_backend().tone_on(hz);
}

void nosound() { console::current_backend().tone_off(); }

void delay(int16_t ms) {
    console::current_backend().present(console::screen());
    console::current_backend().wait(ms);
}
