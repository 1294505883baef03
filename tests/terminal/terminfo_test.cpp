// The terminfo entries as loaded: the ready strings, what the keys send, the renderer on them,
// and the terminal types that are refused, with the way out named.
#include "console/terminal/terminfo.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_render.h"

namespace {

using console::charset;
using console::renderer;
using console::screen_state;
using console::terminal_caps;

TEST(terminfo, XtermEntryGivesTheExpectedStrings) {
    terminal_caps caps;
    std::string reason;
    ASSERT_TRUE(console::load_terminfo_caps("xterm-256color", 38400, caps, reason)) << reason;
    EXPECT_EQ(caps.colours, 256);
    EXPECT_EQ(caps.cursor_to(4, 9), "\x1b[5;10H");
    EXPECT_EQ(caps.foreground(11), "\x1b[93m");
    EXPECT_EQ(caps.background(4), "\x1b[44m");
    EXPECT_EQ(caps.keypad_on, "\x1b[?1h\x1b=");
    renderer r(caps, charset::utf8);
    screen_state s = console::startup_screen();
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
    ASSERT_TRUE(console::load_terminfo_caps("linux", 38400, caps, reason)) << reason;
    ASSERT_NE(caps.key_string, nullptr);
    EXPECT_STREQ(caps.key_string("kf1"), "\x1b[[A");
    EXPECT_STREQ(caps.key_string("kcuu1"), "\x1b[A");
    EXPECT_EQ(caps.key_string("no-such-capability"), nullptr);
    const std::vector<console::key_sequence> sequences = console::key_sequences(caps.key_string);
    ASSERT_FALSE(sequences.empty());
    EXPECT_EQ(sequences.front().bytes, "\x1b[A");
    EXPECT_EQ(sequences.front().result.scan, console::scan::up);
}

TEST(terminfo, UnknownTerminalIsRefusedWithItsNameAndAWayOut) {
    terminal_caps caps;
    std::string reason;
    EXPECT_FALSE(console::load_terminfo_caps("no-such-terminal-type", 38400, caps, reason));
    EXPECT_EQ(reason,
              "terminal type 'no-such-terminal-type' is not known\n"
              "install its terminfo entry (Debian's ncurses-term has many) or run with "
              "TERM=xterm-256color");
    EXPECT_FALSE(console::load_terminfo_caps("xterm-kitty-no-such", 38400, caps, reason));
    EXPECT_EQ(reason.substr(reason.find('\n') + 1),
              "install its terminfo entry (Debian package kitty-terminfo) or run with "
              "TERM=xterm-256color");
    EXPECT_FALSE(console::load_terminfo_caps("dumb", 38400, caps, reason));
    EXPECT_EQ(reason, "terminal type 'dumb' cannot address the cursor");
}

// Where the entry of a terminal type is to be had: the package of its family where Debian has
// one apart from ncurses-term.
TEST(terminfo, UnknownTypeHintNamesThePackageOfItsFamily) {
    const std::pair<const char*, const char*> cases[] = {
        {"xterm-kitty", "Debian package kitty-terminfo"},
        {"foot", "Debian package foot-terminfo"},
        {"foot-direct", "Debian package foot-terminfo"},
        {"xterm-ghostty", "Debian's ncurses-term has many"},
        {"wezterm", "Debian's ncurses-term has many"},
        {"kitty", "Debian's ncurses-term has many"},  // ncurses-term's own
        {"", "Debian's ncurses-term has many"},
    };
    for (const auto& [term, where] : cases)
        EXPECT_EQ(console::unknown_type_hint(term), std::string("install its terminfo entry (") +
                                                        where + ") or run with TERM=xterm-256color")
            << term;
}

}  // namespace
