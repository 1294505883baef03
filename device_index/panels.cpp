// The query panel, the result panel, the found device, the menus and the tone, drawn and sounded
// the same way by the query loop, the lookup by number and the text search.
#include "device_index/panels.h"

#include <cstring>

#include "STUFF/BOXLIB/box.h"
#include "STUFF/LIGHTBAR/lightbar.h"
#include "console/conio.h"
#include "console/screen.h"
#include "device_index/glyph_text.h"
#include "device_index/shown_lines.h"

// The first character stands in description_column itself, hence the minus 1; raising either
// constant alone breaks the build.
static_assert(shown_lines::description_column + shown_lines::longest_shown - 1 ==
                  console::screen_cols,
              "a description line cut to its longest ends in the last column");

void query_panel() {
    textcolor(YELLOW);
    textbackground(BLUE);
    boxt(1, BLUE, YELLOW, 1, 1, 8, 80, 11, " Device Index by: Wexbridge ");
}

namespace {

// The result panel's rows, and its colours.
constexpr int16_t result_top = 12;
// end_menu and match_menu give rows 24 and 12 as plain numbers, so they must change along with
// these rows.
constexpr int16_t result_bottom = 24;
constexpr int16_t result_text = YELLOW;
constexpr int16_t result_background = BLACK;

}  // namespace

void result_panel(const char* title) {
    textcolor(result_text);
    textbackground(result_background);
    boxt(1, result_background, result_text, 1, 1, result_top, 80, result_bottom, title);
}

// line.text must be filled first, since its length sets the column: in 80 columns, 14 characters
// start at (80 - 14) / 2 + 1 = 34. An odd blank goes to the right.
void result_panel_line(console::busy_line& line) {
    const int length = static_cast<int>(std::strlen(line.text));
    line.row = (result_top + result_bottom) / 2;
    line.col = (console::screen_cols - length) / 2 + 1;
    line.attr = static_cast<unsigned char>(result_background << 4 | result_text);
}

void untitled_result_panel() {
    textbackground(result_background);
    box(1, result_background, result_text, 1, 1, result_top, 80, result_bottom);
}

// query_panel comes first: it clears the rows and sets the blue background, but leaves yellow, so
// white is set after it. The price's 20 columns are a minimum; a longer one runs on to the right
// uncut.
void device_panel(const char* device, const char* name, const char* price) {
    query_panel();
    textcolor(WHITE);
    gotoxy(5, 10);
    glyph_printf("Device:  %s", name);
    gotoxy(5, 9);
    glyph_printf("%s", device);
    gotoxy(50, 10);
    glyph_printf("  %20s", price);
}

// Nothing is cut here, so the caller keeps text within shown_lines::longest_shown. Passing it
// through "%s" keeps a percent sign in it literal.
void description_line(int16_t row, const char* text) {
    gotoxy(shown_lines::description_column, row);
    glyph_printf("%s", text);
}

int16_t end_menu() { return lightbar(1, 24, end_menu_labels[0], end_menu_labels[1], "", ""); }

int16_t match_menu() {
    return lightbar(25, 12, match_menu_labels[0], match_menu_labels[1], match_menu_labels[2], "");
}

// The tone lasts until nosound, so the delay between sets its length.
void tone() {
    sound(50);
    delay(10);
    nosound();
}
