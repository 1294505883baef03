// The bar menu: paints a cyan-on-blue bar, highlights the selected label in yellow on light
// grey, and puts back the cells it covered before returning.
#include "STUFF/LIGHTBAR/lightbar.h"

#include <cstring>

#include "STUFF/keycodes.h"
#include "console/conio.h"
#include "console/screen.h"

namespace {

// The bar in cyan on blue, the selected label in yellow on light grey (WHITE as a background keeps
// only its low three bits, LIGHTGRAY).
constexpr int16_t bar_text = CYAN;
constexpr int16_t bar_background = BLUE;
constexpr int16_t highlight_text = YELLOW;
constexpr int16_t highlight_background = WHITE;

constexpr int16_t widest_bar = console::screen_cols;
// The cells under the bar, two bytes a cell: room for 180, of which the bar saves at most one more
// than it covers.
constexpr std::size_t saved_room = 360;
static_assert(2 * (widest_bar + 1) <= saved_room);

struct bar {
    int16_t x, y;
    const char* labels[4];
    int16_t columns[4];
    int16_t width;  // len_total
};

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The slots of the labels (the first with a blank on each side, the others with a blank after
// them, an empty one adding nothing), the column of each label and the bar's width, at most
// widest_bar.
bar lay_out(int16_t x, int16_t y, const char* one, const char* two, const char* three,
            const char* four) {
    const auto len_one = static_cast<int16_t>(std::strlen(one) + 2);
    const auto len_two = static_cast<int16_t>(std::strlen(two) + 1);
    const auto len_three = static_cast<int16_t>(std::strlen(three) + 1);
    const auto len_four = static_cast<int16_t>(std::strlen(four) + 1);
    auto len_total = static_cast<int16_t>(len_one + len_two + len_three + len_four -
                                          (len_two == 1) - (len_three == 1) - (len_four == 1));
    if (len_total > widest_bar) len_total = widest_bar;
    return bar{x,
               y,
               {one, two, three, four},
               {static_cast<int16_t>(x + 1), static_cast<int16_t>(x + len_one),
                static_cast<int16_t>(x + len_one + len_two),
                static_cast<int16_t>(x + len_one + len_two + len_three)},
               len_total};
}

// Writes label number (1 to 4) at its column; any other number writes nothing.
void write_label(const bar& b, int16_t number) {
    if (number < 1 || number > 4) return;
    gotoxy(b.columns[number - 1], b.y);
    cputs(b.labels[number - 1]);
}

// Draws the bar and its labels; returns how many labels are in use.
int16_t paint(const bar& b) {
    for (int16_t xv = 0; xv < b.width; ++xv) {
        gotoxy(static_cast<int16_t>(b.x + xv), b.y);
        cputs(" ");
    }
    write_label(b, 1);
    int16_t inputs = 1;
    for (int16_t n = 2; n <= 4; ++n) {
        gotoxy(b.columns[n - 1], b.y);
        if (b.labels[n - 1][0] != '\0') {
            cputs(b.labels[n - 1]);
            ++inputs;
        }
    }
    return inputs;
}

// Reads a key with label cursor highlighted, then draws that label in the bar's colours again.
char read_key_highlighted(const bar& b, int16_t cursor) {
    textbackground(highlight_background);
    textcolor(highlight_text);
    write_label(b, cursor);
    const auto input = static_cast<char>(getch());
    textbackground(bar_background);
    textcolor(bar_text);
    write_label(b, cursor);
    return input;
}

// The label whose stored first character is c, or 0.
int16_t label_for(const bar& b, char c) {
    for (int16_t n = 1; n <= 4; ++n)
        if (b.labels[n - 1][0] == c) return n;
    return 0;
}

// Acts on a key: Left and Right move the selection, a label's first character selects that label;
// the selection then wraps to the labels in use. True when the key chooses: Enter, or a label's
// first character.
bool on_key(const bar& b, int16_t inputs, char input, int16_t* cursor) {
    bool chosen = false;
    if (input == stuff::key_extended) {
        const int16_t code = stuff::key_code(getch());
        if (code == stuff::code_left) --*cursor;
        if (code == stuff::code_right) ++*cursor;
    } else if (const int16_t label = label_for(b, upper_ascii(input))) {
        *cursor = label;
        chosen = true;
    } else {
        chosen = input == stuff::key_enter;
    }
    if (*cursor > inputs) *cursor = 1;
    if (*cursor < 1) *cursor = inputs;
    return chosen;
}

}  // namespace

int16_t lightbar(int16_t x, int16_t y, const char* one, const char* two, const char* three,
                 const char* four) {
    text_info ti;
    gettextinfo(&ti);
    const unsigned char oldtext = ti.attribute;
    textcolor(bar_text);
    textbackground(bar_background);

    const bar b = lay_out(x, y, one, two, three, four);
    char buffer[saved_room];
    const auto last = static_cast<int16_t>(x + b.width);
    gettext(x, y, last, y, buffer);
    const int16_t inputs = paint(b);

    int16_t cursor = 1;
    bool chosen = false;
    while (!chosen) chosen = on_key(b, inputs, read_key_highlighted(b, cursor), &cursor);

    puttext(x, y, last, y, buffer);
    textattr(oldtext);
    return cursor;
}
