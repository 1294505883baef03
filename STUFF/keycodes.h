// The one table of cursor and function keys that both keyboard widgets translate through.
#pragma once

#include <cstdint>

#include "scan_codes.h"

namespace stuff {

struct scan_key {
    unsigned char scan;
    int16_t code;
};

inline constexpr scan_key key_table[] = {
    {console::scan::up, 1},         // Up
    {console::scan::down, 2},       // Down
    {console::scan::left, 3},       // Left
    {console::scan::right, 4},      // Right
    {console::scan::page_down, 5},  // Page Down
    {console::scan::page_up, 6},    // Page Up
    {console::scan::f1, 13},        // F1
    {console::scan::f2, 14},        // F2
    {console::scan::f4, 15},        // F4
    {console::scan::f3, 68},        // F3
};

inline constexpr unsigned char scan_delete = console::scan::del;
inline constexpr int16_t code_enter = 12;
inline constexpr int16_t code_left = 3;
inline constexpr int16_t code_right = 4;
inline constexpr int16_t code_f2 = 14;
inline constexpr int16_t code_f3 = 68;

// The key code of a scan code, or -1 for a scan code outside the table.
constexpr int16_t key_code(int scan) {
    for (const scan_key& k : key_table)
        if (k.scan == scan) return k.code;
    return -1;
}

}  // namespace stuff
