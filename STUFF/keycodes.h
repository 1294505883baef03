// The key codes of the keyboard widgets, each written once, and the one table that gives each
// code's scan code: both widgets translate cursor and function keys through it, and the field
// editor returns the codes to its callers.
#pragma once

#include <cstdint>

#include "console/scan_codes.h"

namespace stuff {

// The bytes getch gives that the widgets act on themselves.
inline constexpr char key_extended = 0;  // a cursor or function key: its scan code follows
inline constexpr char key_backspace = 8;
inline constexpr char key_enter = 13;
inline constexpr char key_escape = 27;

// The key codes.
inline constexpr int16_t code_up = 1;
inline constexpr int16_t code_down = 2;
inline constexpr int16_t code_left = 3;
inline constexpr int16_t code_right = 4;
inline constexpr int16_t code_page_down = 5;
inline constexpr int16_t code_page_up = 6;
inline constexpr int16_t code_enter = 12;  // Enter's byte, 13, is F1's code
inline constexpr int16_t code_f1 = 13;
inline constexpr int16_t code_f2 = 14;
inline constexpr int16_t code_f4 = 15;
inline constexpr int16_t code_f3 = 68;

// A code below this hands the field editor's edited text back to its caller; F3's does not.
inline constexpr int16_t codes_handing_back_below = 27;

struct scan_key {
    unsigned char scan;
    int16_t code;
};

// The cursor and function keys that have a code; Enter comes as its own byte, and Delete and
// every other scan code have none.
inline constexpr scan_key key_table[] = {
    {console::scan::up, code_up},
    {console::scan::down, code_down},
    {console::scan::left, code_left},
    {console::scan::right, code_right},
    {console::scan::page_down, code_page_down},
    {console::scan::page_up, code_page_up},
    {console::scan::f1, code_f1},
    {console::scan::f2, code_f2},
    {console::scan::f4, code_f4},
    {console::scan::f3, code_f3},
};

// The key code of a scan code, or -1 for a scan code outside the table.
constexpr int16_t key_code(int scan) {
    for (const scan_key& k : key_table)
        if (k.scan == scan) return k.code;
    return -1;
}

static_assert(key_code(console::scan::del) < 0, "Delete empties the field; it has no code");
static_assert(code_enter < codes_handing_back_below, "Enter hands the text back");
static_assert(
    [] {
        for (const scan_key& k : key_table)
            if ((k.code < codes_handing_back_below) != (k.code != code_f3)) return false;
        return true;
    }(),
    "every code but F3's hands the text back");

}  // namespace stuff
