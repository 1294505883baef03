// Code page 437: the Unicode glyph of each of the 256 screen bytes, control bytes included.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// The glyph of a screen byte; 0x00 shows as a blank and 0xFF as a no-break space.
char32_t cp437_glyph(unsigned char byte);
// Writes the glyph's UTF-8 bytes to out (room for 4) and returns how many there are.
std::size_t cp437_utf8(unsigned char byte, char* out);
// The screen byte whose glyph is cp, or -1 when code page 437 has none; a blank gives 0x20.
int cp437_byte(char32_t cp);
// Converts UTF-8 text made of code page 437 glyphs into screen bytes; a glyph outside the
// code page becomes '?'. For tests and tools that state screens readably.
std::string cp437_from_utf8(std::string_view utf8);
// Converts screen bytes into their glyphs as UTF-8.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace console
