// The query loop on the scripted keyboard: the query screen, F2, the search field and
// "<NONE>", the queries that are neither number nor text, the missing catalogue, the menu.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/app_check.h"

namespace {

using namespace app_check;

// The name holds "mouse" so that a search for that word would have something to find.
const std::string device_seven =
    record("7", "Serial mouse", "12.50", "Two buttons.", {"Ball bearing."});

void expect_query_panel(std::string_view device_field = "   ") {
    EXPECT_EQ(text(1, 8, 80), query_top());
    EXPECT_EQ(text(1, 9, 80), empty_row);
    EXPECT_EQ(text(1, 10, 80), row_of("║", " ", "║", {{5, "Device #:"}, {15, device_field}}));
    EXPECT_EQ(text(1, 11, 80), row_of("╚", "═", "╝", {{15, "<F2> to Exit"}}));
}

TEST_F(app_test, TheQueryScreen) {
    catalogue("");
    // With no keys the run stops at the number field, so this is the screen as it waits for the
    // first key. The tests expect -1 when the keys run out, 0 when the user leaves and 1 when the
    // catalogue cannot be read.
    EXPECT_EQ(run(""), -1);
    EXPECT_EQ(text(1, 1, 80, 7), same(' ', 80, 7));
    EXPECT_EQ(attrs(1, 1, 80, 7, colours), same('y', 80, 7));
    expect_query_panel();
    EXPECT_EQ(attrs(1, 8, 80, 2, colours), same('Y', 80, 2));
    // The field is the three columns from 15: 14 + 3 + 63 = 80.
    EXPECT_EQ(attrs(1, 10, 80, 1, colours), same('Y', 14) + "yyy" + same('Y', 63))
        << "the number field edits in yellow on black";
    EXPECT_EQ(attrs(1, 11, 80, 1, colours), same('Y', 80));
    EXPECT_EQ(text(1, 12, 80, 14), same(' ', 80, 14));
    EXPECT_EQ(attrs(1, 12, 80, 14, colours), same('y', 80, 14));
}

TEST_F(app_test, F2InEitherFieldClearsTheScreenBlueAndEnds) {
    catalogue(device_seven);
    // The scripts press F2 in the number field, empty and filled, and then in the search field,
    // empty and filled. Enter on an empty number is what opens the search field.
    for (const std::string& script :
         {std::string(keys::f2), "12"s + std::string(keys::f2), "\r"s + std::string(keys::f2),
          "\rmouse"s + std::string(keys::f2)}) {
        console::reset_screen();
        EXPECT_EQ(run(script), 0);
        EXPECT_EQ(text(1, 1, 80, 25), same(' ', 80, 25));
        // This is yellow on blue; leaving by the menu after a query ends in yellow on black
        // instead.
        EXPECT_EQ(attrs(1, 1, 80, 25, colours), same('Y', 80, 25));
        EXPECT_TRUE(backend.events().empty()) << "no tone";
    }
}

TEST_F(app_test, AnEmptySearchStandsAsNone) {
    catalogue(device_seven);
    // The first Enter leaves the number empty, which turns its field into " - ", and the second
    // leaves the search empty.
    EXPECT_EQ(run("\r\r"), -1);
    EXPECT_EQ(text(1, 10, 80),
              row_of("║", " ", "║",
                     {{5, "Device #:  - "}, {28, "Search String:"}, {44, "         <NONE>   "}}));
    EXPECT_EQ(attrs(1, 10, 80, 1, colours), same('Y', 80)) << "both fields back in yellow on blue";
    EXPECT_EQ(text(1, 12, 80), result_top(" End of file "));
    EXPECT_EQ(backend.events(), tone_events);
    EXPECT_EQ(text(1, 24, 80), end_menu_row);
}

TEST_F(app_test, AQueryNeitherNumberNorTextIsInvalid) {
    catalogue(device_seven);
    // Each text converts to 0 or less: "abc" and "+" have no digits where the number should start,
    // and the blank in "- 7" ends the conversion before the 7. Only an empty field leads on to the
    // search; a filled one without a positive number ends the query.
    for (const std::string number : {"0", "-5", "abc", "+", "-0", "- 7"}) {
        console::reset_screen();
        EXPECT_EQ(run(number + "\r"), -1) << number;
        EXPECT_EQ(text(1, 12, 80), result_top(" Invalid Search Prameters! ")) << number;
        EXPECT_EQ(attrs(28, 12, 27, 1, colours), same('y', 27));
        EXPECT_EQ(text(15, 10, 30), (number + "   ").substr(0, 3) + std::string(27, ' '))
            << "no search field is asked for";
        EXPECT_EQ(backend.events(), tone_events);
        EXPECT_EQ(text(1, 24, 80), end_menu_row);
    }
}

TEST_F(app_test, KeysThatEndTheNumberFieldLikeEnter) {
    catalogue(device_seven);
    // The first three vary the text, which the conversion reads as 7 in each case, and the others
    // vary the key that ends the field.
    for (const std::string& script :
         {"7x\r"s, " 7\r"s, "+7\r"s, "7"s + std::string(keys::f1), "7"s + std::string(keys::down),
          "7"s + std::string(keys::f4)}) {
        console::reset_screen();
        EXPECT_EQ(run(script), -1);
        EXPECT_EQ(text(1, 12, 80), result_top(" Device Found ")) << script;
        // The heading shows the converted number, so "7x" and "+7" also give "Device #7.".
        EXPECT_EQ(text(5, 9, 11), "Device #7. ") << script;
    }
}

TEST_F(app_test, F3KeepsTheEmptyTextOfEntryAndAsksForASearch) {
    catalogue(device_seven);
    EXPECT_EQ(run("7"s + std::string(keys::f3)), -1);
    // F3 drops the 7 just typed, so the number counts as empty and the query goes on to the search
    // field, where the keys run out.
    EXPECT_EQ(text(15, 10, 27), " - " + std::string(10, ' ') + "Search String:");
}

TEST_F(app_test, F3InTheSearchFieldForgetsTheTextAndSearchesForNone) {
    catalogue(device_seven);
    EXPECT_EQ(run("\rmouse"s + std::string(keys::f3)), -1);
    EXPECT_EQ(text(44, 10, 18), "         <NONE>   ");
    EXPECT_EQ(text(1, 12, 80), result_top(" End of file ")) << "mouse was not searched";
}

TEST_F(app_test, AMissingCatalogueKeepsThePanelsAndSaysSoOnStderr) {
    // A number, an empty search and the invalid 0 all end alike, so the missing file is reported
    // before the query is judged: 0 does not bring up the message for invalid queries.
    for (const std::string& script : {"1\r"s, "\r\r"s, "0\r"s}) {
        console::reset_screen();
        testing::internal::CaptureStderr();
        const int status = run(script);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "Cannot open input file.\nIs this file in the same directory as DEVICE.DOC?\n");
        EXPECT_EQ(status, 1);
        EXPECT_EQ(text(1, 8, 80), query_top());
        EXPECT_EQ(text(1, 12, 80), result_top(" Searching... "));
        EXPECT_EQ(text(1, 24, 80), row_of("╚", "═", "╝"));
        EXPECT_TRUE(backend.events().empty()) << "no tone";
    }
    testing::internal::CaptureStderr();
    // On some systems a directory can be opened like a file and fails only when read, so a
    // successful open alone would not be enough to go on.
    std::filesystem::create_directory("DEVICE.DOC");
    EXPECT_EQ(run("1\r"), 1) << "a directory of the name";
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}

TEST_F(app_test, TheCatalogueInLowerCaseIsFound) {
    // The file is written under its lower-case name directly, which matters where file names are
    // case-sensitive.
    dir.write("device.doc", device_seven);
    EXPECT_EQ(run("7\r"), -1);
    EXPECT_EQ(text(1, 12, 80), result_top(" Device Found "));
}

TEST_F(app_test, NextSearchStartsAFreshQueryScreen) {
    catalogue(device_seven);
    EXPECT_EQ(run(""), -1);
    const std::string first = planes();
    // Each script finishes a query and then picks the next search: by Enter on the entry first
    // selected, by its letter in either case, or by going right twice, which comes round to the
    // same entry. Comparing with the first screen shows that nothing of the old query is left.
    for (const std::string& script :
         {"0\r\r"s, "7\rn"s, "7\rN"s,
          "\r\r"s + std::string(keys::right) + std::string(keys::right) + "\r"}) {
        console::reset_screen();
        EXPECT_EQ(run(script), -1) << script;
        EXPECT_EQ(planes(), first) << script;
    }
}

TEST_F(app_test, EveryQueryReadsTheCatalogueFromTheTop) {
    catalogue(device_seven);
    // The middle Enter picks the next search. The catalogue's only record was already read by the
    // first query, so the second can find it only from the top.
    EXPECT_EQ(run("7\r\r7\r"), -1);
    EXPECT_EQ(text(1, 12, 80), result_top(" Device Found "));
    EXPECT_EQ(backend.events().size(), 2 * tone_events.size());
}

TEST_F(app_test, ExitInTheEndOfQueryMenuClearsTheScreenBlackAndEnds) {
    catalogue(device_seven);
    // With two entries, left and right both reach Exit from the one first selected. The last two
    // scripts leave after a found record and after a search, the others after an invalid query.
    for (const std::string& script : {"0\re"s, "0\rE"s, "0\r"s + std::string(keys::right) + "\r",
                                      "0\r"s + std::string(keys::left) + "\r", "7\re"s, "\r\re"s}) {
        console::reset_screen();
        EXPECT_EQ(run(script), 0) << script;
        EXPECT_EQ(text(1, 1, 80, 25), same(' ', 80, 25)) << script;
        EXPECT_EQ(attrs(1, 1, 80, 25, colours), same('y', 80, 25)) << script;
    }
}

TEST_F(app_test, MenuKeysWithoutMeaningChangeNothing) {
    catalogue(device_seven);
    // The final "e" proves that the menu was still waiting: had an earlier key started a new
    // search, the letter would have gone into the number field and the run would not have returned
    // 0.
    EXPECT_EQ(run("0\r"s + std::string(keys::up) + std::string(keys::esc) + "x7" +
                  std::string(keys::del) + "e"),
              0);
}

}  // namespace
