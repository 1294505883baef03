// Frame drawing for box and boxt: colours, blanking, edges, then corners.
#include "STUFF/BOXLIB/frame.h"

#include "console/conio.h"
#include "console/screen.h"

namespace boxlib {
namespace {

constexpr int16_t style_double = 1;
constexpr int16_t style_single = 2;
constexpr int16_t clear_first = 1;  // the one value of clear that blanks the rectangle

struct frame_chars {
    char horizontal, vertical, top_left, top_right, bottom_left, bottom_right;
};

constexpr frame_chars double_line{'\xCD', '\xBA', '\xC9', '\xBB', '\xC8', '\xBC'};
constexpr frame_chars single_line{'\xC4', '\xB3', '\xDA', '\xBF', '\xC0', '\xD9'};

// Every position is visited even for a style without characters, so the cursor ends where a
// framed box would leave it.
void put_at(int16_t x, int16_t y, const frame_chars* chars, char frame_chars::*element) {
    gotoxy(x, y);
    if (chars) putch(static_cast<unsigned char>(chars->*element));
}

}  // namespace

unsigned char draw_frame(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x,
                         int16_t y, int16_t x2, int16_t y2) {
    text_info ti;
    gettextinfo(&ti);
    const frame_chars* chars = style == style_double   ? &double_line
                               : style == style_single ? &single_line
                                                       : nullptr;
    textcolor(text);
    textbackground(background);
    if (clear == clear_first) {
        window(x, y, x2, y2);
        clrscr();
        window(1, 1, console::screen_cols, console::screen_rows);
    }
    for (int16_t i = x; i < x2; ++i) {
        put_at(i, y, chars, &frame_chars::horizontal);
        put_at(i, y2, chars, &frame_chars::horizontal);
    }
    for (int16_t i = static_cast<int16_t>(y + 1); i < y2; ++i) {
        put_at(x, i, chars, &frame_chars::vertical);
        put_at(x2, i, chars, &frame_chars::vertical);
    }
    put_at(x, y, chars, &frame_chars::top_left);
    put_at(x2, y, chars, &frame_chars::top_right);
    put_at(x, y2, chars, &frame_chars::bottom_left);
    put_at(x2, y2, chars, &frame_chars::bottom_right);
    return ti.attribute;
}

}  // namespace boxlib
