// boxt: a framed rectangle with a title centred on its top edge.
#include <cstring>

#include "STUFF/BOXLIB/box.h"
#include "STUFF/BOXLIB/frame.h"
#include "console/conio.h"

void boxt(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x, int16_t y,
          int16_t x2, int16_t y2, const char* title) {
    const unsigned char oldtext = boxlib::draw_frame(style, background, text, clear, x, y, x2, y2);
    // The title shows in the caller's colours, so they are restored before it is written.
    textattr(oldtext);
    const auto i = static_cast<int16_t>(static_cast<int16_t>(x + x2 + 1) / 2);
    const auto half = static_cast<int16_t>(std::strlen(title) / 2);
    gotoxy(static_cast<int16_t>(i - half), y);
    cprintf("%s", title);
}
