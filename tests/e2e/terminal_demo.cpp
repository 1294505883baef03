// A small console program for the terminal backend's end-to-end tests: frames, every glyph and
// colour, a field edited with zeb_gets and each key shown by its code.
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "STUFF/BOXLIB/box.h"
#include "STUFF/ZEB_GETS/zeb_gets.h"
#include "console/conio.h"
#include "console/terminal/terminal_backend.h"

namespace {

// All 256 screen bytes, 32 a row, placed raw so that control bytes show as their glyphs.
void draw_code_page() {
    unsigned char cells[32 * 2];
    for (int row = 0; row < 8; ++row) {
        for (std::size_t i = 0; i < 32; ++i) {
            cells[2 * i] = static_cast<unsigned char>(static_cast<std::size_t>(row) * 32 + i);
            cells[2 * i + 1] = LIGHTGRAY + (BLACK << 4);
        }
        puttext(3, static_cast<int16_t>(13 + row), 34, static_cast<int16_t>(13 + row), cells);
    }
}

// The sixteen text colours on black, then the eight backgrounds, one digit each.
void draw_colours() {
    for (int16_t c = 0; c < 16; ++c) {
        gotoxy(static_cast<int16_t>(40 + c), 13);
        textattr(c);
        putch("0123456789ABCDEF"[c]);
    }
    for (int16_t c = 0; c < 8; ++c) {
        gotoxy(static_cast<int16_t>(40 + c), 14);
        textattr(static_cast<int16_t>(c << 4 | WHITE));
        putch('0' + c);
    }
    gotoxy(40, 15);
    textattr(BLINK + YELLOW);
    cputs("blink");
}

void show_result(int code, const char* text) {
    textcolor(YELLOW);
    textbackground(BLACK);
    gotoxy(40, 17);
    cprintf("code %2d text [%-20s]", code, text);
}

// Shows the code of every key until q: cursor and function keys as 0 and their scan code.
void show_keys() {
    textcolor(WHITE);
    textbackground(BLACK);
    gotoxy(40, 19);
    cputs("keys:                                 ");
    for (int n = 0;; ++n) {
        const int k = getch();
        if (k == 'q') return;
        gotoxy(46, 19);
        cprintf("%3d #%-4d", k, n);
    }
}

int demo() {
    textcolor(YELLOW);
    textbackground(BLACK);
    clrscr();
    textbackground(BLUE);
    boxt(1, BLUE, YELLOW, 1, 1, 8, 80, 11, " Terminal Demo ");
    gotoxy(5, 10);
    cputs("Text:");
    textbackground(BLACK);
    box(2, BLACK, LIGHTCYAN, 1, 1, 12, 80, 24);
    draw_code_page();
    draw_colours();
    char text[21] = "";
    for (;;) {
        const int code = zeb_gets(15, 10, 20, text, BLACK, YELLOW);
        show_result(code, text);
        if (code == 14) return 0;     // F2
        if (code == 68) return 3;     // F3: a status of its own
        if (code == 15) show_keys();  // F4
        if (code == 13) std::fputs("demo: a line on standard error\n", stderr);  // F1
        if (code == 5) delay(300);                                               // Page Down
    }
}

}  // namespace

int main() { return console::run_on_terminal(demo); }
