// Key events of the Windows console translated into the console's keys.
#include "windows_keys.h"

#include "cp437.h"
#include "scan_codes.h"

namespace console {
namespace {

struct virtual_key {
    WORD code;
    int scan;
};

// The cursor and function keys by their virtual-key code, so that the keyboard's layout and
// the keypad's arrows (Num Lock off) give the same key as the arrow block.
constexpr virtual_key cursor_keys[] = {
    {VK_UP, scan::up},       {VK_DOWN, scan::down},      {VK_LEFT, scan::left},
    {VK_RIGHT, scan::right}, {VK_NEXT, scan::page_down}, {VK_PRIOR, scan::page_up},
    {VK_DELETE, scan::del},  {VK_F1, scan::f1},          {VK_F2, scan::f2},
    {VK_F3, scan::f3},       {VK_F4, scan::f4},
};

std::optional<key> cursor_key(WORD code) {
    for (const virtual_key& k : cursor_keys)
        if (k.code == code) return key{0, k.scan};
    return std::nullopt;
}

// A typed character as its screen byte: ASCII as it is, the rest by its code page 437 glyph.
std::optional<key> character_key(wchar_t ch) {
    if (ch < 0x80) return key{static_cast<int>(ch), 0};
    const int byte = cp437_byte(static_cast<char32_t>(ch));
    if (byte < 0) return std::nullopt;
    return key{byte, 0};
}

}  // namespace

std::optional<key> key_from_event(const KEY_EVENT_RECORD& event) {
    // A character typed as Alt and its number on the keypad comes with the release of Alt.
    if (!event.bKeyDown) {
        if (event.wVirtualKeyCode == VK_MENU && event.uChar.UnicodeChar != 0)
            return character_key(event.uChar.UnicodeChar);
        return std::nullopt;
    }
    if (std::optional<key> k = cursor_key(event.wVirtualKeyCode)) return k;
    if (event.uChar.UnicodeChar != 0) return character_key(event.uChar.UnicodeChar);
    return std::nullopt;
}

}  // namespace console
