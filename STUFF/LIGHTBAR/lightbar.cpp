// The bar menu: paints a cyan-on-blue bar, highlights the selected label in yellow on light
// grey, and puts back the cells it covered before returning.
#include "lightbar.h"

#include <cstring>

#include "conio.h"
#include "keycodes.h"

namespace {

struct bar {
    int16_t y;
    const char* labels[4];
    int16_t columns[4];
};

char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Writes label number (1 to 4) at its column; any other number writes nothing.
void write_label(const bar& b, int16_t number) {
    if (number < 1 || number > 4) return;
    gotoxy(b.columns[number - 1], b.y);
    cputs(b.labels[number - 1]);
}

// Draws the bar and its labels; returns how many labels are in use.
int16_t paint(const bar& b, int16_t x, int16_t len_total) {
    for (int16_t xv = 0; xv < len_total; ++xv) {
        gotoxy(static_cast<int16_t>(x + xv), b.y);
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

// The label whose stored first character is c, or 0.
int16_t label_for(const bar& b, char c) {
    for (int16_t n = 1; n <= 4; ++n)
        if (b.labels[n - 1][0] == c) return n;
    return 0;
}

}  // namespace

int16_t lightbar(int16_t x, int16_t y, const char* one, const char* two, const char* three,
                 const char* four) {
    text_info ti;
    gettextinfo(&ti);
    const unsigned char oldtext = ti.attribute;
    textcolor(3);
    textbackground(1);

    const auto len_one = static_cast<int16_t>(std::strlen(one) + 2);
    const auto len_two = static_cast<int16_t>(std::strlen(two) + 1);
    const auto len_three = static_cast<int16_t>(std::strlen(three) + 1);
    const auto len_four = static_cast<int16_t>(std::strlen(four) + 1);
    auto len_total = static_cast<int16_t>(len_one + len_two + len_three + len_four -
                                          (len_two == 1) - (len_three == 1) - (len_four == 1));
    if (len_total > 80) len_total = 80;

    char buffer[360];
    const auto last = static_cast<int16_t>(x + len_total);
    gettext(x, y, last, y, buffer);

    const bar b{y,
                {one, two, three, four},
                {static_cast<int16_t>(x + 1), static_cast<int16_t>(x + len_one),
                 static_cast<int16_t>(x + len_one + len_two),
                 static_cast<int16_t>(x + len_one + len_two + len_three)}};
    const int16_t inputs = paint(b, x, len_total);

    int16_t cursor = 1;
    char input;
    do {
        textbackground(15);
        textcolor(14);
        write_label(b, cursor);
        input = static_cast<char>(getch());
        textbackground(1);
        textcolor(3);
        write_label(b, cursor);
        int16_t keycode = 0;
        if (input == 0) {
            const int16_t code = stuff::key_code(getch());
            if (code > 0) keycode = code;
            input = ' ';
        } else {
            input = upper_ascii(input);
            if (const int16_t chosen = label_for(b, input)) {
                cursor = chosen;
                input = 13;
            }
        }
        if (keycode == stuff::code_left) --cursor;
        if (keycode == stuff::code_right) ++cursor;
        if (cursor > inputs) cursor = 1;
        if (cursor < 1) cursor = inputs;
    } while (input != 13);

    puttext(x, y, last, y, buffer);
    textattr(oldtext);
    return cursor;
}
