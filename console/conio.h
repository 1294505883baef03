// The text console that everything above it draws on and reads keys from: its calls over the
// screen model (screen.h, where draw_byte is) and the backend chosen. Coordinates are 1-based
// (column, row); the cursor is relative to the current window.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "console/screen.h"

// The sixteen colours by their traditional names. A text colour is any of them, BLINK added for
// blinking text; a background keeps only the low three bits, so LIGHTGRAY and WHITE as a
// background both show light grey.
enum COLORS : int16_t {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHTGRAY = 7,
    DARKGRAY = 8,
    LIGHTBLUE = 9,
    LIGHTGREEN = 10,
    LIGHTCYAN = 11,
    LIGHTRED = 12,
    LIGHTMAGENTA = 13,
    YELLOW = 14,
    WHITE = 15
};
inline constexpr int16_t BLINK = 128;

struct text_info {
    unsigned char winleft;
    unsigned char wintop;
    unsigned char winright;
    unsigned char winbottom;
    unsigned char attribute;
    unsigned char normattr;
    unsigned char currmode;
    unsigned char screenheight;
    unsigned char screenwidth;
    unsigned char curx;
    unsigned char cury;
};

// Blanks the window in the current attribute and puts the cursor at its top-left.
void clrscr();
// Sets the window in absolute coordinates; refused (nothing changes) unless it fits the screen.
void window(int16_t left, int16_t top, int16_t right, int16_t bottom);
// Moves the cursor within the window; a position outside the window is ignored.
void gotoxy(int16_t x, int16_t y);
// Sets the foreground and blink bit: attribute = (attribute AND 0x70) OR (color AND 0x8F).
void textcolor(int16_t color);
// Sets bits 4 to 6 of the attribute to the low three bits of color.
void textbackground(int16_t color);
// Sets the whole attribute byte.
void textattr(int16_t attribute);
// Fills ti with the window, the current and start-up attributes, the screen size and the
// window-relative cursor.
void gettextinfo(text_info* ti);
// Formats like printf and writes the result at the cursor; returns the number of bytes written.
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes a zero-terminated string at the cursor; returns its last byte (0 for an empty string).
int cputs(const char* s);
// Writes one byte at the cursor, acting on BEL, BS, LF and CR; returns the byte.
int putch(int c);
// Waits for a key without echo: a character key gives its byte, a cursor or function key
// gives 0 and then, on the next call, its scan code.
int getch();
// Copy an inclusive absolute rectangle, two bytes a cell (character, attribute), from the
// screen into buf or back. Return 1, or 0 without copying when the rectangle is off the screen.
int gettext(int16_t left, int16_t top, int16_t right, int16_t bottom, void* buf);
int puttext(int16_t left, int16_t top, int16_t right, int16_t bottom, const void* buf);
// Speaker on at hz (18 or less is ignored), speaker off, and a wait of ms milliseconds.
void sound(int16_t hz);
void nosound();
void delay(int16_t ms);

namespace console {
// Formats like vprintf and hands every byte of the result to put, in order; nothing is cut.
// Returns the number of bytes (0 when the format fails). cprintf is this with putch.
int format_bytes(void (*put)(unsigned char), const char* format, va_list args);
}  // namespace console
