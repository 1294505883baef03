// The terminfo entries as loaded: the ready strings, what the keys send, the renderer on them,
// and the terminal types that are refused.
#include "terminfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "key_decoder.h"
#include "terminal_render.h"

namespace {

using console::charset;
using console::renderer;
using console::screen_state;
using console::terminal_caps;

screen_state blank_screen() {
    screen_state s{};
    for (auto& row : s.cells)
        for (auto& c : row) c = console::cell{' ', 0x07};
    s.left = s.top = 1;
    s.right = console::screen_cols;
    s.bottom = console::screen_rows;
    s.curx = s.cury = 1;
    s.attr = 0x07;
    return s;
}

TEST(terminfo, XtermEntryGivesTheExpectedStrings) {
    terminal_caps caps;
    std::string reason;
    ASSERT_TRUE(console::load_terminfo_caps("xterm-256color", caps, reason)) << reason;
    EXPECT_EQ(caps.colours, 256);
    EXPECT_EQ(caps.cursor_to(4, 9), "\x1b[5;10H");
    EXPECT_EQ(caps.foreground(11), "\x1b[93m");
    EXPECT_EQ(caps.background(4), "\x1b[44m");
    EXPECT_EQ(caps.keypad_on, "\x1b[?1h\x1b=");
    renderer r(caps, charset::utf8);
    screen_state s = blank_screen();
    std::string out;
    r.render(s, 80, 25, out);
    out.clear();
    s.cells[7][26] = {0xCD, 0x1E};
    r.render(s, 80, 25, out);
    EXPECT_EQ(out, "\x1b[?25l\x1b[8;27H\x1b[93m\x1b[44m═\x1b[1;1H\x1b[?12l\x1b[?25h");
}

// What the entry says its keys send, and the decoder's sequences built from it, the entry's first.
TEST(terminfo, KeysAreLookedUpInTheEntryLoaded) {
    terminal_caps caps;
    std::string reason;
    ASSERT_TRUE(console::load_terminfo_caps("linux", caps, reason)) << reason;
    ASSERT_NE(caps.key_string, nullptr);
    EXPECT_STREQ(caps.key_string("kf1"), "\x1b[[A");
    EXPECT_STREQ(caps.key_string("kcuu1"), "\x1b[A");
    EXPECT_EQ(caps.key_string("no-such-capability"), nullptr);
    const std::vector<console::key_sequence> sequences = console::key_sequences(caps.key_string);
    ASSERT_FALSE(sequences.empty());
    EXPECT_EQ(sequences.front().bytes, "\x1b[A");
    EXPECT_EQ(sequences.front().result.scan, console::scan::up);
}

TEST(terminfo, UnknownTerminalIsRefusedWithItsName) {
    terminal_caps caps;
    std::string reason;
    EXPECT_FALSE(console::load_terminfo_caps("no-such-terminal-type", caps, reason));
    EXPECT_EQ(reason, "terminal type 'no-such-terminal-type' is not known");
    EXPECT_FALSE(console::load_terminfo_caps("dumb", caps, reason));
    EXPECT_EQ(reason, "terminal type 'dumb' cannot address the cursor");
}

}  // namespace
