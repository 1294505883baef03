// Key events of the Windows console as the console's keys: characters as their byte, cursor and
// function keys as 0 and their scan code, the keypad typing digits with Num Lock on.
#include "console/windows/windows_keys.h"

#include <gtest/gtest.h>

#include <optional>

#include "console/scan_codes.h"

namespace {

using console::key;
namespace scan = console::scan;

// Builds a console key record. Fields not set here are zero and the repeat count is one, so a case
// names only what matters to it. The character goes into the wide member of the union, and zero
// there means that the key produced none.
KEY_EVENT_RECORD event(bool down, WORD virtual_key, WORD scan, wchar_t ch, DWORD state = 0) {
    KEY_EVENT_RECORD e{};
    e.bKeyDown = down ? TRUE : FALSE;
    e.wRepeatCount = 1;
    e.wVirtualKeyCode = virtual_key;
    e.wVirtualScanCode = scan;
    e.uChar.UnicodeChar = ch;
    e.dwControlKeyState = state;
    return e;
}

// An empty expected value means that the event must yield no key at all, which differs from a key
// whose byte is 0.
struct key_case {
    const char* what;
    KEY_EVENT_RECORD event;
    std::optional<key> expected;
};

// A character takes precedence over the scan code: keypad 8 gives '8' when the event carries one
// and Up when it does not. Enter and Esc are also known without their character. Releases yield
// nothing, except that of Alt when it carries a character composed on the keypad. Characters
// beyond ASCII become their code page 437 byte, so e acute gives 0x82, and one without a place
// there gives no key.
TEST(windows_keys, EventsBecomeTheConsolesKeys) {
    const key_case cases[] = {
        {"a", event(true, 'A', 30, L'a'), key{'a', 0}},
        {"shifted A", event(true, 'A', 30, L'A', SHIFT_PRESSED), key{'A', 0}},
        {"release of a", event(false, 'A', 30, L'a'), std::nullopt},
        {"Enter", event(true, VK_RETURN, 28, L'\r'), key{13, 0}},
        {"keypad Enter", event(true, VK_RETURN, 28, L'\r', ENHANCED_KEY), key{13, 0}},
        {"Backspace", event(true, VK_BACK, 14, L'\b'), key{8, 0}},
        {"Esc", event(true, VK_ESCAPE, 1, L'\x1b'), key{27, 0}},
        {"Esc without its character, as wine gives it", event(true, VK_ESCAPE, 1, 0), key{27, 0}},
        {"Enter without its character", event(true, VK_RETURN, 28, 0), key{13, 0}},
        {"Ctrl-Enter, a line feed", event(true, VK_RETURN, 28, L'\n', LEFT_CTRL_PRESSED),
         key{10, 0}},
        {"Tab", event(true, VK_TAB, 15, L'\t'), key{9, 0}},
        {"Ctrl-A", event(true, 'A', 30, L'\x01', LEFT_CTRL_PRESSED), key{1, 0}},
        {"Up", event(true, VK_UP, 72, 0, ENHANCED_KEY), key{0, scan::up}},
        {"Down", event(true, VK_DOWN, 80, 0, ENHANCED_KEY), key{0, scan::down}},
        {"Left", event(true, VK_LEFT, 75, 0, ENHANCED_KEY), key{0, scan::left}},
        {"Right", event(true, VK_RIGHT, 77, 0, ENHANCED_KEY), key{0, scan::right}},
        {"Page Down", event(true, VK_NEXT, 81, 0, ENHANCED_KEY), key{0, scan::page_down}},
        {"Page Up", event(true, VK_PRIOR, 73, 0, ENHANCED_KEY), key{0, scan::page_up}},
        {"Delete", event(true, VK_DELETE, 83, 0, ENHANCED_KEY), key{0, scan::del}},
        {"F1", event(true, VK_F1, 59, 0), key{0, scan::f1}},
        {"F2", event(true, VK_F2, 60, 0), key{0, scan::f2}},
        {"F3", event(true, VK_F3, 61, 0), key{0, scan::f3}},
        {"Shift-F4", event(true, VK_F4, 62, 0, SHIFT_PRESSED), key{0, scan::f4}},
        {"keypad 8, Num Lock off", event(true, VK_UP, 72, 0), key{0, scan::up}},
        {"keypad 8, Num Lock on", event(true, VK_NUMPAD8, 72, L'8', NUMLOCK_ON), key{'8', 0}},
        {"keypad 1, Num Lock on", event(true, VK_NUMPAD1, 79, L'1', NUMLOCK_ON), key{'1', 0}},
        {"keypad point, Num Lock off", event(true, VK_DELETE, 83, 0), key{0, scan::del}},
        {"release of F2", event(false, VK_F2, 60, 0), std::nullopt},
        {"Shift alone", event(true, VK_SHIFT, 42, 0, SHIFT_PRESSED), std::nullopt},
        {"Caps Lock", event(true, VK_CAPITAL, 58, 0), std::nullopt},
        {"F5, which the program has no use for", event(true, VK_F5, 63, 0), std::nullopt},
        {"Home", event(true, VK_HOME, 71, 0, ENHANCED_KEY), std::nullopt},
        {"e acute", event(true, 0, 0, L'\u00E9'), key{0x82, 0}},
        {"box corner", event(true, 0, 0, L'\u2554'), key{0xC9, 0}},
        {"euro sign, not in code page 437", event(true, 0, 0, L'\u20AC'), std::nullopt},
        {"Alt and 130 on the keypad, at the release of Alt", event(false, VK_MENU, 56, L'\u00E9'),
         key{0x82, 0}},
        {"release of Alt alone", event(false, VK_MENU, 56, 0), std::nullopt},
    };
    for (const key_case& c : cases) {
        const std::optional<key> got = console::key_from_event(c.event);
        // This check must stop the test on a mismatch: the lines below read both values, and
        // reading an empty optional is undefined. Once it passes, both are present or both absent,
        // so testing got alone is enough.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (!got) continue;
        // Both halves are compared because a character must have scan code 0 and a cursor or
        // function key byte 0. Checking only one would let a key through that claims to be both.
        EXPECT_EQ(got->byte, c.expected->byte) << c.what;
        EXPECT_EQ(got->scan, c.expected->scan) << c.what;
    }
}

}  // namespace
