// The query panel, the result panel, the found device, the menus and the tone, drawn and sounded
// the same way by the query loop, the lookup by number and the text search.
#include "device_index/panels.h"

#include "STUFF/BOXLIB/box.h"
#include "STUFF/LIGHTBAR/lightbar.h"
#include "console/conio.h"
#include "console/screen.h"
#include "device_index/glyph_text.h"
#include "device_index/reader/record_format.h"

static_assert(record_format::description_column + record_format::longest_shown - 1 ==
                  console::screen_cols,
              "a description line cut to its longest ends in the last column");

void query_panel() {
    textcolor(YELLOW);
    textbackground(BLUE);
    boxt(1, BLUE, YELLOW, 1, 1, 8, 80, 11, " Device Index by: Wexbridge ");
}

void result_panel(const char* title) {
    textcolor(YELLOW);
    textbackground(BLACK);
    boxt(1, BLACK, YELLOW, 1, 1, 12, 80, 24, title);
}

void untitled_result_panel() {
    textbackground(BLACK);
    box(1, BLACK, YELLOW, 1, 1, 12, 80, 24);
}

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

void description_line(int16_t row, const char* text) {
    gotoxy(record_format::description_column, row);
    glyph_printf("%s", text);
}

int16_t end_menu() { return lightbar(1, 24, end_menu_labels[0], end_menu_labels[1], "", ""); }

int16_t match_menu() {
    return lightbar(25, 12, match_menu_labels[0], match_menu_labels[1], match_menu_labels[2], "");
}

void tone() {
    sound(50);
    delay(10);
    nosound();
}
