// The field editor driven by scripted keys: the edit rules, every key code, the bytes it takes
// and refuses, the field during and after the edit, and the caller's attribute.
#include <cctype>
#include <cstring>
#include <ostream>
#include <string>

#include "STUFF/ZEB_GETS/zeb_gets.h"
#include "console/conio.h"
#include "console/screen.h"
#include "tests/support/screen_check.h"

namespace {

using screen_check::attribute;
using screen_check::attribute_of;
using screen_check::attrs;
using screen_check::cursor;
using screen_check::grey_on_black;
using screen_check::paint;
using screen_check::text;
using screen_check::white_on_red;
namespace keys = console::keys;

// The query panel's yellow on blue, the caller's colours, and the field's yellow on black while it
// is edited.
constexpr unsigned char panel = attribute_of(YELLOW, BLUE);
constexpr unsigned char field = attribute_of(YELLOW, BLACK);

// The device-number field of the query panel: 3 columns from (15, 10).
constexpr int16_t field_x = 15;
constexpr int16_t field_y = 10;

struct zeb_gets_test : screen_check::screen_test {
    // Zeroed at the start, and edit() copies at most 199 characters, so the last byte stays zero
    // and the text is terminated. It has ample room for the widest field, 76 columns.
    char string[200] = {};

    void SetUp() override {
        screen_test::SetUp();
        // The label ends at column 11 and dots fill the row up to the border. Blanks written by
        // the field thus stand out from the dots around it, and a write outside the field would
        // erase a dot.
        paint(1, field_y, "║ Device #:" + std::string(68, '.') + "║", panel);
        textattr(panel);
    }
    // Edits entry in a field lenght columns wide at the device-number position, yellow on black.
    int16_t edit(const char* entry, int16_t lenght, std::string_view script) {
        // strncpy fills the rest of the buffer with zeros, so a second edit in the same test finds
        // nothing of the first one's text.
        std::strncpy(string, entry, sizeof string - 1);
        keys(script);
        return zeb_gets(field_x, field_y, lenght, string, BLACK, YELLOW);
    }
};

// One edit with the three things it yields: the return code, the caller's string and the row on
// the screen. They are checked separately because F3, for example, must leave the string alone and
// also redraw it.
struct edit_case {
    const char* name;
    const char* entry;
    int16_t lenght;
    std::string script;
    int16_t code;
    const char* result;
    const char* shown;  // the field row from column 14 on, after the call
};

void PrintTo(const edit_case& c, std::ostream* os) { *os << c.name; }

class zeb_gets_edits : public zeb_gets_test, public ::testing::WithParamInterface<edit_case> {};

TEST_P(zeb_gets_edits, FollowTheEditRules) {
    const edit_case& c = GetParam();
    EXPECT_EQ(edit(c.entry, c.lenght, c.script), c.code);
    EXPECT_STREQ(string, c.result);
    // Reading starts one column before the field, and the expected text ends one column after it,
    // so the dots at both ends show that the field kept to its width.
    EXPECT_EQ(text(field_x - 1, field_y, static_cast<int>(std::strlen(c.shown))), c.shown);
    EXPECT_FALSE(backend.keys_left()) << "the edit ended early";
}

const std::string del(keys::del);
const std::string f3(keys::f3);

// Typing replaces the entry only as the first edit: after a backspace it appends, so "abc" with
// backspace and d gives "abd". A character that finds the field full starts it over, so 1234 in
// three columns leaves 4. Delete clears only the working text; Esc brings the entry back, and F3
// returns 68 with the entry unchanged. The script "12\x1B" "5\r" is split because a hex escape
// would take in the 5. Scan code scripts carry their length because of their zero bytes.
INSTANTIATE_TEST_SUITE_P(
    rules, zeb_gets_edits,
    ::testing::Values(
        edit_case{"full field starts over", "", 3, "1234\r", 12, "4", ".4  ."},
        edit_case{"field filled exactly", "", 3, "123\r", 12, "123", ".123."},
        edit_case{"first character replaces the entry", "abc", 3, "x\r", 12, "x", ".x  ."},
        edit_case{"enter keeps the entry", "abc", 3, "\r", 12, "abc", ".abc."},
        edit_case{"backspace first shortens the entry", "abc", 3, "\bd\r", 12, "abd", ".abd."},
        edit_case{"backspaces then typing extends", "abc", 3, "\b\bxy\r", 12, "axy", ".axy."},
        edit_case{"backspace on an empty field", "ab", 3, "\b\b\b\bq\r", 12, "q", ".q  ."},
        edit_case{"delete empties the field", "abc", 3, del + "\r", 12, "", ".   ."},
        edit_case{"delete and then typing", "abc", 3, del + "z\r", 12, "z", ".z  ."},
        edit_case{"delete leaves the entry untouched", "abc", 3, del + "\x1B\r", 12, "abc",
                  ".abc."},
        edit_case{"esc empties a field empty on entry", "", 3,
                  "12\x1B"
                  "5\r",
                  12, "5", ".5  ."},
        edit_case{"esc first, then typing replaces", "abc", 3, "\x1Bx\r", 12, "x", ".x  ."},
        edit_case{"esc first, then backspace", "abc", 3, "\x1B\b\r", 12, "ab", ".ab ."},
        edit_case{"esc after typing restores the entry", "abc", 3, "xy\x1B\r", 12, "abc", ".abc."},
        edit_case{"typing after esc into the full entry", "abc", 3, "x\x1By\r", 12, "y", ".y  ."},
        edit_case{"f3 keeps the entry after typing", "abc", 3, "xy" + f3, 68, "abc", ".abc."},
        edit_case{"f3 keeps the entry after delete", "abc", 3, del + f3, 68, "abc", ".abc."},
        edit_case{"letters keep their case", "", 18, "AbC`z {y\r", 12, "AbC`z y",
                  ".AbC`z y           ."},
        edit_case{"refused bytes", "", 5, "{|}~\x7F\x80\xE9\xFF\t\x01\n\x1A\r", 12, "", ".     ."},
        edit_case{"blank, grave accent and z are taken", "", 5, " `z\r", 12, " `z", ". `z  ."},
        edit_case{"scan codes outside the table do nothing", "ab", 3,
                  std::string("\0\x47\0\x4F\0\x52\0\x0D\0\x1B\0\x08\0\x41\0\x3F\0\x1C", 18) + "x\r",
                  12, "x", ".x  ."},
        edit_case{"search field", "old text", 18, "\b\b\b\bnew\r", 12, "old new",
                  ".old new           ."}),
    [](const ::testing::TestParamInfo<edit_case>& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
        return name;
    });

// A key that ends the edit, the bytes it sends and the code returned for it. The bytes are a
// string_view because a key's sequence may contain a zero, which would end a C string.
struct code_case {
    const char* key;
    std::string_view bytes;
    int16_t code;
};

void PrintTo(const code_case& c, std::ostream* os) { *os << c.key; }

class zeb_gets_codes : public zeb_gets_test, public ::testing::WithParamInterface<code_case> {};

// Backspace and 7 first turn "ab" into "a7", so the check tells the edited text from the entry. A
// key that ended the edit but dropped the changes would leave "ab".
TEST_P(zeb_gets_codes, EndTheEditAndHandTheTextBack) {
    const code_case& c = GetParam();
    EXPECT_EQ(edit("ab", 3, "\b7" + std::string(c.bytes)), c.code);
    EXPECT_STREQ(string, "a7");
    EXPECT_EQ(text(field_x, field_y, 3), "a7 ");
    EXPECT_FALSE(backend.keys_left());
}

// F3 is not in this table: it also ends the edit but hands back the entry, so "a7" would be wrong
// for it. These names are plain letters and digits and need no replacing.
INSTANTIATE_TEST_SUITE_P(
    key_table, zeb_gets_codes,
    ::testing::Values(code_case{"Up", keys::up, 1}, code_case{"Down", keys::down, 2},
                      code_case{"Left", keys::left, 3}, code_case{"Right", keys::right, 4},
                      code_case{"PageDown", keys::page_down, 5},
                      code_case{"PageUp", keys::page_up, 6}, code_case{"Enter", keys::enter, 12},
                      code_case{"F1", keys::f1, 13}, code_case{"F2", keys::f2, 14},
                      code_case{"F4", keys::f4, 15}),
    [](const ::testing::TestParamInfo<code_case>& info) { return std::string(info.param.key); });

// The field while the edit goes on: the script runs out and the screen stays as it was then.
struct during_case {
    const char* name;
    const char* entry;
    std::string script;
    const char* shown;  // columns 15 to 17
    int cursor_col;
};

void PrintTo(const during_case& c, std::ostream* os) { *os << c.name; }

class zeb_gets_during : public zeb_gets_test, public ::testing::WithParamInterface<during_case> {};

TEST_P(zeb_gets_during, ShowsTheFieldInItsColoursWithTheCursorAfterTheLastWrite) {
    const during_case& c = GetParam();
    // The script has no ending key, so the edit throws while waiting for the next one and never
    // reaches its final redraw.
    EXPECT_THROW(edit(c.entry, 3, c.script), console::script_exhausted);
    EXPECT_EQ(text(field_x - 1, field_y, 5), "." + std::string(c.shown) + ".");
    // Only columns 15 to 17 have the field's colours; the cells on either side keep the panel's.
    EXPECT_EQ(attrs(field_x - 1, field_y, 5, 1, {{'p', panel}, {'e', field}}), "peeep");
    EXPECT_EQ(cursor(), std::make_pair(c.cursor_col, static_cast<int>(field_y)));
    EXPECT_EQ(attribute(), field);
}

// The cursor follows the last write, not always the text. Delete leaves it at 18, past three
// blanks, although the field is empty, while an empty entry or Esc back to one leaves it at 15.
// After 1234 the field was restarted with 4, so it is at 16.
INSTANTIATE_TEST_SUITE_P(
    edit, zeb_gets_during,
    ::testing::Values(during_case{"on entry", "abc", "", "abc", 18},
                      during_case{"empty on entry", "", "", "   ", 15},
                      during_case{"after a typed character", "abc", "x", "x  ", 16},
                      during_case{"after the field filled", "", "123", "123", 18},
                      during_case{"after starting over", "", "1234", "4  ", 16},
                      during_case{"after backspace", "abc", "\b", "ab ", 17},
                      during_case{"after delete", "abc", del, "   ", 18},
                      during_case{"after esc", "abc", "x\x1B", "abc", 18},
                      during_case{"after esc on an empty entry", "", "12\x1B", "   ", 15}),
    [](const ::testing::TestParamInfo<during_case>& info) {
        std::string name;
        for (const char ch : std::string(info.param.name))
            name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
        return name;
    });

TEST_F(zeb_gets_test, ReturnsWithTheFieldInTheCallersColours) {
    EXPECT_EQ(edit("", 3, "12\r"), 12);
    EXPECT_EQ(text(1, field_y, 20), "║ Device #:...12 ...");
    // The field's three cells, the unused one included, are back in the panel's colours, so no
    // black patch remains once the edit is over.
    EXPECT_EQ(attrs(1, field_y, 20, 1, {{'p', panel}}), std::string(20, 'p'));
    EXPECT_EQ(attribute(), panel);
    EXPECT_EQ(cursor(), std::make_pair(17, 10)) << "just after the text";
}

TEST_F(zeb_gets_test, F3RedrawsTheEntryInTheCallersColours) {
    // Changed after SetUp painted the row, so the colours after the edit must come from the
    // attribute current at the call, not from what the cells had before.
    textattr(white_on_red);
    EXPECT_EQ(edit("ab", 3, "xyz" + f3), 68);
    EXPECT_EQ(text(field_x, field_y, 3), "ab ");
    EXPECT_EQ(attrs(field_x, field_y, 3, 1, {{'r', white_on_red}}), "rrr");
    EXPECT_EQ(attribute(), white_on_red);
    // The entry "ab" ends at column 16, so the cursor is at 17, as if xyz had never been typed.
    EXPECT_EQ(cursor(), std::make_pair(17, 10));
}

TEST_F(zeb_gets_test, FieldColoursComeFromItsArguments) {
    // A blinking caller's attribute unlike either argument, so the field's colours cannot have
    // come from it.
    textattr(attribute_of(BLINK + BLACK, LIGHTGRAY));
    keys("");
    std::strcpy(string, "hi");
    // LIGHTBLUE is 9, and its low three bits give 1, which is BLUE. The foreground keeps its blink
    // bit.
    EXPECT_THROW(zeb_gets(1, 1, 4, string, LIGHTBLUE, BLINK + LIGHTGREEN),
                 console::script_exhausted);
    EXPECT_EQ(
        attrs(1, 1, 5, 1, {{'f', attribute_of(BLINK + LIGHTGREEN, BLUE)}, {'.', grey_on_black}}),
        "ffff.")
        << "a background keeps its low three bits";
}

TEST_F(zeb_gets_test, TheFieldIsPlacedInTheCurrentWindow) {
    // The application calls it with the whole screen as window; positions are window-relative.
    window(11, 5, 40, 8);
    keys("ok\r");
    std::strcpy(string, "");
    EXPECT_EQ(zeb_gets(2, 2, 4, string, BLACK, YELLOW), 12);
    // Column 2 of a window starting at column 11 is screen column 12, and row 2 of one starting at
    // row 5 is screen row 6.
    EXPECT_EQ(text(12, 6, 4), "ok  ");
}

TEST_F(zeb_gets_test, WidthsOutsideOneTo76AreTakenAsTheNearestOfThem) {
    // Width 0 acts as 1: a fills the field, then b finds it full and starts over, leaving "b". A
    // negative width does the same.
    EXPECT_EQ(edit("", 0, "ab\r"), 12);
    EXPECT_STREQ(string, "b");
    EXPECT_EQ(edit("", -5, "ab\r"), 12);
    EXPECT_STREQ(string, "b");

    paint(1, 20, std::string(80, '.'), grey_on_black);
    keys(std::string(77, 'w') + "\r");
    std::strcpy(string, "");
    EXPECT_EQ(zeb_gets(1, 20, 200, string, BLACK, YELLOW), 12);
    EXPECT_STREQ(string, "w") << "the 77th character found a full 76-column field";
    // One w and 75 blanks make the 76 columns of the field; the four dots at columns 77 to 80 were
    // never touched.
    EXPECT_EQ(text(1, 20, 80), "w" + std::string(75, ' ') + "....");
}

TEST_F(zeb_gets_test, AnEntryLongerThanTheFieldIsKeptUntilReplaced) {
    // The width limits typing, not what the caller passes in: Enter returns all six characters.
    // Backspace removes the last character of the whole entry, f, not the last one that fits in
    // the field.
    EXPECT_EQ(edit("abcdef", 3, "\r"), 12);
    EXPECT_STREQ(string, "abcdef");
    EXPECT_EQ(edit("abcdef", 3, "\b\r"), 12);
    EXPECT_STREQ(string, "abcde");
    // After a backspace typing normally appends, but five characters remain in a field of three,
    // so x finds it full and replaces them all.
    EXPECT_EQ(edit("abcdef", 3, "\bx\r"), 12);
    EXPECT_STREQ(string, "x") << "a field holding more than it is wide is full";
}

}  // namespace
