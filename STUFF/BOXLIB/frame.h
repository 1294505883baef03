// The frame characters and the frame drawing shared by box and boxt.
#pragma once

#include <cstdint>

namespace boxlib {

// Sets the frame's colours, blanks the rectangle when clear is 1, and draws edges and corners.
// Returns the text attribute that was current before, for the caller to restore.
unsigned char draw_frame(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x,
                         int16_t y, int16_t x2, int16_t y2);

}  // namespace boxlib
