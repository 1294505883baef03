// The lookup by device number on small catalogues: the found record cell by cell, the header
// number cases, long lines and names, separators, and records cut short by the end of the file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/app_check.h"

namespace {

using namespace app_check;

const std::string widget =
    record("12", "Widget Pro", "19.9", "First description line", {"Line one", "Line two"});

// n characters of a pattern that shows where each one lands.
std::string pattern(std::size_t n) {
    std::string s;
    // The character steps through ten values and then shifts by 17, so places 0 to 9 give '0' to
    // '9', 10 to 19 give 'A' to 'J' and 20 to 29 give 'R' to '['. Place 12, for example, is '0' +
    // 2 + 17, which is 'C'. The sequence repeats after 30 characters, so text displaced by exactly
    // 30 would look right.
    for (std::size_t i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10 + (i / 10 % 3) * 17);
    return s;
}

std::string without_carriage_returns(std::string s) {
    std::erase(s, '\r');
    return s;
}

TEST_F(app_test, TheFoundRecord) {
    catalogue("Catalogue of parts\r\n\r\n" + widget + record("13", "Other", "1.00", "x"));
    EXPECT_EQ(run("12\r"), -1);
    EXPECT_EQ(text(1, 8, 80), query_top());
    EXPECT_EQ(text(1, 9, 80), row_of("║", " ", "║", {{5, "Device #12."}}));
    EXPECT_EQ(text(1, 10, 80), row_of("║", " ", "║", {{5, "Device:  Widget Pro"}, {67, "19.9"}}));
    EXPECT_EQ(text(1, 11, 80), row_of("╚", "═", "╝")) << "the prompts are gone";
    // The runs of each attribute string add up to the 80 columns: here 4 of frame and margin, 11
    // for "Device #12." and 65 for the rest.
    EXPECT_EQ(attrs(1, 9, 80, 1, colours), same('Y', 4) + same('W', 11) + same('Y', 65));
    // The white runs are the 19 characters of "Device:  Widget Pro" from column 5 and a price
    // field of 21 columns, 50 to 70. The price stands at the right end of that field, which puts
    // the four characters of "19.9" at column 67.
    EXPECT_EQ(attrs(1, 10, 80, 1, colours),
              same('Y', 4) + same('W', 19) + same('Y', 26) + same('W', 21) + same('Y', 10));
    EXPECT_EQ(text(1, 12, 80), result_top(" Device Found "));
    EXPECT_EQ(text(1, 13, 80), row_of("║", " ", "║", {{3, "First description line"}}));
    // The description's colour begins one column before its text: the blank in column 2 and the 22
    // characters from column 3 make the 23.
    EXPECT_EQ(attrs(1, 13, 80, 1, colours), "y" + same('c', 23) + same('y', 56));
    EXPECT_EQ(text(1, 14, 80), row_of("║", " ", "║", {{3, "Line one"}}));
    EXPECT_EQ(text(1, 15, 80), row_of("║", " ", "║", {{3, "Line two"}}));
    EXPECT_EQ(attrs(1, 14, 80, 2, colours), same('y', 80, 2));
    for (int row = 16; row <= 23; ++row) EXPECT_EQ(text(1, row, 80), empty_row) << row;
    EXPECT_EQ(text(1, 24, 80), end_menu_row);
}

TEST_F(app_test, LfLinesShowTheSameRecordAsCrlfLines) {
    const std::string file = "intro\r\n" + widget + record("4", "Cable", "2.00", "Short.");
    // 12 and 4 are found, on either side of a record boundary, and 5 is in no header, so the not
    // listed screen is compared as well.
    for (const char* number : {"12\r", "4\r", "5\r"}) {
        catalogue(file);
        run(number);
        const std::string crlf = planes();
        console::reset_screen();
        catalogue(without_carriage_returns(file));
        run(number);
        EXPECT_EQ(planes(), crlf) << number;
        console::reset_screen();
    }
}

// Record 13 is in the file, but behind the 0x1A byte, so the lookup has to end as if the file
// stopped there.
TEST_F(app_test, TheFirst0x1AEndsTheCatalogue) {
    catalogue(widget + "\x1A" + record("13", "Hidden", "1.00", "x"));
    run("13\r");
    EXPECT_EQ(text(1, 12, 80), result_top(" Device # not listed! "));
}

struct header_case {
    const char* header;
    const char* typed;
    bool found;
};

TEST_F(app_test, TheNumberOfAHeader) {
    // The number is converted from the ninth character on and kept in 16 bits: 65548 - 65536 = 12.
    // In "12345678901 Device #5" the first eight characters are passed over, which leaves 901.
    // "Device#12" lacks the blank that makes a line a header, and "Device #abc 12" converts to 0
    // because the conversion stops at the first letter.
    const header_case cases[] = {
        {"Device #12 (replaced by #30)", "12", true},
        {"Device # 12", "12", true},
        {"Device #65548", "12", true},  // only the low 16 bits survive
        {"Device #012", "12", true},
        {"12345678901 Device #5", "901", true},  // the ninth character on, wherever the words are
        {"12345678901 Device #5", "5", false},
        {"Device#12", "12", false},
        {"Device #abc 12", "12", false},
    };
    for (const header_case& c : cases) {
        console::reset_screen();
        catalogue(c.header + "\r\nThe Name\r\n9.99\r\nFirst\r\nskipped\r\n"s + separator());
        run(c.typed + "\r"s);
        EXPECT_EQ(text(1, 12, 80),
                  result_top(c.found ? " Device Found " : " Device # not listed! "))
            << c.header;
        if (c.found) {
            // Padding and cutting to 12 columns checks the full stop too, and for a number of two
            // digits also the blank after it.
            EXPECT_EQ(text(5, 9, 12), ("Device #"s + c.typed + ".    ").substr(0, 12)) << c.header;
        }
    }
}

TEST_F(app_test, OfTwoRecordsWithOneNumberTheFirstIsShown) {
    catalogue(record("12", "Earlier", "1.00", "a") + record("12", "Later", "2.00", "b"));
    run("12\r");
    EXPECT_EQ(text(5, 10, 16), "Device:  Earlier");
}

TEST_F(app_test, TenLinesFollowTheFirst) {
    std::vector<std::string> fifteen;
    for (int i = 1; i <= 15; ++i) fifteen.push_back("Line " + std::to_string(i));
    catalogue(record("12", "Long", "1.00", "First", fifteen));
    run("12\r");
    EXPECT_EQ(text(3, 13, 5), "First");
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(text(1, 13 + i, 80), row_of("║", " ", "║", {{3, fifteen[i - 1]}})) << i;
    EXPECT_EQ(text(1, 24, 80), end_menu_row);
}

TEST_F(app_test, ASeparatorOfferingTheDeviceIsItsLastLine) {
    catalogue(record("12", "Sold", "1.00", "First", {"Line one"}, purchase_separator()) +
              record("13", "Next", "1.00", "Not this"));
    run("12\r");
    // A row has 78 columns from column 3 to the screen's edge. The comparison is made in code page
    // 437, where a character is one byte, so cutting bytes here cuts columns.
    const std::string shown = purchase_separator().substr(0, 78);
    EXPECT_EQ(screen_check::cp437(text(3, 15, 78)), shown);
    EXPECT_EQ(attrs(3, 15, 78, 1, colours), same('y', 78));
    EXPECT_EQ(text(1, 16, 80), empty_row) << "nothing after the separator";
}

TEST_F(app_test, APlainSeparatorIsNotShown) {
    catalogue(record("12", "Plain", "1.00", "First", {"Line one"}) +
              record("13", "Next", "1.00", "Not this"));
    run("12\r");
    // Row 15 is where the separator would come after "Line one". It has to be empty of the
    // separator and of the next record's lines alike.
    EXPECT_EQ(text(1, 15, 80), empty_row);
}

TEST_F(app_test, ADescriptionLineOf90CharactersIsCutAtColumn80) {
    const std::string ninety = pattern(90);
    catalogue(record("12", "Wide", "1.00", "First", {ninety, "Next"}));
    run("12\r");
    // The 78 characters kept reach from column 3 to column 80, so the last one replaces the right
    // frame. The other 12 are dropped and do not wrap, which leaves row 15 to the next line.
    EXPECT_EQ(text(1, 14, 80), "║ " + ninety.substr(0, 78));
    EXPECT_EQ(text(1, 15, 80), row_of("║", " ", "║", {{3, "Next"}}));
}

TEST_F(app_test, ALongFirstLineWrapsAndTheNextLineIsWrittenOverIt) {
    const std::string first = pattern(90);
    catalogue(record("12", "Wrap", "1.00", first, {"Line one"}));
    run("12\r");
    EXPECT_EQ(text(1, 13, 80), "║ " + first.substr(0, 78));
    // Unlike the later lines, the first one is not cut: its characters 78 to 89 wrap into columns
    // 1 to 12 of row 14. "Line one" is then written from column 3 over characters 80 to 87, so two
    // wrapped characters remain on each side of it. The widths are 2 + 8 + 2 + 67 + 1 = 80.
    EXPECT_EQ(text(1, 14, 80),
              first.substr(78, 2) + "Line one" + first.substr(88, 2) + std::string(67, ' ') + "║");
    // The colours show the order of writing: the wrapped characters that survive keep the first
    // line's colour, and the eight written later have that of an ordinary line.
    EXPECT_EQ(attrs(1, 14, 13, 1, colours), "cc" + same('y', 8) + "ccy");
}

TEST_F(app_test, ANameOf75CharactersIsReadAsNameAndPrice) {
    const std::string name = pattern(75);
    catalogue("Device #12\r\n" + name + "\r\nPRICE\r\nFirst\r\nskipped\r\n" + separator());
    run("12\r");
    // Name from column 14 wraps after column 80; the price (the name's last six characters)
    // ends in column 70 over it.
    EXPECT_EQ(text(1, 10, 80), "║   Device:  " + name.substr(0, 36) + std::string(15, ' ') +
                                   name.substr(69, 6) + name.substr(57, 10));
    // Characters 67 and 68 of the name wrap onto the panel's bottom frame.
    EXPECT_EQ(text(1, 11, 3), name.substr(67, 2) + "═");
    EXPECT_EQ(text(3, 13, 6), "PRICE ") << "the price line is the first description line";
    // With every line moved on by one, "First" falls in the place of the line that is passed over
    // after the first description line, and "skipped" becomes the next one shown.
    EXPECT_EQ(text(1, 14, 80), row_of("║", " ", "║", {{3, "skipped"}}));
}

TEST_F(app_test, ANumberThatNoHeaderCarriesIsNotListed) {
    catalogue(widget);
    EXPECT_EQ(run("5\r"), -1);
    EXPECT_EQ(text(1, 12, 80), result_top(" Device # not listed! "));
    EXPECT_EQ(attrs(30, 12, 22, 1, colours), same('y', 22));
    // The number typed and the prompts stay on the panel here, whereas a found record replaces
    // them.
    EXPECT_EQ(text(1, 10, 20), "║   Device #: 5     ");
    EXPECT_EQ(text(15, 11, 12), "<F2> to Exit");
    EXPECT_EQ(text(2, 13, 78, 11), same(' ', 78, 11));
}

// The expected texts start at different columns: row10 at column 5, row13 at column 2, so it
// begins with the margin's blank, and row14 at column 3.
struct cut_case {
    std::string file;
    std::string row10;
    std::string row13;
    std::string row14;
};

TEST_F(app_test, ARecordCutShortShowsItsMissingLinesEmpty) {
    // The cuts come after the header, in the name, in the price, in the first description line and
    // in the later lines. Only a later line loses its last character when it has no line feed, as
    // "Last line" does; the name and the first description line are shown whole.
    const cut_case cases[] = {
        {"Device #3\r\n", "Device:  ", " ", ""},
        {"Device #3\r\nName only", "Device:  Name only", " ", ""},
        {"Device #3\r\nName\r\n9.99", "Device:  Name", " ", ""},
        {"Device #3\r\nName\r\n9.99\r\nFirst line", "Device:  Name", " First line", ""},
        {"Device #3\r\nName\r\n9.99\r\nFirst\r\nskipped\r\nLine one\r\n", "Device:  Name", " First",
         "Line one"},
        {"Device #3\r\nName\r\n9.99\r\nFirst\r\nskipped\r\nLast line", "Device:  Name", " First",
         "Last lin"},
    };
    for (const cut_case& c : cases) {
        console::reset_screen();
        catalogue(c.file);
        EXPECT_EQ(run("3\r"), -1) << c.file;
        // Expected text is padded with blanks to 40 columns, so leftovers after a short or missing
        // line would fail.
        EXPECT_EQ(text(5, 10, 40), (c.row10 + std::string(40, ' ')).substr(0, 40)) << c.file;
        EXPECT_EQ(text(2, 13, 40), (c.row13 + std::string(40, ' ')).substr(0, 40)) << c.file;
        EXPECT_EQ(text(3, 14, 40), (c.row14 + std::string(40, ' ')).substr(0, 40)) << c.file;
        EXPECT_EQ(text(3, 15, 40), std::string(40, ' ')) << c.file;
        EXPECT_EQ(backend.events(), (std::vector<std::string>{"tone 50", "wait 10", "quiet"}));
    }
}

TEST_F(app_test, ALineThatStartsWithAZeroByteIsEmpty) {
    // The s suffix keeps the zero bytes, which a plain literal would end at. A line that is empty
    // for this reason still takes its row. "ab\0cd" ends at the zero as "ab" and, having no line
    // feed there, loses its last character on display, which leaves "a".
    catalogue(record("12", "Nul", "1.00", "\0first"s, {"\0hidden"s, "ab\0cd"s, "after"}));
    run("12\r");
    EXPECT_EQ(text(1, 13, 80), empty_row);
    EXPECT_EQ(text(1, 14, 80), empty_row);
    EXPECT_EQ(text(1, 15, 80), row_of("║", " ", "║", {{3, "a"}}));
    EXPECT_EQ(text(1, 16, 80), row_of("║", " ", "║", {{3, "after"}}));
}

}  // namespace
