// Key events of the Windows console translated into the console's keys.
#include "windows_keys.h"

#include "cp437.h"

namespace console {
namespace {

struct virtual_key {
    WORD code;
    int scan;
};

// The cursor and function keys by their virtual-key code, so that the keyboard's layout and
// the keypad's arrows (Num Lock off) give the same key as the arrow block.
constexpr virtual_key cursor_keys[] = {
    {VK_UP, 0x48},   {VK_DOWN, 0x50},  {VK_LEFT, 0x4B},   {VK_RIGHT, 0x4D},
    {VK_NEXT, 0x51}, {VK_PRIOR, 0x49}, {VK_DELETE, 0x53}, {VK_F1, 0x3B},
    {VK_F2, 0x3C},   {VK_F3, 0x3D},    {VK_F4, 0x3E},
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
