// Key events of the Windows console translated into the console's keys.
#include "console/windows/windows_keys.h"

#include <cstddef>

#include "console/cp437.h"
#include "console/scan_codes.h"

namespace console {
namespace {

// The keys by virtual-key code are tables, a row a key, as the terminal's are (key_decoder.h):
// data a reader checks against the key codes at a glance, looked up by a walk, as they are short.
struct virtual_key {
    WORD code;
    key result;
};

// The cursor and function keys by their virtual-key code, so that the keyboard's layout and
// the keypad's arrows (Num Lock off) give the same key as the arrow block.
constexpr virtual_key cursor_keys[] = {
    {VK_UP, {0, scan::up}},       {VK_DOWN, {0, scan::down}},      {VK_LEFT, {0, scan::left}},
    {VK_RIGHT, {0, scan::right}}, {VK_NEXT, {0, scan::page_down}}, {VK_PRIOR, {0, scan::page_up}},
    {VK_DELETE, {0, scan::del}},  {VK_F1, {0, scan::f1}},          {VK_F2, {0, scan::f2}},
    {VK_F3, {0, scan::f3}},       {VK_F4, {0, scan::f4}},
};

// Keys that are characters though an event may carry none for them (wine's console gives Esc
// without its character).
constexpr virtual_key control_keys[] = {
    {VK_ESCAPE, {27, 0}},
    {VK_RETURN, {13, 0}},
    {VK_BACK, {8, 0}},
    {VK_TAB, {9, 0}},
};

template <std::size_t n>
std::optional<key> key_of(const virtual_key (&table)[n], WORD code) {
    for (const virtual_key& k : table)
        if (k.code == code) return k.result;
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
    if (std::optional<key> k = key_of(cursor_keys, event.wVirtualKeyCode)) return k;
    if (event.uChar.UnicodeChar != 0) return character_key(event.uChar.UnicodeChar);
    return key_of(control_keys, event.wVirtualKeyCode);
}

}  // namespace console
