// The renderer against a readable fake terminal: frame diffs, colours, glyphs, the size notice
// and the give-back sequence; and the padding of capability strings.
#include "console/terminal/terminal_render.h"

#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/terminal/padding.h"

namespace {

using console::charset;
using console::renderer;
using console::screen_state;
using console::terminal_caps;

// Builds capabilities whose strings are printable names in angle brackets, so an expected frame
// reads as plain text. cursor_to writes the row and then the column, both counted from 0. With
// colours at 0 the two colour functions stay unset, which leaves reverse video as the means to
// show a background.
terminal_caps fake_caps(int colours = 16) {
    terminal_caps c;
    c.cursor_to = [](int r, int col) {
        return "<" + std::to_string(r) + "," + std::to_string(col) + ">";
    };
    c.colours = colours;
    if (colours > 0) {
        c.foreground = [](int n) { return "<f" + std::to_string(n) + ">"; };
        c.background = [](int n) { return "<b" + std::to_string(n) + ">"; };
    }
    c.reset = "<0>";
    c.clear = "<clear>";
    c.bold = "<bold>";
    c.blink = "<blink>";
    c.reverse = "<rev>";
    c.hide_cursor = "<hide>";
    c.show_cursor = "<show>";
    c.acs_on = "<acs>";
    c.acs_off = "</acs>";
    // Pairs of a line-drawing letter and the byte sent for it. Each letter stands for itself here,
    // so a horizontal line in the alternate set appears in a frame as q.
    c.acs_pairs = "qqxxllkkmmjjttuuvvwwnn``aa00,,";
    return c;
}

// col and row count from 1, like the model's cursor, while cells and the fake's cursor strings
// count from 0: a byte put at (10, 5) is reached with <4,9>. The bytes must fit in the rest of the
// row.
void put(screen_state& s, int col, int row, std::string_view bytes, unsigned char attr) {
    for (char b : bytes) s.cells[row - 1][col++ - 1] = {static_cast<unsigned char>(b), attr};
}

// Renders the start-up screen once, so a test sees only the diff that follows.
struct drawn {
    // The full first frame goes into a string that is dropped; what matters is that r now
    // remembers the start-up screen as sent.
    explicit drawn(terminal_caps caps = fake_caps(), charset cs = charset::utf8)
        : r(std::move(caps), cs) {
        std::string first;
        r.render(s, 80, 25, first);
    }
    // Renders the model as it stands and returns the bytes of this frame alone. Each call also
    // moves the renderer's memory forward, so some tests call it just to settle a change before
    // the frame they check.
    std::string frame(int cols = 80, int rows = 25) {
        std::string out;
        r.render(s, cols, rows, out);
        return out;
    }
    screen_state s = console::startup_screen();
    renderer r;
};

TEST(renderer, FirstFrameClearsAndDrawsEveryCell) {
    renderer r(fake_caps(), charset::utf8);
    screen_state s = console::startup_screen();
    std::string out;
    r.render(s, 80, 25, out);
    // The 35 characters are 29 of strings and the first 6 blank cells.
    EXPECT_EQ(out.substr(0, 35), "<hide><0><clear><0,0><f7><b0>      ");
    // None of the fake strings holds a blank, so counting blanks counts cells: 2000 for the empty
    // screen.
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25);
    EXPECT_EQ(out.substr(out.size() - 11), "<0,0><show>");
}

TEST(renderer, UnchangedScreenSendsNothing) {
    drawn d;
    EXPECT_EQ(d.frame(), "");
}

TEST(renderer, WritesOnlyTheChangedCells) {
    drawn d;
    put(d.s, 10, 5, "AB", 0x1E);
    put(d.s, 20, 5, "C", 0x1E);
    // Yellow (bright brown) is terminal colour 11, blue is terminal colour 4.
    EXPECT_EQ(d.frame(), "<hide><4,9><f11><b4>AB<4,19>C<0,0><show>");
    put(d.s, 20, 5, "C", 0x17);
    // Colours carry over from one frame to the next: the background is blue already, so going from
    // 0x1E to 0x17 sends a new foreground and nothing else.
    EXPECT_EQ(d.frame(), "<hide><4,19><f7>C<0,0><show>");
}

TEST(renderer, CursorFollowsTheModel) {
    drawn d;
    d.s.curx = 15;
    d.s.cury = 10;
    // A cursor move without changed cells needs no hiding and showing around it.
    EXPECT_EQ(d.frame(), "<9,14>");
    EXPECT_EQ(d.frame(), "");
}

TEST(renderer, ColoursInProgramOrderBecomeTerminalOrder) {
    // The two orders have bits 0 and 2 swapped, so 1 becomes 4 and 6 becomes 3, while 0, 2, 5 and
    // 7 stay.
    const int expected[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    for (int c = 0; c < 8; ++c) EXPECT_EQ(console::terminal_colour(c), expected[c]) << c;
    drawn d;
    for (int fg = 0; fg < 16; ++fg) put(d.s, fg + 1, 1, "x", static_cast<unsigned char>(fg));
    const std::string out = d.frame();
    for (int fg = 0; fg < 16; ++fg) {
        // The bright bit, 8, passes through unchanged: 14 becomes 3 + 8 = 11. The closing bracket
        // in the search keeps <f1> from matching <f11>.
        const int want = expected[fg & 7] + (fg & 8);
        EXPECT_NE(out.find("<f" + std::to_string(want) + ">"), std::string::npos) << fg;
    }
}

TEST(renderer, EightColoursShowBrightAsBold) {
    drawn d(fake_caps(8));
    put(d.s, 1, 1, "a", 0x0E);
    put(d.s, 2, 1, "b", 0x06);
    put(d.s, 3, 1, "c", 0x8E);
    // Bold is taken back with the reset, which drops the colours too, so both are sent again
    // before b. For c they are still in force, and just bold and blink are added.
    EXPECT_EQ(d.frame(), "<hide><bold><f3>a<0><f3><b0>b<bold><blink>c<0,0><show>");
}

TEST(renderer, WithoutColoursABackgroundShowsReversed) {
    drawn d(fake_caps(0));
    put(d.s, 1, 1, "a", 0x17);
    put(d.s, 2, 1, "b", 0x07);
    // The reset before b ends the reverse video; with no colours there is nothing to send again
    // after it.
    EXPECT_EQ(d.frame(), "<hide><rev>a<0>b<0,0><show>");
}

TEST(renderer, Utf8GlyphsForEveryByte) {
    drawn d;
    // The length is given because the data holds a zero byte, which would otherwise end the string
    // after nine bytes. Byte 0 is drawn as a blank and 0xFF as a no-break space.
    put(d.s, 1, 1, std::string_view("\xc9\xcd\xbb\x01\x1b\x07\x0d\x7f\x82\x00\xff", 11), 0x07);
    EXPECT_EQ(d.frame(), "<hide>╔═╗☺←•♪⌂é \u00A0<0,0><show>");
}

TEST(renderer, NoControlByteEverReachesTheTerminal) {
    for (charset cs : {charset::utf8, charset::ascii}) {
        drawn d(fake_caps(), cs);
        for (int b = 0; b < 256; ++b)
            d.s.cells[b / 80][b % 80] = {static_cast<unsigned char>(b), 0x07};
        std::string out = d.frame();
        std::size_t bytes_checked = 0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const auto c = static_cast<unsigned char>(out[i]);
            // The fake's own strings are printable, so this check can cover the whole frame,
            // strings included.
            EXPECT_TRUE(c >= 0x20 && c != 0x7F) << "byte " << int(c) << " at " << i;
            if (cs == charset::ascii) {
                EXPECT_LT(c, 0x80) << "at " << i;
            }
            ++bytes_checked;
        }
        // Guards against passing on an empty or nearly empty frame.
        EXPECT_GT(bytes_checked, 256u);
    }
}

TEST(renderer, Utf8GlyphsRoundTripThroughTheTable) {
    for (int b = 0; b < 256; ++b) {
        const console::glyph g =
            console::terminal_glyph(static_cast<unsigned char>(b), charset::utf8, "");
        // Byte 0 is the one value that does not come back as itself, since it is drawn as a blank.
        // 0xFF does come back, because its glyph differs from the ordinary blank.
        EXPECT_EQ(console::cp437_from_utf8(std::string(g.bytes, g.size)),
                  b == 0 ? std::string(" ") : std::string(1, static_cast<char>(b)))
            << b;
    }
}

TEST(renderer, AsciiUsesLineDrawingAndBaseLetters) {
    const struct {
        unsigned char byte;
        // A star after the character means it is to be sent in the alternate set.
        const char* with_acs;
        const char* without_acs;
    } cases[] = {
        {0xC9, "l*", "+"}, {0xCD, "q*", "-"}, {0xBA, "x*", "|"}, {0xC4, "q*", "-"},
        {0xB3, "x*", "|"}, {0xDB, "0*", "#"}, {0x82, "e", "e"},  {0x9A, "U", "U"},
        {0x80, "C", "C"},  {0xA5, "N", "N"},  {0xE1, "?", "?"},  {0x07, "?", "?"},
        {0x00, " ", " "},  {0xFF, " ", " "},  {0x41, "A", "A"},  {0x1B, ",*", "<"},
    };
    for (const auto& c : cases) {
        for (bool acs : {true, false}) {
            // An empty pair list stands for a terminal without line drawing, which forces the
            // plain ASCII substitutes: 0xC9 gives l in the alternate set, but + without it.
            const console::glyph g =
                console::terminal_glyph(c.byte, charset::ascii, acs ? fake_caps().acs_pairs : "");
            std::string got(g.bytes, g.size);
            if (g.line_drawing) got += '*';
            EXPECT_EQ(got, acs ? c.with_acs : c.without_acs) << int(c.byte) << " acs " << acs;
        }
    }
}

TEST(renderer, AsciiSwitchesTheAlternateSetOnlyWhenNeeded) {
    drawn d(fake_caps(), charset::ascii);
    // The literal is split because A is a hexadecimal digit and would be read as part of the
    // escape before it.
    put(d.s, 1, 1,
        "\xc9\xcd\xbb"
        "A\x82",
        0x07);
    // One switch on serves the three frame bytes and one switch off the letters after them; 0x82
    // falls back to its base letter, e.
    EXPECT_EQ(d.frame(), "<hide><acs>lqk</acs>Ae<0,0><show>");
}

TEST(renderer, AlternateSetBytesComeFromTheEntry) {
    // A PC-style entry: its corners and lines are the code page's own bytes, its arrow a control
    // byte, which is never sent.
    terminal_caps caps = fake_caps();
    // Pairs for l, q, k, x and +, with none for m. So 0xC9 is sent as 0xDA and 0xBA as 0xB3, the
    // arrow 0x10 becomes > because its paired byte is a control byte, and the corner 0xC0, whose
    // letter is m, becomes +.
    caps.acs_pairs = "l\xdaq\xc4k\xbfx\xb3+\x10";
    drawn d(caps, charset::ascii);
    put(d.s, 1, 1, "\xc9\xcd\xbf\xba\x10\xc0", 0x07);
    EXPECT_EQ(d.frame(), "<hide><acs>\xda\xc4\xbf\xb3</acs>>+<0,0><show>");
}

TEST(renderer, EveryFullFrameEnablesTheAlternateSet) {
    terminal_caps caps = fake_caps();
    caps.acs_enable = "<enacs>";
    drawn d(caps, charset::ascii);
    put(d.s, 1, 1, "\xc4", 0x07);
    // The enabling string went out with the first frame, inside the constructor, so a diff does
    // not repeat it. The alternate set is left on at the end of this frame.
    EXPECT_EQ(d.frame(), "<hide><acs>q<0,0><show>");
    d.r.invalidate();
    // The alternate set still on from the q is switched off before the terminal is set up and
    // cleared anew.
    EXPECT_EQ(d.frame().substr(0, 34), "<hide></acs><enacs><0><clear><0,0>");
}

TEST(renderer, ACharacterTypedAtTheCursorIsSentAlone) {
    const struct {
        const char* what;
        int col, row;  // the changed cell
        unsigned char attr;
        int curx;  // where the cursor goes on row 10
        const char* frame;
    } cases[] = {
        {"the cursor moves on by itself", 14, 10, 0x07, 15, "9"},
        {"in a colour of its own", 14, 10, 0x1E, 15, "<f11><b4>9"},
        {"the cursor stays", 14, 10, 0x07, 14, "<hide>9<9,13><show>"},
        {"elsewhere", 20, 10, 0x07, 15, "<hide><9,19>9<9,14><show>"},
        {"in the last column", 80, 10, 0x07, 80, "<hide>9<9,79><show>"},
    };
    for (const auto& c : cases) {
        drawn d;
        // Places the terminal's cursor before the change: on the cell to be typed in for most
        // cases, and on column 80 for the last one.
        d.s.curx = c.col == 80 ? 80 : 14;
        d.s.cury = 10;
        d.frame();
        put(d.s, c.col, c.row, "9", c.attr);
        d.s.curx = c.curx;
        // At (14, 10) the glyph itself carries the cursor to column 15, so nothing else is sent.
        // After column 80 there is no next column to rely on, so the cursor is placed again
        // explicitly.
        EXPECT_EQ(d.frame(), c.frame) << c.what;
    }
}

TEST(renderer, ShortTerminalShowsTheScreenWhenTheLastRowIsBlank) {
    renderer r(fake_caps(), charset::utf8);
    screen_state s = console::startup_screen();
    // Row 24 is the lowest one visible, so the x shows that it is really drawn; the other 1919
    // cells are blanks.
    put(s, 1, 24, "x", 0x07);
    std::string out;
    r.render(s, 80, 24, out);
    EXPECT_EQ(out.find("needs"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 24 - 1);
}

TEST(renderer, SmallTerminalShowsANoticeThenTheScreenAgain) {
    drawn d;
    put(d.s, 1, 25, "x", 0x07);
    put(d.s, 80, 1, "y", 0x07);
    // Row 25 is in use and both dimensions are too small.
    const std::string notice = d.frame(60, 20);
    EXPECT_NE(notice.find("needs a terminal of at least 80x25;"), std::string::npos) << notice;
    EXPECT_NE(notice.find("60x20."), std::string::npos) << notice;
    EXPECT_TRUE(d.r.plan().showing_notice());
    // The same size and the same need send nothing further.
    EXPECT_EQ(d.frame(60, 20), "");
    // A blue blank in row 25 is content too.
    d.s.cells[24][0] = {' ', 0x10};
    // A new size replaces the notice, although the screen itself still does not fit.
    EXPECT_NE(d.frame(80, 24).find("this one is 80x24"), std::string::npos);
    const std::string back = d.frame(80, 25);
    EXPECT_FALSE(d.r.plan().showing_notice());
    // The notice has overwritten the terminal, so a diff against the old screen would be wrong:
    // the way back is a cleared, full frame.
    EXPECT_EQ(back.substr(0, 22), "<hide><0><clear><0,0><");
    EXPECT_NE(back.find('y'), std::string::npos);
}

// The text of a frame without its strings (<...>), its lines joined by blanks.
std::string frame_text(const std::string& out) {
    std::string text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] != '<') {
            text += out[i];
            continue;
        }
        i = out.find('>', i);
        if (!text.empty() && text.back() != ' ') text += ' ';
    }
    return text;
}

// The notice asks for what the screen uses now: 80x24 where row 25 is blank, which an 80x24
// terminal shows whole, and 80x25 only once row 25 is used.
TEST(renderer, NoticeNamesTheSizeInUse) {
    struct size_case {
        int last_row;  // the lowest row that holds something
        int cols, rows;
        const char* need;  // what the notice asks for, or nullptr for the screen itself
    };
    // The rows asked for follow the lowest used row: with row 11 the need is 80x11, so 60x11 is
    // too narrow while 80x11 shows the screen. Too few columns bring the notice even where rows
    // are plentiful, as at 79x30.
    const size_case cases[] = {
        {24, 80, 23, "80x24"}, {24, 80, 24, nullptr}, {25, 80, 24, "80x25"},
        {24, 79, 30, "80x24"}, {11, 60, 11, "80x11"}, {11, 80, 11, nullptr},
    };
    for (const size_case& c : cases) {
        const std::string size = std::to_string(c.cols) + "x" + std::to_string(c.rows);
        renderer r(fake_caps(), charset::utf8);
        screen_state s = console::startup_screen();
        // Column 80 makes the full width necessary as well.
        put(s, 80, c.last_row, "x", 0x07);
        std::string out;
        r.render(s, c.cols, c.rows, out);
        EXPECT_EQ(r.plan().showing_notice(), c.need != nullptr) << size;
        if (c.need) {
            EXPECT_EQ(frame_text(out), std::string("This program needs a terminal of at least ") +
                                           c.need + "; this one is " + size +
                                           ". Please enlarge it.")
                << out;
        }
    }
}

// Ctrl-L: the whole terminal drawn anew from the model, the same as a first frame, and the
// notice, which is otherwise drawn only once, too.
TEST(renderer, InvalidateDrawsTheScreenOrTheNoticeAnew) {
    drawn d;
    put(d.s, 1, 10, "Device #: 12", 0x1E);
    put(d.s, 80, 11, "x", 0x1E);
    d.s.curx = 14;
    d.s.cury = 10;
    d.frame();
    // Shows that the model is fully drawn, so that what follows comes from invalidate alone.
    EXPECT_EQ(d.frame(), "");
    d.r.invalidate();
    const std::string repaint = d.frame();
    renderer fresh(fake_caps(), charset::utf8);
    std::string first;
    fresh.render(d.s, 80, 25, first);
    // Equality with a new renderer's output means that no colour, attribute or cursor position
    // remembered from before affects the repaint.
    EXPECT_EQ(repaint, first);

    const std::string notice = d.frame(60, 20);
    ASSERT_NE(notice.find("Please"), std::string::npos) << notice;
    EXPECT_EQ(d.frame(60, 20), "");
    d.r.invalidate();
    EXPECT_EQ(d.frame(60, 20), notice);
    EXPECT_TRUE(d.r.plan().showing_notice());
}

TEST(renderer, LastFrameShowsWhatFitsInsteadOfTheNotice) {
    drawn d;
    put(d.s, 1, 25, "x", 0x07);
    put(d.s, 60, 20, "y", 0x07);
    // Column 70 lies outside the 60-column terminal used below.
    d.s.curx = 70;
    EXPECT_NE(d.frame(60, 20).find("needs"), std::string::npos);
    std::string last;
    // The last argument asks for the final frame, which cuts the screen to the terminal instead of
    // showing the notice.
    d.r.render(d.s, 60, 20, last, true);
    EXPECT_EQ(last.find("needs"), std::string::npos) << last;
    EXPECT_EQ(last.substr(0, 17), "<hide><0><clear><") << last;
    // The visible part is 1200 cells, one of them the y in its bottom right corner; the x in row
    // 25 is cut off.
    EXPECT_EQ(std::count(last.begin(), last.end(), ' '), 60 * 20 - 1);
    EXPECT_EQ(last.find('x'), std::string::npos) << last;
    // The cursor, outside the terminal, is not moved.
    EXPECT_EQ(last.substr(last.size() - 7), "y<show>") << last;
    // The drawing reaches the terminal's last row, so there is no line below to move to: the line
    // feed from row 20 makes one.
    EXPECT_EQ(d.r.leave(), "<0><19,0>\r\n<show>");
}

TEST(renderer, NoticeIsWrappedToANarrowTerminal) {
    drawn d;
    put(d.s, 1, 25, "x", 0x07);
    const std::string notice = d.frame(20, 10);
    EXPECT_NE(notice.find("<1,0>"), std::string::npos);
    // The notice must end before the tenth and last row.
    EXPECT_EQ(notice.find("<9,0>"), std::string::npos);
    // Measures the text between one string and the next. Lines are separated by cursor moves, so
    // each stretch has to fit 20 columns; "This program needs a" fills them exactly.
    for (std::size_t at = 0; (at = notice.find('<', at)) != std::string::npos; ++at) {
        const std::size_t text = notice.find('>', at) + 1;
        const std::size_t end = notice.find('<', text);
        EXPECT_LE((end == std::string::npos ? notice.size() : end) - text, 20u);
    }
}

TEST(renderer, LargerTerminalGetsTheScreenInItsCorner) {
    renderer r(fake_caps(), charset::utf8);
    screen_state s = console::startup_screen();
    std::string out;
    r.render(s, 132, 50, out);
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25);
    // Row 25 counted from 0 is the first one below the screen.
    EXPECT_EQ(out.find("<25,"), std::string::npos);
}

TEST(renderer, CornerIsSkippedWhereWritingItWouldScroll) {
    terminal_caps caps = fake_caps();
    // With automatic margins and no delayed wrap, a glyph in the last column moves the cursor on
    // at once; in the bottom right corner that would scroll the whole screen up. One cell is
    // therefore left out, giving 1999 blanks.
    caps.auto_margin = true;
    caps.late_wrap = false;
    renderer r(std::move(caps), charset::utf8);
    screen_state s = console::startup_screen();
    std::string out;
    r.render(s, 80, 25, out);
    EXPECT_EQ(std::count(out.begin(), out.end(), ' '), 80 * 25 - 1);
}

TEST(renderer, LeaveResetsAndPlacesTheCursorBelowTheDrawing) {
    drawn d;
    put(d.s, 1, 11, "x", 0x1E);
    d.frame();
    // Row 11 is the lowest with content and <11,0> is row 12, counted from 0. leave takes no
    // model, so this comes from the last frame rendered.
    EXPECT_EQ(d.r.leave(), "<0><11,0><show>");
    // A blank on a blue background counts as content, which puts the lowest used row at the bottom
    // and calls for the line feed.
    d.s.cells[24][79] = {' ', 0x10};
    d.frame();
    EXPECT_EQ(d.r.leave(), "<0><24,0>\r\n<show>");
}

// Delays as terminfo means them: pad characters only where the terminal needs them, as many
// as fill the delay at the line's speed (ten bits a character, rounded up).
TEST(terminfo, PaddingIsSentOnlyWhereTheTerminalNeedsIt) {
    struct padding_case {
        const char* what;
        std::string_view in;
        console::padding_rules rules;
        // The number of lines the string affects; it multiplies a delay marked with *, as in 10 ms
        // x 24 lines = 240 ms, which is 230.4 characters at 9600 and so 231.
        int affected;
        // Built from counted strings, since a literal with NULs in it would be cut at the first.
        std::string out;
    };
    // The usual case is a NUL as pad character; exists set to false describes a terminal that has
    // none, where even a mandatory delay is removed without sending anything.
    const auto rules = [](bool xon, int pb, int baud, char pad = '\0', bool exists = true) {
        console::padding_rules r;
        r.xon = xon;
        r.padding_baud = pb;
        r.baud = baud;
        r.pad = pad;
        r.pad_exists = exists;
        return r;
    };
    const std::string nul50(48, '\0');  // 50 ms at 9600: 48 characters
    // A / makes a delay mandatory, overriding both xon and the pb limit: 10 ms at 1200 is 1.2
    // characters, so 2 are sent. Text that does not form a complete delay, such as $<x> or $<.5>,
    // stays in the string as it is.
    const padding_case cases[] = {
        {"xon: none", "\x1b[H\x1b[J$<50>", rules(true, 0, 9600), 1, "\x1b[H\x1b[J"},
        {"no xon, no pb: all", "\x1b[H\x1b[J$<50>", rules(false, 0, 9600), 1,
         "\x1b[H\x1b[J" + nul50},
        {"below pb: none", "\x1b+$<50>", rules(false, 9601, 9600), 1, "\x1b+"},
        {"at pb: all", "\x1b+$<50>", rules(false, 9600, 9600), 1, "\x1b+" + nul50},
        {"above pb", "\x1b+$<50>", rules(false, 9601, 19200), 1, "\x1b+" + std::string(96, '\0')},
        {"the entry's pad", "\x1bM$<2>", rules(false, 0, 38400, '\x7f'), 1,
         "\x1bM" + std::string(8, '\x7f')},
        {"mandatory with xon", "\x1b[J$<10/>", rules(true, 0, 38400), 1,
         "\x1b[J" + std::string(39, '\0')},
        {"mandatory below pb", "\x1b[J$<10/>", rules(false, 19200, 1200), 1,
         "\x1b[J" + std::string(2, '\0')},
        {"per line", "\f$<10*/>", rules(false, 0, 9600), 24, "\f" + std::string(231, '\0')},
        {"per line, * after /", "\f$<10/*>", rules(false, 0, 9600), 2,
         "\f" + std::string(20, '\0')},
        {"a tenth", "a$<1.5>b", rules(false, 0, 9600), 1, "a" + std::string(2, '\0') + "b"},
        {"no pad character", "\x1b[J$<10/>", rules(false, 0, 9600, '\0', false), 1, "\x1b[J"},
        {"speed unknown", "\x1b[J$<10>", rules(false, 0, 0), 1, "\x1b[J"},
        {"two delays", "$<1>x$<1>", rules(false, 0, 19200), 1,
         std::string(2, '\0') + "x" + std::string(2, '\0')},
        {"not delays", "$<x>$5$<5$<.5>$<", rules(false, 0, 9600), 1, "$<x>$5$<5$<.5>$<"},
    };
    for (const padding_case& c : cases)
        EXPECT_EQ(console::apply_padding(c.in, c.rules, c.affected), c.out) << c.what;
}

}  // namespace
