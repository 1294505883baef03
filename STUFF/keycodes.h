// The one table of cursor and function keys that both keyboard widgets translate through.
#pragma once

#include <cstdint>

namespace stuff {

struct scan_key {
    unsigned char scan;
    int16_t code;
};

inline constexpr scan_key key_table[] = {
    {0x48, 1},   // Up
    {0x50, 2},   // Down
    {0x4B, 3},   // Left
    {0x4D, 4},   // Right
    {0x51, 5},   // Page Down
    {0x49, 6},   // Page Up
    {0x3B, 13},  // F1
    {0x3C, 14},  // F2
    {0x3E, 15},  // F4
    {0x3D, 68},  // F3
};

inline constexpr unsigned char scan_delete = 0x53;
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
