// Frame drawing for box and boxt: colours, blanking, edges, then corners.
#include "frame.h"

#include "conio.h"

namespace boxlib {
namespace {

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

void draw_frame(int16_t style, int16_t background, int16_t text, int16_t clear, int16_t x,
                int16_t y, int16_t x2, int16_t y2) {
    const frame_chars* chars = style == 1 ? &double_line : style == 2 ? &single_line : nullptr;
    textcolor(text);
    textbackground(background);
    if (clear == 1) {
        window(x, y, x2, y2);
        clrscr();
        window(1, 1, 80, 25);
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
}

}  // namespace boxlib
