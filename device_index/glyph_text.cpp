// Catalogue text on the screen: the console acts on BEL and BS, so those two bytes are drawn as
// their glyphs instead; every other byte goes through putch, a line feed included.
#include "device_index/glyph_text.h"

#include <cstdarg>

#include "console/conio.h"

namespace {

constexpr unsigned char bel = 7;
constexpr unsigned char bs = 8;

void put_catalogue_byte(unsigned char byte) {
    if (byte == bel || byte == bs) {
        console::draw_byte(byte);
    } else {
        putch(byte);
    }
}

}  // namespace

int glyph_printf(const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int n = console::format_bytes(put_catalogue_byte, format, args);
    va_end(args);
    return n;
}
