// The screen model cell by cell: windows, the window-relative cursor, colours, output with its
// control bytes, wrap and scroll, saving and restoring cells, keys, tones and waits.
#include <cstring>
#include <string>
#include <vector>

#include "console/conio.h"
#include "console/screen.h"
#include "tests/support/screen_check.h"

namespace {

using screen_check::attrs;
using screen_check::cursor;
using screen_check::lines;
using screen_check::paint;
using screen_check::text;
namespace keys = console::keys;

struct console_test : screen_check::screen_test {
    static text_info info() {
        text_info ti;
        // Filled with 0xEE first, so that a field gettextinfo leaves unset shows up as a wrong
        // value and not as a plausible zero.
        std::memset(&ti, 0xEE, sizeof ti);
        gettextinfo(&ti);
        return ti;
    }
    // Puts a distinct letter in every cell of rows from..to, so moved rows can be recognised.
    static void letter_rows(int from, int to) {
        // Row 1 gets A and row 25 gets Y, so a letter tells which row its cell came from after a
        // scroll.
        for (int row = from; row <= to; ++row)
            paint(1, row, std::string(80, static_cast<char>('A' + row - 1)), 0x07);
    }
};

TEST_F(console_test, StartsWithTheWholeScreenBlankInLightGreyOnBlack) {
    const text_info ti = info();
    EXPECT_EQ(ti.winleft, 1);
    EXPECT_EQ(ti.wintop, 1);
    EXPECT_EQ(ti.winright, 80);
    EXPECT_EQ(ti.winbottom, 25);
    EXPECT_EQ(ti.attribute, 0x07);
    EXPECT_EQ(ti.normattr, 0x07);
    EXPECT_EQ(ti.screenwidth, 80);
    EXPECT_EQ(ti.screenheight, 25);
    EXPECT_EQ(ti.curx, 1);
    EXPECT_EQ(ti.cury, 1);
    for (int row = 1; row <= 25; ++row) {
        EXPECT_EQ(text(1, row, 80), std::string(80, ' ')) << "row " << row;
        // attrs draws each cell's attribute as the letter paired with it in the list; an attribute
        // not listed comes out as '?', so one stray colour breaks the match.
        EXPECT_EQ(attrs(1, row, 80, 1, {{'.', 0x07}}), std::string(80, '.')) << "row " << row;
    }
}

TEST_F(console_test, ResetScreenUndoesEverything) {
    // Changes the window, attribute, cursor and cells away from their start values, so that each
    // check below could fail if the reset missed its part.
    window(5, 5, 10, 10);
    textattr(0x9E);
    cputs("xyz");
    console::reset_screen();
    const text_info ti = info();
    EXPECT_EQ(ti.winleft, 1);
    EXPECT_EQ(ti.winbottom, 25);
    EXPECT_EQ(ti.attribute, 0x07);
    EXPECT_EQ(ti.curx, 1);
    EXPECT_EQ(text(5, 5, 3), "   ");
}

TEST_F(console_test, PutchWritesInTheCurrentAttributeAndAdvances) {
    textattr(0x1E);
    gotoxy(3, 2);
    EXPECT_EQ(putch('A'), 'A');
    putch(0xC9);
    putch('\t');  // drawn like any other byte
    // A zero byte looks like a blank in the text, so the attribute row is what proves it was
    // drawn: column 6 has 0x1E, while column 7 keeps 0x07. The cursor at 7 confirms four cells
    // written from column 3.
    putch(0);
    EXPECT_EQ(text(2, 2, 6), " A╔○  ");
    EXPECT_EQ(attrs(2, 2, 6, 1, {{'.', 0x07}, {'y', 0x1E}}), ".yyyy.");
    EXPECT_EQ(cursor(), std::make_pair(7, 2));
}

TEST_F(console_test, ControlBytesMoveTheCursorAndDrawNothing) {
    window(11, 6, 30, 10);
    gotoxy(5, 2);  // screen (15, 7)
    // a and b go to columns 15 and 16, two backspaces return to 15, and c replaces the a. That
    // leaves the cursor on column 16, which the line feed check below relies on.
    cputs("ab\b\bc");
    EXPECT_EQ(text(15, 7, 3), "cb ") << "BS moves left and erases nothing";
    putch('\n');
    EXPECT_EQ(cursor(), std::make_pair(16, 8)) << "LF keeps the column";
    putch('\r');
    EXPECT_EQ(cursor(), std::make_pair(11, 8)) << "CR goes to the window's left column";
    putch('\b');
    EXPECT_EQ(cursor(), std::make_pair(11, 8)) << "BS stops at the window's left column";
    putch(7);
    EXPECT_EQ(cursor(), std::make_pair(11, 8)) << "BEL does not move";
    EXPECT_EQ(backend.events(), std::vector<std::string>{"beep"});
    EXPECT_EQ(text(11, 8, 20), std::string(20, ' ')) << "no control byte was drawn";
}

TEST_F(console_test, OutputWrapsAtTheWindowsRightColumn) {
    // x and y fill columns 79 and 80 of row 24, and z wraps to the start of row 25. As that row
    // exists, nothing scrolls.
    gotoxy(79, 24);
    cputs("xyz");
    EXPECT_EQ(text(79, 24, 2), "xy");
    EXPECT_EQ(text(1, 25, 2), "z ");
    EXPECT_EQ(text(1, 1, 1), " ") << "no scroll from row 24";
    EXPECT_EQ(cursor(), std::make_pair(2, 25));
}

TEST_F(console_test, AByteInTheLastCellScrollsTheScreenUp) {
    letter_rows(1, 25);
    textattr(0x4F);
    gotoxy(80, 25);
    // The byte is drawn at (80, 25) first and the scroll follows at once, without waiting for
    // another byte. So '!' ends up at the end of row 24, behind the Y cells that came up from row
    // 25.
    putch('!');
    EXPECT_EQ(text(1, 1, 3, 2), lines({"BBB", "CCC"}));
    EXPECT_EQ(text(78, 24, 3, 2), lines({"YY!", "   "}));
    EXPECT_EQ(attrs(1, 24, 80, 2, {{'.', 0x07}, {'r', 0x4F}}),
              lines({std::string(79, '.') + "r", std::string(80, 'r')}))
        << "the new bottom row is blank in the current attribute";
    EXPECT_EQ(cursor(), std::make_pair(1, 25));
}

// Only the row content moves: the old row 25 (Y) shows in row 24, and the cursor keeps column 40,
// as with a line feed elsewhere.
TEST_F(console_test, LineFeedOnTheBottomRowScrollsAndKeepsTheColumn) {
    letter_rows(1, 25);
    gotoxy(40, 25);
    putch('\n');
    EXPECT_EQ(text(1, 24, 1, 2), lines({"Y", " "}));
    EXPECT_EQ(cursor(), std::make_pair(40, 25));
}

TEST_F(console_test, AWindowScrollsOnlyItsOwnCells) {
    letter_rows(1, 12);
    window(3, 2, 6, 4);
    textattr(0x20);
    // Window position (4, 3) is screen (6, 4), the window's last cell. The # is drawn there and
    // rises to row 3 by the wrap and to row 2 by the line feed, so two blank rows in 0x20 lie
    // under it. Columns 1, 2, 7 and 8 must keep their letters.
    gotoxy(4, 3);
    cputs("#\n");  // the # wraps to a scroll, and the line feed scrolls once more
    EXPECT_EQ(text(1, 1, 8, 5), lines({"AAAAAAAA",  //
                                       "BBDDD#BB",  //
                                       "CC    CC",  //
                                       "DD    DD",  //
                                       "EEEEEEEE"}));
    EXPECT_EQ(attrs(1, 2, 8, 3, {{'.', 0x07}, {'g', 0x20}}), lines({".....g..",  //
                                                                    "..gggg..",  //
                                                                    "..gggg.."}));
    EXPECT_EQ(cursor(), std::make_pair(3, 4));
}

TEST_F(console_test, ClrscrBlanksTheWindowInTheCurrentAttribute) {
    letter_rows(1, 6);
    window(2, 2, 4, 3);
    // Moves off the corner, to screen (3, 3), so that the final check shows clrscr bringing the
    // cursor back to the window's top left.
    gotoxy(2, 2);
    textattr(0x1E);
    clrscr();
    EXPECT_EQ(text(1, 1, 5, 4), lines({"AAAAA", "B   B", "C   C", "DDDDD"}));
    EXPECT_EQ(attrs(1, 1, 5, 4, {{'.', 0x07}, {'y', 0x1E}}),
              lines({".....", ".yyy.", ".yyy.", "....."}));
    EXPECT_EQ(cursor(), std::make_pair(2, 2));
}

TEST_F(console_test, AnAcceptedWindowPutsTheCursorAtItsTopLeft) {
    gotoxy(30, 20);
    window(10, 5, 20, 8);
    const text_info ti = info();
    EXPECT_EQ((std::vector<int>{ti.winleft, ti.wintop, ti.winright, ti.winbottom}),
              (std::vector<int>{10, 5, 20, 8}));
    EXPECT_EQ(ti.curx, 1);
    EXPECT_EQ(ti.cury, 1);
    // cursor() reports screen positions and text_info window positions, so the same cell is (10,
    // 5) here and (1, 1) above.
    EXPECT_EQ(cursor(), std::make_pair(10, 5));
}

TEST_F(console_test, ARefusedWindowChangesNothing) {
    struct rect {
        int16_t left, top, right, bottom;
    };
    // Each row breaks a limit: an edge before 1, past column 80 or past row 25, or a right or
    // bottom edge before its opposite. The int16_t extremes are there to catch arithmetic that
    // overflows.
    const rect refused[] = {
        {0, 1, 80, 25}, {1, 0, 80, 25},  {1, 1, 81, 25}, {1, 1, 80, 26},    {11, 5, 10, 8},
        {10, 9, 20, 8}, {-1, 1, 10, 10}, {1, -5, 10, 1}, {-32768, 1, 1, 1}, {1, 1, 32767, 25},
    };
    for (const rect& r : refused) {
        // Set up anew for each case, with the cursor off the corner: a window call that was
        // refused but still sent the cursor home would show as 1, 1 instead of 3, 4.
        window(5, 5, 30, 15);
        gotoxy(3, 4);
        window(r.left, r.top, r.right, r.bottom);
        const text_info ti = info();
        EXPECT_EQ(
            (std::vector<int>{ti.winleft, ti.wintop, ti.winright, ti.winbottom, ti.curx, ti.cury}),
            (std::vector<int>{5, 5, 30, 15, 3, 4}))
            << "window(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
    }
}

TEST_F(console_test, GotoxyIsRelativeToTheWindowAndIgnoresPositionsOutsideIt) {
    struct move {
        int16_t x, y;
        int col, row;  // where the cursor is afterwards, on the screen
    };
    // The order matters, because a refused move is expected to leave the cursor where the last
    // accepted one put it. The window is 11 columns by 4 rows, so (11, 4) is accepted as its last
    // cell, (20, 8), and the refused moves after it still expect that place until (6, 2) is
    // accepted.
    const move moves[] = {
        {1, 1, 10, 5}, {11, 4, 20, 8},  {12, 1, 20, 8}, {1, 5, 20, 8},      {0, 1, 20, 8},
        {1, 0, 20, 8}, {-1, -1, 20, 8}, {6, 2, 15, 6},  {-32768, 2, 15, 6}, {32767, 2, 15, 6},
    };
    window(10, 5, 20, 8);
    for (const move& m : moves) {
        gotoxy(m.x, m.y);
        EXPECT_EQ(cursor(), std::make_pair(m.col, m.row)) << "gotoxy(" << m.x << ", " << m.y << ")";
    }
    // Shows that output goes where the last accepted move pointed: screen column 15 is drawn, and
    // the cursor at column 16 is reported as 16 - 10 + 1 = 7.
    putch('*');
    EXPECT_EQ(text(14, 6, 3), " * ");
    const text_info ti = info();
    EXPECT_EQ(ti.curx, 7);
    EXPECT_EQ(ti.cury, 2);
}

TEST_F(console_test, ColourCallsSetTheirBitsOfTheAttribute) {
    struct change {
        const char* call;
        int before;
        void (*set)(int16_t);
        int16_t value;
        int after;
    };
    // textcolor keeps bits 4 to 6 and replaces the rest: 0x9E with 2 gives 0x10 | 0x02 = 0x12.
    // textbackground keeps bit 7 and the low four bits: 0x8E with 15 gives 0x8E | 0x70 = 0xFE, and
    // 8 counts as 0 because its low three bits are clear. textattr takes the low byte whole.
    const change changes[] = {
        {"textcolor", 0x17, textcolor, 14, 0x1E},
        {"textcolor", 0x9E, textcolor, 2, 0x12},         // clears the old blink bit
        {"textcolor", 0x17, textcolor, 0x80 | 4, 0x94},  // blink comes with the colour
        {"textcolor", 0x47, textcolor, 0x7F, 0x4F},      // bits 4 to 6 of c are dropped
        {"textcolor", 0x00, textcolor, -1, 0x8F},
        {"textbackground", 0x9E, textbackground, 1, 0x9E},
        {"textbackground", 0x8E, textbackground, 15, 0xFE},  // only the low three bits
        {"textbackground", 0x0E, textbackground, 0, 0x0E},
        {"textbackground", 0x7E, textbackground, 8, 0x0E},
        {"textattr", 0x07, textattr, 0x1FE, 0xFE},
        {"textattr", 0x07, textattr, 0x8C, 0x8C},
    };
    for (const change& c : changes) {
        // textattr sets the whole byte, so each row starts from its own value whatever the row
        // before left behind.
        textattr(static_cast<int16_t>(c.before));
        c.set(c.value);
        EXPECT_EQ(info().attribute, c.after)
            << c.call << "(" << c.value << ") on " << std::hex << c.before;
    }
    EXPECT_EQ(info().normattr, 0x07) << "the start-up attribute stays";
}

TEST_F(console_test, CputsAndCprintfWriteAtTheCursor) {
    gotoxy(1, 3);
    // cputs returns the last byte written, or 0 for an empty string, while cprintf returns the
    // number of bytes: 1 + 3 + 1 + 5 + 1 + 4 + 1 = 16. The % inside the argument is plain text, as
    // only the format is interpreted.
    EXPECT_EQ(cputs("ab"), 'b');
    EXPECT_EQ(cputs(""), 0);
    EXPECT_EQ(cprintf("[%3d|%-5s|%s]", 7, "ok", "100%"), 16);
    EXPECT_EQ(text(1, 3, 20), "ab[  7|ok   |100%]  ");
}

TEST_F(console_test, CprintfDrawsAZeroByteAConversionProduces) {
    textattr(0x1E);
    // The count of 3 includes the zero byte, so the output cannot be treated as a string that ends
    // there; the b after it must still appear.
    EXPECT_EQ(cprintf("%c%c%s", 'a', 0, "b"), 3);
    EXPECT_EQ(text(1, 1, 4), "a b ");
    EXPECT_EQ(attrs(1, 1, 4, 1, {{'y', 0x1E}, {'.', 0x07}}), "yyy.");
    // A zero byte and a space look the same in the text, so the cell itself is read to tell them
    // apart.
    EXPECT_EQ(console::cell_at(2, 1).ch, 0);
}

TEST_F(console_test, CprintfWritesLongOutputWhole) {
    // 2100 is 26 rows of 80 and 20 more, so the text needs 27 rows and the screen scrolls twice.
    // The bottom row then holds 20 x and END, with the cursor on column 24.
    const std::string long_text = std::string(2100, 'x') + "END";
    EXPECT_EQ(cprintf("%s", long_text.c_str()), 2103);
    EXPECT_EQ(text(1, 24, 80), std::string(80, 'x'));
    EXPECT_EQ(text(1, 25, 24), std::string(20, 'x') + "END ");
    EXPECT_EQ(cursor(), std::make_pair(24, 25));
}

TEST_F(console_test, GettextCopiesCellsRowByRow) {
    paint(1, 24, "Next Search", 0x13);
    paint(12, 24, "╔═", 0x9E);
    unsigned char buf[40];
    std::memset(buf, 0xAA, sizeof buf);
    gotoxy(5, 5);
    // Each cell takes two bytes, the character and then its attribute. Column 12, the first box
    // character, is therefore at bytes 22 and 23, and column 19, which was never painted, at 36
    // and 37.
    EXPECT_EQ(gettext(1, 24, 19, 24, buf), 1);
    EXPECT_EQ(buf[0], 'N');
    EXPECT_EQ(buf[1], 0x13);
    EXPECT_EQ(buf[22], 0xC9);
    EXPECT_EQ(buf[23], 0x9E);
    EXPECT_EQ(buf[36], ' ');
    EXPECT_EQ(buf[37], 0x07);
    EXPECT_EQ(buf[38], 0xAA) << "19 cells fill exactly 38 bytes";
    EXPECT_EQ(cursor(), std::make_pair(5, 5));

    paint(1, 2, "ab", 0x01);
    paint(1, 3, "cd", 0x02);
    EXPECT_EQ(gettext(1, 2, 2, 3, buf), 1);
    // The literal is split because a hex escape takes every hex digit after it: "\x01b" in one
    // piece would be the single byte 0x1B.
    EXPECT_EQ(std::string(buf, buf + 8), std::string("a\x01"
                                                     "b\x01"
                                                     "c\x02"
                                                     "d\x02"));
}

TEST_F(console_test, PuttextWritesCellsBackWithoutTouchingCursorOrAttribute) {
    const unsigned char cells[] = {'x', 0x1E, 'y', 0x4F, 'z', 0x20, 'w', 0x07};
    // The window and cursor lie well away from the rectangle, so coordinates taken as
    // window-relative would write elsewhere, and a moved cursor would no longer be at (31, 11).
    window(30, 10, 40, 12);
    textattr(0x70);
    gotoxy(2, 2);
    EXPECT_EQ(puttext(1, 1, 2, 2, cells), 1) << "absolute, not window-relative";
    EXPECT_EQ(text(1, 1, 3, 2), lines({"xy ", "zw "}));
    EXPECT_EQ(attrs(1, 1, 2, 2, {{'.', 0x07}, {'y', 0x1E}, {'r', 0x4F}, {'g', 0x20}}),
              lines({"yr", "g."}));
    EXPECT_EQ(cursor(), std::make_pair(31, 11));
    EXPECT_EQ(info().attribute, 0x70);
}

TEST_F(console_test, RectanglesOffTheScreenAreRefusedAndCopyNothing) {
    struct rect {
        int16_t left, top, right, bottom;
    };
    // Rectangles past each edge of the screen and ones with their ends swapped. The largest would
    // need 81 cells, or 162 bytes, so even if one were wrongly accepted it would stay within the
    // 400-byte buffer.
    const rect refused[] = {{1, 24, 81, 24}, {0, 24, 19, 24}, {1, 25, 19, 26},
                            {5, 1, 4, 1},    {1, 3, 1, 2},    {-3, 1, 2, 1}};
    paint(1, 1, "abc", 0x1E);
    for (const rect& r : refused) {
        unsigned char buf[400];
        std::memset(buf, 0xAA, sizeof buf);
        EXPECT_EQ(gettext(r.left, r.top, r.right, r.bottom, buf), 0);
        // The whole buffer is compared, so a copy that stops halfway and then returns 0 is caught
        // as well.
        EXPECT_EQ(std::string(buf, buf + sizeof buf), std::string(sizeof buf, '\xAA'));
        // No Q is on the screen beforehand, so a single one found afterwards means that a refused
        // puttext wrote some of its cells.
        std::memset(buf, 'Q', sizeof buf);
        EXPECT_EQ(puttext(r.left, r.top, r.right, r.bottom, buf), 0);
        EXPECT_EQ(text(1, 1, 80, 25).find('Q'), std::string::npos)
            << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
    EXPECT_EQ(text(1, 1, 4), "abc ");
}

TEST_F(console_test, GetchGivesCharacterBytesAndCursorKeysAsZeroThenScanCode) {
    // keys( is the fixture's function and keys:: the namespace alias; both can share the name
    // because lookup before :: ignores functions. Each named key is two bytes, a zero and a scan
    // code, and so takes two getch calls.
    keys(std::string("a\xE9") + std::string(keys::f2) + "\r" + std::string(keys::up));
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(getch(), 0xE9) << "bytes from 128 up come as they are";
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 60);
    EXPECT_EQ(getch(), 13);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(getch(), 0x48);
    EXPECT_FALSE(backend.keys_left());
    // A script that has run out throws instead of waiting, so a test that reads one key too many
    // fails rather than hangs.
    EXPECT_THROW(getch(), console::script_exhausted);
}

// A scan code still owed belongs to the backend it was read from, chosen then: a new choice,
// of another backend or of the same one anew, starts with its own keys.
TEST_F(console_test, AScanCodeOwedIsNotDeliveredAfterAnotherChoiceOfBackend) {
    for (const bool same : {false, true}) {
        SCOPED_TRACE(same ? "the same backend chosen anew" : "another backend");
        keys(std::string(keys::f2) + "y");
        console::scripted_backend other("x");
        // Reads only the zero of F2, so its scan code is still owed when the backend is chosen
        // again. The next getch must give a character and not 60.
        EXPECT_EQ(getch(), 0);
        console::use_backend(same ? &backend : &other);
        EXPECT_EQ(getch(), same ? 'y' : 'x');
        // other ends with this round of the loop, so the console must be pointed back at the
        // fixture's backend before then.
        console::use_backend(&backend);
    }
    keys(std::string(keys::f3));
    EXPECT_EQ(getch(), 0);
    console::reset_screen();  // the screen's reset leaves the keys alone
    EXPECT_EQ(getch(), 0x3D);
}

TEST_F(console_test, GetchShowsTheScreenBeforeItWaits) {
    // x costs one wait and F1 one more, for its zero byte; its scan code is handed over without
    // asking the backend, so three calls show the screen twice.
    keys(std::string("x") + std::string(keys::f1));
    getch();
    EXPECT_EQ(backend.presents(), 1);
    getch();
    getch();  // the scan code is already there: no wait, nothing shown
    EXPECT_EQ(backend.presents(), 2);
}

TEST_F(console_test, GetchDoesNotEchoOrMove) {
    keys("q");
    gotoxy(4, 4);
    getch();
    EXPECT_EQ(text(1, 4, 5), "     ");
    EXPECT_EQ(cursor(), std::make_pair(4, 4));
}

TEST_F(console_test, SpeakerAndTimerAreRecordedInOrder) {
    // 18 and -400 leave no event at all, and 19 is the lowest tone recorded here. A wait of 0 is
    // still recorded, and a new tone needs no quiet before it.
    sound(18);
    sound(-400);
    sound(19);
    delay(10);
    nosound();
    sound(50);
    putch(7);
    delay(0);
    EXPECT_EQ(backend.events(), (std::vector<std::string>{"tone 19", "wait 10", "quiet", "tone 50",
                                                          "beep", "wait 0"}));
}

TEST_F(console_test, DelayShowsTheScreenBeforeItWaits) {
    delay(5);
    EXPECT_EQ(backend.presents(), 1);
}

// The scripted backend on its own.
TEST(scripted_backend, KeysComeInOrderAndZeroTakesTheNextByteAsScanCode) {
    // The length is given for "\0" because a string built from the bare literal would stop at the
    // zero and be empty. The script therefore ends on a zero whose scan code is still to come, and
    // add_keys supplies it.
    console::scripted_backend b(std::string("a") + std::string(keys::del) + std::string("\0", 1));
    b.add_keys("\x1B");
    console::key k = b.read_key();
    EXPECT_EQ(k.byte, 'a');
    k = b.read_key();
    EXPECT_EQ(k.byte, 0);
    EXPECT_EQ(k.scan, 0x53);
    // Counts bytes and not keys: one for a and two for Delete.
    EXPECT_EQ(b.keys_read(), 3U);
    k = b.read_key();
    EXPECT_EQ(k.byte, 0);
    EXPECT_EQ(k.scan, 0x1B) << "the byte after a zero is a scan code, whatever it is";
    EXPECT_FALSE(b.keys_left());
    EXPECT_THROW(b.read_key(), console::script_exhausted);
}

// A lone zero is only half a key, so the read throws rather than return a key without its scan
// code.
TEST(scripted_backend, AZeroWithoutScanCodeRunsOut) {
    console::scripted_backend b(std::string("\0", 1));
    EXPECT_THROW(b.read_key(), console::script_exhausted);
}

TEST(scripted_backend, EmptyScriptRunsOutAtOnce) {
    console::scripted_backend b;
    EXPECT_FALSE(b.keys_left());
    EXPECT_THROW(b.read_key(), console::script_exhausted);
}

TEST(scripted_backend, RecordsEventsInOrderAndForgetsThemOnRequest) {
    console::scripted_backend b;
    b.tone_on(440);
    b.wait(25);
    b.tone_off();
    b.beep();
    EXPECT_EQ(b.events(), (std::vector<std::string>{"tone 440", "wait 25", "quiet", "beep"}));
    b.clear_events();
    EXPECT_TRUE(b.events().empty());
}

TEST(scripted_backend, RecordsTheScreenAtEveryKeyReadOnceAsked) {
    // This test has no fixture, so it resets the screen itself; the cells checked below depend on
    // output starting at the top left.
    console::reset_screen();
    console::scripted_backend b("ab");
    console::use_backend(&b);
    getch();
    b.record_screens();
    putch('x');
    getch();
    putch('y');
    // The screen is recorded before the read is found to have no key, which is why a failed read
    // still leaves the second screen.
    EXPECT_THROW(getch(), console::script_exhausted);
    // b is local to the test, so the console must let go of it before it is destroyed.
    console::use_backend(nullptr);
    ASSERT_EQ(b.screens().size(), 2U) << "the read before the asking is not kept";
    EXPECT_EQ(b.screens()[0].cells[0][0].ch, 'x');
    EXPECT_EQ(b.screens()[0].cells[0][1].ch, ' ');
    EXPECT_EQ(b.screens()[1].cells[0][1].ch, 'y') << "the read that ran out keeps its screen";
}

// draw_byte shows every byte as a glyph, control bytes too, and moves on as written text does.
TEST_F(console_test, DrawByteDrawsControlBytesAsGlyphsAndWrapsAndScrolls) {
    window(10, 5, 12, 6);
    textattr(0x1E);
    // Starts on the second of three columns: 7 and 8 fill row 5, then 10 and 13 take the first two
    // cells of row 6. That leaves the corner free for z, which scrolls the window, and ! starts
    // the new bottom row.
    gotoxy(2, 1);
    for (const unsigned char c : {7, 8, 10, 13}) console::draw_byte(c);
    EXPECT_EQ(text(10, 5, 3, 2), " •◘\n◙♪ ");
    EXPECT_EQ(attrs(10, 5, 3, 2, {{'Y', 0x1E}, {'.', 0x07}}), ".YY\nYY.");
    EXPECT_TRUE(backend.events().empty()) << "a drawn BEL does not beep";
    console::draw_byte('z');  // the bottom-right cell: the window scrolls
    console::draw_byte('!');
    EXPECT_EQ(text(10, 5, 3, 2), "◙♪z\n!  ");
    EXPECT_EQ(cursor(), std::make_pair(11, 6));
}

// The test planes themselves: a cell holding a line feed byte is a glyph, not a row break.
TEST_F(console_test, TextPlaneShowsControlByteGlyphs) {
    const unsigned char cells[] = {'\n', 0x07, 0x01, 0x07, 0xFF, 0x07};
    puttext(1, 1, 3, 1, cells);
    // The only line break expected is the one text puts between rows; the cell holding byte 10
    // shows as a glyph, and 0xFF as a no-break space, distinct from an ordinary blank.
    EXPECT_EQ(text(1, 1, 3, 2), "◙☺\u00A0\n   ");
    EXPECT_EQ(attrs(1, 1, 3, 1, {{'.', 0x07}}), "...");
    // With only 0x08 listed, cells in 0x07 must come out as '?', which shows that the helper
    // cannot pass over an unexpected attribute.
    EXPECT_EQ(attrs(1, 1, 3, 1, {{'.', 0x08}}), "???");
}

}  // namespace
