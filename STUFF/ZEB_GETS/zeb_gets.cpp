// The field editor: the text of entry stays until the first typed character replaces it;
// Backspace shortens, Delete empties, Esc brings the text of entry back, and a cursor or
// function key from the key-code table ends the edit.
#include "STUFF/ZEB_GETS/zeb_gets.h"

#include <algorithm>
#include <cstring>

#include "STUFF/keycodes.h"
#include "console/conio.h"

namespace {

// The widest field: its blanks and the zero bytes after them fill clearer.
constexpr int16_t widest_field = 76;
constexpr int16_t clearer_zeros = 5;

// The bytes taken into the field, blank to lower-case z, compared as signed bytes so that none
// from 128 up is taken.
constexpr signed char first_taken = ' ';
constexpr signed char last_taken = 'z';

constexpr std::size_t text_room = 200;  // hold and temp: the text being edited

struct field {
    int16_t x, y, lenght;
    const char* string;  // the text of entry
    int16_t keycode = -1;
    int16_t start = 0;
    int16_t place = 0;
    char clearer[widest_field + clearer_zeros] = {};
    char hold[text_room] = {};
    char input[3] = {};
};

void copy_bounded(char* dest, std::size_t size, const char* src) {
    std::size_t n = std::strlen(src);
    if (n > size - 1) n = size - 1;
    std::memcpy(dest, src, n);
    dest[n] = '\0';
}

void show(const field& f, const char* text) {
    gotoxy(f.x, f.y);
    cputs(f.clearer);
    gotoxy(f.x, f.y);
    cputs(text);
}

void empty_field(field& f) {
    f.place = 0;
    f.hold[0] = '\0';
    gotoxy(f.x, f.y);
    cputs(f.clearer);
}

void on_scan_code(field& f, int scan) {
    if (scan == console::scan::del) {
        empty_field(f);
        return;
    }
    const int16_t code = stuff::key_code(scan);
    if (code >= 0) f.keycode = code;
}

void on_escape(field& f) {
    show(f, f.string);
    copy_bounded(f.hold, sizeof f.hold, f.string);
    f.place = static_cast<int16_t>(std::strlen(f.hold));
}

void on_character(field& f) {
    if (f.start == 0 || f.place > f.lenght - 1) {
        f.start = 1;
        empty_field(f);
    }
    f.hold[f.place] = f.input[0];
    f.hold[f.place + 1] = '\0';
    ++f.place;
    gotoxy(static_cast<int16_t>(f.x + f.place - 1), f.y);
    cputs(f.input);
}

void on_backspace(field& f) {
    f.start = 1;
    char temp[text_room];
    std::memset(temp, 0, static_cast<std::size_t>(f.lenght));
    --f.place;
    std::memcpy(temp, f.hold, static_cast<std::size_t>(f.place));
    temp[f.place] = '\0';
    copy_bounded(f.hold, sizeof f.hold, temp);
    show(f, f.hold);
}

void read_key(field& f) {
    f.input[0] = static_cast<char>(getch());
    if (f.input[0] == stuff::key_extended) {
        on_scan_code(f, getch());
        f.input[0] = stuff::key_extended;
    }
    const auto c = static_cast<signed char>(f.input[0]);
    if (c == stuff::key_enter) f.keycode = stuff::code_enter;
    if (c == stuff::key_escape) on_escape(f);
    if (c >= first_taken && c <= last_taken) on_character(f);
    if (c == stuff::key_backspace && f.place > 0) on_backspace(f);
}

}  // namespace

int16_t zeb_gets(int16_t x, int16_t y, int16_t lenght, char* string, int16_t background,
                 int16_t text) {
    if (lenght < 1) lenght = 1;
    if (lenght > widest_field) lenght = widest_field;
    field f{x, y, lenght, string};
    text_info ti;
    gettextinfo(&ti);
    const unsigned char oldtext = ti.attribute;
    textcolor(text);
    textbackground(background);
    std::memset(f.clearer, 0, static_cast<std::size_t>(lenght + clearer_zeros));
    std::memset(f.clearer, ' ', static_cast<std::size_t>(lenght));
    // The caller's string has room for its text of entry and for a full field.
    const std::size_t room = std::max(std::strlen(string), static_cast<std::size_t>(lenght)) + 1;
    copy_bounded(f.hold, sizeof f.hold, string);
    f.input[0] = ' ';
    f.input[1] = '\0';
    show(f, f.hold);
    f.place = static_cast<int16_t>(std::strlen(f.hold));
    while (f.keycode < 0) read_key(f);
    if (f.keycode < stuff::codes_handing_back_below) copy_bounded(string, room, f.hold);
    textattr(oldtext);
    show(f, string);
    return f.keycode;
}
