// The text search on small catalogues: what matches, the match screen cell by cell, the match
// menu and its three choices, and records cut short by the end of the file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_index/reader/catalogue.h"
#include "device_index/search.h"
#include "tests/support/app_check.h"

namespace {

using namespace app_check;

// Each test writes a small catalogue, plays a script of keys through the program or straight into
// text_search, and reads the screen back as text and as colour letters. Most use these three
// records, where "mouse" stands in the first one's name, in a later description line of the second
// and nowhere in the third. A script's first Enter leaves the device number empty, which leads to
// the text search; the next Enter ends the words to look for. Tests that run several scripts reset
// the screen between them, so that a check can't pass on what an earlier run left there.
const std::string parts =
    "Parts list, spring\r\n\r\n" +
    record("1", "ACME Optical Mouse", "9.99", "A three-button mouse.",
           {"USB cable.", "Scroll wheel."}) +
    record("2", "acme keyboard", "24.00", "Full-size keys.", {"Mouse port on the back."}) +
    record("3", "Monitor", "149.00", "Fifteen inch.", {"Tilt stand."});

// The name shown in the query panel after "Device:  ", up to the price.
std::string shown_name() {
    const std::string row = text(14, 10, 36);
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the name comes back
    // empty.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST_F(app_test, TheMatchScreen) {
    catalogue(parts);
    EXPECT_EQ(run("\roptical\r"), -1);
    EXPECT_EQ(text(1, 8, 80), query_top());
    EXPECT_EQ(text(1, 9, 80), row_of("║", " ", "║", {{5, "Device #1"}}));
    EXPECT_EQ(text(1, 10, 80),
              row_of("║", " ", "║", {{5, "Device:  ACME Optical Mouse"}, {68, "9.99"}}));
    EXPECT_EQ(attrs(1, 9, 80, 1, colours), same('Y', 4) + same('W', 9) + same('Y', 67));
    // The price has a field of its own, columns 50 to 71, coloured over its full 22 cells though
    // "9.99" fills just the last four. The runs add up to the row: 4 + 27 + 18 + 22 + 9 = 80.
    EXPECT_EQ(attrs(1, 10, 80, 1, colours),
              same('Y', 4) + same('W', 27) + same('Y', 18) + same('W', 22) + same('Y', 9));
    EXPECT_EQ(text(1, 11, 80), row_of("╚", "═", "╝"));
    EXPECT_EQ(text(1, 12, 80), match_menu_row);
    // The eight highlighted cells are the word Continue, the choice selected when the menu opens.
    EXPECT_EQ(attrs(24, 12, 30, 1, colours),
              "y" + same('B', 1) + same('H', 8) + same('B', 19) + "y");
    EXPECT_EQ(text(1, 13, 80), row_of("║", " ", "║", {{3, "A three-button mouse."}}));
    // Only the first description line has a colour of its own, and just over its 21 characters;
    // the lines below it keep the panel's colour.
    EXPECT_EQ(attrs(1, 13, 80, 1, colours), "yy" + same('c', 21) + same('y', 57));
    EXPECT_EQ(text(1, 14, 80), row_of("║", " ", "║", {{3, "USB cable."}}));
    EXPECT_EQ(text(1, 15, 80), row_of("║", " ", "║", {{3, "Scroll wheel."}}));
    EXPECT_EQ(attrs(1, 14, 80, 2, colours), same('y', 80, 2));
    for (int row = 16; row <= 23; ++row) EXPECT_EQ(text(1, row, 80), empty_row) << row;
    EXPECT_EQ(text(1, 24, 80), row_of("╚", "═", "╝"));
    // One match has been shown and the query has not ended, so a single tone has sounded.
    EXPECT_EQ(backend.events(), tone_events);
}

TEST_F(app_test, LetterCaseIsIgnoredBothWays) {
    catalogue(parts);
    run("\rKEYBOARD\r");
    EXPECT_EQ(shown_name(), "acme keyboard");
    console::reset_screen();
    run("\rmonitor\r");
    EXPECT_EQ(shown_name(), "Monitor");
}

TEST_F(app_test, ContinueWalksEveryMatchThenTheEndOfFile) {
    catalogue(parts);
    run("\rmouse\r");
    EXPECT_EQ(shown_name(), "ACME Optical Mouse") << "a match in the name";
    console::reset_screen();
    run("\rmouse\rc");
    EXPECT_EQ(shown_name(), "acme keyboard") << "a match in a later description line";
    console::reset_screen();
    EXPECT_EQ(run("\rmouse\rcC"), -1);
    EXPECT_EQ(text(1, 12, 80), result_top(" End of file "));
    EXPECT_EQ(text(1, 9, 80, 2), empty_row + "\n" + empty_row) << "the panel Continue cleared";
    EXPECT_EQ(text(1, 11, 80), row_of("╚", "═", "╝"));
    EXPECT_EQ(text(1, 24, 80), end_menu_row);
    // Two matches and the end of the query sound a tone each. The count is for the last run alone;
    // with the two runs before it there would be six.
    EXPECT_EQ(backend.events().size(), 3 * tone_events.size());
}

TEST_F(app_test, HeaderAndPriceAreNotSearched) {
    catalogue("Device #4 ZORK\r\nThing\r\nQUUX 5.00\r\nNothing here.\r\nskipped XYZZY\r\n" +
              separator());
    // Each word stands in a place the search must pass over: ZORK in the header, QUUX in the price
    // line, XYZZY in the line after the first description line.
    for (const char* script : {"\rzork\r", "\rquux\r", "\rxyzzy\r"}) {
        console::reset_screen();
        run(script);
        EXPECT_EQ(text(1, 12, 80), result_top(" End of file ")) << script;
    }
    console::reset_screen();
    run("\rnothing\r");
    EXPECT_EQ(text(1, 9, 80), row_of("║", " ", "║", {{5, "Device #4 ZORK"}}))
        << "the first description line is searched; the header is shown trimmed";
    // The price line is shown whole and set to the right of its 22 cells: 13 spaces and the 9
    // characters of "QUUX 5.00".
    EXPECT_EQ(text(50, 10, 22), std::string(13, ' ') + "QUUX 5.00");
}

TEST_F(app_test, NoneFindsOnlyRecordsThatContainIt) {
    catalogue(parts + record("8", "Spare <none>", "0.00", "Empty slot."));
    EXPECT_EQ(run("\r\r"), -1);
    EXPECT_EQ(shown_name(), "Spare <none>");
}

TEST_F(app_test, LinesPastTheTenthAreNeitherShownNorSearched) {
    std::vector<std::string> fourteen;
    for (int i = 1; i <= 14; ++i)
        fourteen.push_back("Line " + std::to_string(i) + " tag" + std::to_string(i));
    catalogue(record("5", "Long", "1.00", "First", fourteen) + record("6", "Next", "1.00", "x"));
    run("\rtag10\r");
    // The ten lines fill rows 14 to 23, below the first description line on row 13. An eleventh
    // would land on row 24, the panel's bottom edge, which is checked next.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(text(1, 13 + i, 80), row_of("║", " ", "║", {{3, fourteen[i - 1]}})) << i;
    EXPECT_EQ(text(1, 24, 80), row_of("╚", "═", "╝"));
    console::reset_screen();
    run("\rtag11\r");
    EXPECT_EQ(text(1, 12, 80), result_top(" End of file "));
}

TEST_F(app_test, ASeparatorRightAfterTheSkippedLineEndsTheRecord) {
    catalogue(record("1", "Alpha", "1.00", "Alpha first", {}) +
              record("2", "Beta", "2.00", "Beta first", {"Beta line"}));
    run("\ralpha\r");
    EXPECT_EQ(text(1, 13, 80), row_of("║", " ", "║", {{3, "Alpha first"}}));
    // If the separator were missed here, reading would run on into the next record and Beta's
    // lines would appear in these rows.
    for (int row = 14; row <= 23; ++row) EXPECT_EQ(text(1, row, 80), empty_row) << row;
    console::reset_screen();
    run("\rbeta\r");
    EXPECT_EQ(shown_name(), "Beta") << "the next record is read on its own";
    EXPECT_EQ(text(1, 14, 80), row_of("║", " ", "║", {{3, "Beta line"}}));
}

TEST_F(app_test, NewPrameterGoesStraightToAFreshQueryScreen) {
    catalogue(parts);
    // With no keys the program stops at its first query screen, which is the picture the three
    // scripts below must get back to.
    run("");
    const std::string fresh = planes();
    for (const std::string& script :
         {"\rmouse\rn"s, "\rmouse\rN"s, "\rmouse\r"s + std::string(keys::right) + "\r"}) {
        console::reset_screen();
        EXPECT_EQ(run(script), -1);
        EXPECT_EQ(planes(), fresh) << script;
        EXPECT_EQ(backend.events().size(), 2 * tone_events.size())
            << "the match tone and the end-of-query tone, no end-of-query menu";
    }
}

TEST_F(app_test, ExitInTheMatchMenuClearsTheScreenAndEnds) {
    catalogue(parts);
    // The menu runs Continue, New Prameter, Exit and opens on Continue, so Exit is one Left, by
    // wrapping, or two Rights away. The last script first goes on to the second match, where the
    // menu opens on Continue again.
    for (const std::string& script :
         {"\rmouse\re"s, "\rmouse\rE"s, "\rmouse\r"s + std::string(keys::left) + "\r",
          "\rmouse\r"s + std::string(keys::right) + std::string(keys::right) + "\r",
          "\rmouse\rc" + std::string(keys::left) + "\r"}) {
        console::reset_screen();
        EXPECT_EQ(run(script), 0) << script;
        EXPECT_EQ(text(1, 1, 80, 25), same(' ', 80, 25)) << script;
        EXPECT_EQ(attrs(1, 1, 80, 25, colours), same('y', 80, 25)) << script;
        // Going on to the second match sounds a second tone; leaving through Exit adds none,
        // unlike the end of a query.
        const bool continued = script.find('c') != std::string::npos;
        EXPECT_EQ(backend.events().size(), tone_events.size() * (continued ? 2 : 1)) << script;
    }
}

TEST_F(app_test, TheSearchReturnsHowItEnded) {
    catalogue(parts);
    const char line[] = "\xC4\xC4\xC4";
    struct ending_case {
        const char* what;
        const char* search;
        std::string script;
        search_end end;
        // When nothing matches, the four query panel rows stay as blank as reset_screen left them,
        // because text_search draws that panel only for a match.
        std::string rows_8_to_12;  // afterwards: the query panel and the result panel's top edge
    } const cases[] = {
        {"no match", "DISK", "", search_end::end_of_file,
         same(' ', 80, 4) + "\n" + result_top(" End of file ")},
        {"continue past the last match", "MOUSE", "\r\r", search_end::end_of_file,
         query_top() + "\n" + empty_row + "\n" + empty_row + "\n" + row_of("╚", "═", "╝") + "\n" +
             result_top(" End of file ")},
        {"new prameter on the second match", "MOUSE", "\r" + std::string(keys::right) + "\r",
         search_end::new_query,
         query_top() + "\n" + empty_row + "\n" + empty_row + "\n" + row_of("╚", "═", "╝") + "\n" +
             result_top(" Searching... ")},
        {"exit", "MOUSE", "e", search_end::exit_program, same(' ', 80, 5)},
    };
    for (const ending_case& c : cases) {
        console::reset_screen();
        // text_search is called directly, without the query screen, so the first key already
        // answers the match menu.
        keys(c.script);
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open(&fp));
        EXPECT_TRUE(text_search(&fp, c.search, line) == c.end) << c.what;
        // A key left over would mean that the search returned before the choice the case is about.
        EXPECT_FALSE(backend.keys_left()) << c.what;
        EXPECT_EQ(text(1, 8, 80, 5), c.rows_8_to_12) << c.what;
    }
}

TEST_F(app_test, TheMatchMenuMovesAndWraps) {
    catalogue(parts);
    // Right from Exit wraps to Continue; a key that begins no label changes nothing.
    run("\rmouse\r"s + std::string(keys::left) + std::string(keys::right) + "x1" +
        std::string(keys::up) + std::string(keys::f2) + "\r");
    // Only Continue leads to the second match, so this name shows that Left and Right came back to
    // it and that the other keys did not move the selection.
    EXPECT_EQ(shown_name(), "acme keyboard");
    console::reset_screen();
    run("\rmouse\r"s + std::string(keys::left));
    EXPECT_EQ(attrs(25, 12, 28, 1, colours), same('B', 23) + same('H', 4) + "B")
        << "Left on Continue selects Exit";
}

TEST_F(app_test, ALastRecordWithoutSeparatorIsMatchedAndTheSearchEnds) {
    const std::string cut = "Device #9\r\nLast one\r\n1.00\r\nFirst\r\nskipped\r\nLine a\r\nLine b";
    catalogue(parts + cut);
    EXPECT_EQ(run("\rlast\r"), -1);
    EXPECT_EQ(shown_name(), "Last one");
    // The file's last line has no CRLF, yet it is read and shown like the others.
    EXPECT_EQ(text(1, 14, 80, 2), row_of("║", " ", "║", {{3, "Line a"}}) + "\n" +
                                      row_of("║", " ", "║", {{3, "Line b"}}));
    console::reset_screen();
    EXPECT_EQ(run("\rlast\rc"), -1);
    EXPECT_EQ(text(1, 12, 80), result_top(" End of file "));
    // The shorter files end after the header, after the name and after the skipped line, so the
    // end of the file is met at different steps of reading a record.
    for (const std::string& file : {cut, "Device #9\r\n"s, "Device #9\r\nLast one"s,
                                    "Device #9\r\nLast one\r\n1.00\r\nFirst\r\nskipped"s}) {
        console::reset_screen();
        catalogue(parts + file);
        EXPECT_EQ(run("\rno such text\r"), -1) << file;
        EXPECT_EQ(text(1, 12, 80), result_top(" End of file ")) << file;
        console::reset_screen();
        // With the header alone there is no name to match, so the search ends at once and the c
        // goes to the end-of-query menu, where it does nothing. In the other files c continues
        // past the match. Both ways lead to the same panel.
        EXPECT_EQ(run("\rlast\rc"), -1) << file;
        EXPECT_EQ(text(1, 12, 80), result_top(" End of file ")) << file;
    }
}

// A zero byte before the light lines hides them from the separator test: the record goes on, and
// a match further down belongs to it.
TEST_F(app_test, ASeparatorBehindAZeroByteDoesNotEndTheRecord) {
    // The s suffix keeps the zero byte inside the string; a plain literal would be cut off there
    // when turned into a std::string.
    catalogue(record("9", "Other", "1.00", "x") +
              "Device #1\r\nName one\r\n1.00\r\nFirst\r\nskipped\r\nline a\r\n"s +
              "\0\xC4\xC4\xC4\xC4\r\nMOUSE here\r\n"s + separator());
    EXPECT_EQ(run("\rmouse\r"), -1);
    EXPECT_EQ(shown_name(), "Name one");
    // The line with the zero byte still takes a row, but shows nothing, since its text ends at
    // that byte. The match below it is therefore on row 16.
    EXPECT_EQ(text(1, 15, 80), empty_row);
    EXPECT_EQ(text(1, 16, 80), row_of("║", " ", "║", {{3, "MOUSE here"}}));
}

TEST_F(app_test, ACutRecordShowsOnlyTheLinesRead) {
    catalogue("Device #9\r\nLast one\r\n1.00");
    run("\rlast\r");
    EXPECT_EQ(text(50, 10, 22), std::string(18, ' ') + "1.00");
    // The name matched before the file ran out, and with no description line read its row must
    // stay blank.
    EXPECT_EQ(text(1, 13, 80), empty_row);
}

TEST_F(app_test, LettersAbove127MatchOnlyThemselves) {
    // The literals are split after \x87 and \x80 because the letter that follows, a or A, is a hex
    // digit and would be taken into the escape.
    catalogue(record("1", "Caf\x82 modem", "1.00",
                     "Fran\x87"
                     "ais.") +
              record("2", "CAF\x90 MODEM", "1.00",
                     "FRAN\x80"
                     "AIS."));
    const char line[] = "\xC4\xC4\xC4";
    struct search_case {
        const char* search;
        const char* found;
    } const cases[] = {
        {"CAF\x82", "Caf\x82 modem"},
        {"CAF\x90", "CAF\x90 MODEM"},
        {"FRAN\x80", "CAF\x90 MODEM"},
        {"\x82 MODEM", "Caf\x82 modem"},
    };
    // Plain letters still match in either case: "CAF\x82" finds "Caf\x82 modem". "FRAN\x80" must
    // pass over the first record, which has \x87 in that place, and find the second.
    for (const search_case& c : cases) {
        console::reset_screen();
        keys("");
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open(&fp));
        // With no keys to read, the match menu throws as soon as it asks for one, which leaves the
        // match on the screen to be checked.
        EXPECT_THROW(text_search(&fp, c.search, line), console::script_exhausted);
        EXPECT_EQ(screen_check::cp437(shown_name()), c.found) << c.search;
    }
    keys("");
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open(&fp));
    // No record has these two letters side by side, so the search reaches the end of the file and
    // returns without asking for a key.
    EXPECT_EQ(text_search(&fp, "\x82\x90", line), search_end::end_of_file);
    EXPECT_EQ(text(1, 12, 80), result_top(" End of file "));
}

}  // namespace
