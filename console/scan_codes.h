// The scan codes of the cursor and function keys: the byte getch gives after the 0 of such a key.
// The key decoder, the scripted backend and the widgets' key table all name them from here.
#pragma once

namespace console::scan {

inline constexpr unsigned char up = 0x48;
inline constexpr unsigned char down = 0x50;
inline constexpr unsigned char left = 0x4B;
inline constexpr unsigned char right = 0x4D;
inline constexpr unsigned char page_down = 0x51;
inline constexpr unsigned char page_up = 0x49;
inline constexpr unsigned char del = 0x53;
inline constexpr unsigned char f1 = 0x3B;
inline constexpr unsigned char f2 = 0x3C;
inline constexpr unsigned char f3 = 0x3D;
inline constexpr unsigned char f4 = 0x3E;

}  // namespace console::scan
