// box: a framed rectangle without a title.
#include "STUFF/BOXLIB/box.h"

#include "STUFF/BOXLIB/frame.h"
#include "console/conio.h"

// Draws the rectangle through draw_frame, then homes the cursor and restores the attribute that
// call returned.
void box(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x, int16_t y,
         int16_t x2, int16_t y2) {
    const unsigned char oldtext = boxlib::draw_frame(style, background, text, clear, x, y, x2, y2);
    // Without this the cursor would stay by the bottom-right corner, which draw_frame visits last.
    gotoxy(1, 1);
    textattr(oldtext);
}
