// Catalogue text on the screen: the console acts on BEL and BS, so those two bytes are placed as
// glyph cells instead; every other byte goes through putch.
#include "glyph_text.h"

#include <cstdarg>
#include <cstdio>

#include "conio.h"

namespace {

constexpr unsigned char bel = 7;
constexpr unsigned char bs = 8;

// Puts byte into the cell under the cursor and moves on exactly as a drawn byte would, wrapping
// at the window's right column and scrolling below its bottom row.
void put_glyph(unsigned char byte) {
    text_info ti;
    gettextinfo(&ti);
    const int16_t col = static_cast<int16_t>(ti.winleft + ti.curx - 1);
    int16_t row = static_cast<int16_t>(ti.wintop + ti.cury - 1);
    const bool scrolls = col == ti.winright && row == ti.winbottom;
    putch(' ');
    if (scrolls) --row;  // the window moved up under the cell just written
    if (row < ti.wintop) return;
    const unsigned char cell[2] = {byte, ti.attribute};
    puttext(col, row, col, row, cell);
}

}  // namespace

int glyph_printf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n < 0) return 0;
    int written = 0;
    for (const char* p = text; *p; ++p, ++written) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte == bel || byte == bs) {
            put_glyph(byte);
        } else {
            putch(byte);
        }
    }
    return written;
}
