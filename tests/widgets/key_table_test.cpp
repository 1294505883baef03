// The one key-code table: the code of every scan code as the keyboard's documentation gives it,
// and both widgets acting on every scan code as the table says.
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "STUFF/LIGHTBAR/lightbar.h"
#include "STUFF/ZEB_GETS/zeb_gets.h"
#include "STUFF/keycodes.h"
#include "tests/support/screen_check.h"

namespace {

// The documented codes, by the scan code that follows the zero byte; every other scan code has
// none.
const std::map<int, int16_t> documented{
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

int16_t documented_code(int scan) {
    const auto found = documented.find(scan);
    return found == documented.end() ? int16_t{-1} : found->second;
}

// The two bytes of the key with this scan code.
std::string extended(int scan) { return {'\0', static_cast<char>(scan)}; }

TEST(key_code_table, GivesTheDocumentedCodeOfEveryScanCode) {
    for (int scan = 0; scan <= 0xFF; ++scan)
        EXPECT_EQ(stuff::key_code(scan), documented_code(scan)) << "scan code " << scan;
    EXPECT_EQ(stuff::code_enter, 12);
    EXPECT_EQ(stuff::codes_handing_back_below, 27);
}

using widgets_on_every_scan_code = screen_check::screen_test;

TEST_F(widgets_on_every_scan_code, TheFieldEditorEndsWithTheTableCode) {
    for (int scan = 0; scan <= 0xFF; ++scan) {
        SCOPED_TRACE("scan code " + std::to_string(scan));
        char string[8] = "ab";
        keys(extended(scan) + "\r");
        const int16_t code = zeb_gets(5, 5, 3, string, BLACK, YELLOW);
        const int16_t expected = stuff::key_code(scan);
        if (expected >= 0) {
            EXPECT_EQ(code, expected);
            EXPECT_TRUE(backend.keys_left()) << "the key ends the edit; Enter stays unread";
        } else {
            EXPECT_EQ(code, stuff::code_enter) << "the key has no code; Enter ends the edit";
            EXPECT_FALSE(backend.keys_left());
        }
        EXPECT_STREQ(string, scan == 0x53 ? "" : "ab") << "Delete alone empties the field";
    }
}

TEST_F(widgets_on_every_scan_code, TheBarMenuMovesOnLeftAndRightAlone) {
    for (int scan = 0; scan <= 0xFF; ++scan) {
        SCOPED_TRACE("scan code " + std::to_string(scan));
        keys(extended(scan) + "\r");
        const int16_t code = stuff::key_code(scan);
        const int16_t expected = code == stuff::code_left ? 3 : code == stuff::code_right ? 2 : 1;
        EXPECT_EQ(lightbar(25, 12, "Continue", "New Prameter", "Exit", ""), expected);
        EXPECT_FALSE(backend.keys_left());
    }
}

}  // namespace
