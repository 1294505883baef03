// Framed boxes: a rectangle of box-drawing characters, optionally blanked first, and with a
// title centred on its top edge for boxt. Both leave the caller's text attribute as they found it.
#pragma once

#include <cstdint>

// Draws the frame: style 1 double line, 2 single line, anything else no frame characters.
// clear exactly 1 blanks the rectangle first and leaves the window the whole screen.
// The cursor ends at (1, 1) of the current window.
void box(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x, int16_t y,
         int16_t x2, int16_t y2);

// Draws the same frame, then writes title centred on row y in the caller's attribute.
void boxt(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x, int16_t y,
          int16_t x2, int16_t y2, const char* title);
