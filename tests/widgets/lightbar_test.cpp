// The bar menu driven by scripted keys: both of the application's menus, wrap with Left and
// Right, choice by first letter, keys without effect, and the cells and attribute put back.
#include <cctype>
#include <ostream>
#include <string>

#include "STUFF/BOXLIB/box.h"
#include "STUFF/LIGHTBAR/lightbar.h"
#include "console/conio.h"
#include "console/screen.h"
#include "tests/support/screen_check.h"

namespace {

using screen_check::attribute;
using screen_check::attribute_of;
using screen_check::attrs;
using screen_check::cursor;
using screen_check::grey_on_black;
using screen_check::text;
using screen_check::white_on_red;
namespace keys = console::keys;

// The bar, the highlight and the panel each have a colour pair of their own, so an attribute plane
// shows which of them last wrote a cell.
constexpr unsigned char bar = attribute_of(CYAN, BLUE);
constexpr unsigned char highlight = attribute_of(YELLOW, LIGHTGRAY);
constexpr unsigned char panel = attribute_of(YELLOW, BLACK);  // the result panel's

// Runs of cells in the bar's and in the highlight's colours, for attribute planes.
std::string b(int n) { return std::string(static_cast<std::size_t>(n), 'b'); }
std::string H(int n) { return std::string(static_cast<std::size_t>(n), 'H'); }

// Lets attrs() spell each attribute as one letter, so a whole row of colours can be compared as a
// string and a mismatch shows the column where it begins.
const screen_check::legend colours{
    {'b', bar}, {'H', highlight}, {'p', panel}, {'.', grey_on_black}};

struct lightbar_test : screen_check::screen_test {
    // The result panel the application's menus stand on, titled as after a match.
    void SetUp() override {
        // The base fixture goes first; the panel and the attribute set below are built on what it
        // prepares.
        screen_test::SetUp();
        textattr(panel);
        // The box's top border is row 12 and its bottom border row 24. The match menu lies over
        // the first and the end-of-query menu over the second, so a cell not put back shows as a
        // gap in a border.
        boxt(1, BLACK, YELLOW, 1, 1, 12, 80, 24, " Device Found ");
        // An attribute that neither the panel nor the bar uses: finding it again after a call
        // shows that the menu restored the caller's attribute and did not merely leave its own.
        textattr(white_on_red);
    }
    // One blank stands before each label and one after the last, so the bar is 1 + 8 + 1 + 12 + 1
    // + 4 + 1 = 28 columns wide. From column 25 the labels begin at 26, 35 and 48. The expected
    // strings contain the label exactly as it is spelled here.
    static int16_t match_menu() { return lightbar(25, 12, "Continue", "New Prameter", "Exit", ""); }
    static int16_t end_menu() { return lightbar(1, 24, "Next Search", "Exit", "", ""); }
};

// An empty script makes the menu throw at its first wait for a key, which freezes the screen as
// the user would see it. The text and attributes on both sides are taken beforehand to show that
// drawing stays inside the bar.
TEST_F(lightbar_test, MatchMenuCoversColumns25To52WithLabelOneHighlighted) {
    const std::string left_of_bar = text(1, 12, 24) + attrs(1, 12, 24, 1, colours);
    const std::string right_of_bar = text(53, 12, 28) + attrs(53, 12, 28, 1, colours);
    keys("");
    EXPECT_THROW(match_menu(), console::script_exhausted);
    EXPECT_EQ(text(24, 12, 31), "═ Continue New Prameter Exit ══");
    EXPECT_EQ(attrs(24, 12, 31, 1, colours), "pb" + H(8) + b(19) + "pp");
    EXPECT_EQ(text(1, 12, 24) + attrs(1, 12, 24, 1, colours), left_of_bar);
    EXPECT_EQ(text(53, 12, 28) + attrs(53, 12, 28, 1, colours), right_of_bar);
    // Label one fills columns 26 to 33, so the cursor rests at 34. The highlight is still the
    // current attribute because the exception left the menu before it could restore the caller's.
    EXPECT_EQ(cursor(), std::make_pair(34, 12));
    EXPECT_EQ(attribute(), highlight);
}

TEST_F(lightbar_test, EndMenuCoversColumns1To18) {
    keys("");
    EXPECT_THROW(end_menu(), console::script_exhausted);
    EXPECT_EQ(text(1, 24, 20), " Next Search Exit ══");
    // The leading blank, 11 cells of label one, then 6 bar cells (blank, Exit, blank) make 18. The
    // two p cells are the border beyond the bar.
    EXPECT_EQ(attrs(1, 24, 20, 1, colours), "b" + H(11) + b(6) + "pp");
}

TEST_F(lightbar_test, EnterReturnsTheSelectionAndPutsTheCellsBack) {
    // Rows 12 to 24 at full width are captured, so damage anywhere on the panel would show, not
    // only under the bar. The same capture serves both menus, which also shows that the first left
    // nothing behind for the second.
    const std::string before_text = text(1, 12, 80, 13);
    const std::string before_attrs = attrs(1, 12, 80, 13, colours);
    keys(std::string(keys::right) + "\r");
    EXPECT_EQ(match_menu(), 2);
    EXPECT_EQ(text(1, 12, 80, 13), before_text);
    EXPECT_EQ(attrs(1, 12, 80, 13, colours), before_attrs);
    EXPECT_EQ(attribute(), white_on_red);
    // The cells and the attribute are restored but not the cursor: label two ends at column 46, so
    // it stays at 47.
    EXPECT_EQ(cursor(), std::make_pair(47, 12)) << "after the label last redrawn";

    keys("\r");
    EXPECT_EQ(end_menu(), 1);
    EXPECT_EQ(text(1, 12, 80, 13), before_text);
    EXPECT_EQ(attrs(1, 12, 80, 13, colours), before_attrs);
    EXPECT_EQ(attribute(), white_on_red);
    EXPECT_EQ(cursor(), std::make_pair(13, 24));
}

TEST_F(lightbar_test, SavesOneCellMoreThanTheBarCovers) {
    // The end-of-query menu at column 62 saves columns 62 to 80 and puts them back; at
    // column 63 the saved area would reach column 81, so nothing is saved and the bar stays.
    keys("\r");
    // The bar is 18 columns wide but 19 are saved: 62 + 18 = 80 still fits on the screen, whereas
    // 63 + 18 = 81 does not. Row 5 lies above the panel, so the cells put back are blank and grey
    // on black.
    EXPECT_EQ(lightbar(62, 5, "Next Search", "Exit", "", ""), 1);
    EXPECT_EQ(text(62, 5, 19), std::string(19, ' '));
    EXPECT_EQ(attrs(62, 5, 19, 1, colours), std::string(19, '.'));

    keys("\r");
    EXPECT_EQ(lightbar(63, 5, "Next Search", "Exit", "", ""), 1);
    EXPECT_EQ(text(63, 5, 18), " Next Search Exit ");
    // No H is left: the selected label was redrawn in the bar's colours before the return. The
    // attribute is put back even when the cells are not.
    EXPECT_EQ(attrs(63, 5, 18, 1, colours), b(18));
    EXPECT_EQ(attribute(), white_on_red);
}

TEST_F(lightbar_test, AChoiceByLetterIsNotHighlighted) {
    // The bar stays on the screen when its saved area does not fit, so its last state shows.
    keys("e");
    EXPECT_EQ(lightbar(63, 5, "Next Search", "Exit", "", ""), 2);
    EXPECT_EQ(attrs(63, 5, 18, 1, colours), b(18));
    // Label 1 covers columns 64 to 74, hence 75. Had Exit been redrawn on being chosen, the cursor
    // would stand after column 79 instead.
    EXPECT_EQ(cursor(), std::make_pair(75, 5)) << "after label 1, the last one redrawn";
}

TEST_F(lightbar_test, LeftAndRightMoveTheHighlight) {
    keys(keys::left);
    EXPECT_THROW(match_menu(), console::script_exhausted);
    // Left from label one wraps to label three: 23 bar cells cover columns 25 to 47, Exit is
    // highlighted in 48 to 51, and the last blank is column 52.
    EXPECT_EQ(attrs(25, 12, 28, 1, colours), b(23) + H(4) + "b");
    EXPECT_EQ(text(25, 12, 28), " Continue New Prameter Exit ") << "labels redrawn as they are";
}

// One script is run through both menus. They have three labels and two, so the same moves wrap at
// different points and usually end on different numbers.
struct choice_case {
    const char* name;
    std::string script;
    int16_t match;  // what the match menu returns
    int16_t end;    // what the end-of-query menu returns
};

// Makes the test framework print a failing case by its name instead of dumping the bytes of the
// struct.
void PrintTo(const choice_case& c, std::ostream* os) { *os << c.name; }

class lightbar_choices : public lightbar_test, public ::testing::WithParamInterface<choice_case> {};

TEST_P(lightbar_choices, ReturnTheChosenLabel) {
    const choice_case& c = GetParam();
    keys(c.script);
    EXPECT_EQ(match_menu(), c.match) << "match menu";
    // A menu that returned too early could still give the right number; keys left over in the
    // script would reveal it.
    EXPECT_FALSE(backend.keys_left());
    keys(c.script);
    EXPECT_EQ(end_menu(), c.end) << "end-of-query menu";
    EXPECT_FALSE(backend.keys_left());
}

// Copies as std::string, so that scripts can be joined with +.
const std::string left(keys::left);
const std::string right(keys::right);

// Right three times gives 1 of three labels (2, 3, 1) but 2 of two (2, 1, 2). In the cases without
// effect, the closing Right and Enter must give 2; a key that moved or chose would change the
// result or leave keys over. The scan code script needs its explicit length of 12, since it holds
// zero bytes. Its pairs include 0x0D, 0x45 and 0x4E, which alone would be Enter, E and N.
INSTANTIATE_TEST_SUITE_P(
    keys, lightbar_choices,
    ::testing::Values(
        choice_case{"enter first", "\r", 1, 1},
        choice_case{"left from the first wraps to the last", left + "\r", 3, 2},
        choice_case{"right from the last wraps to the first", left + right + "\r", 1, 1},
        choice_case{"right", right + "\r", 2, 2},
        choice_case{"right twice", right + right + "\r", 3, 1},
        choice_case{"right three times", right + right + right + "\r", 1, 2},
        choice_case{"left twice", left + left + "\r", 2, 1}, choice_case{"e", "e", 3, 2},
        choice_case{"E", "E", 3, 2}, choice_case{"n", "n", 2, 1},
        choice_case{"N after moving", right + right + "N", 2, 1},
        choice_case{"letters that begin no label", "x9 z\t\x1B\b\xE9" + right + "\r", 2, 2},
        choice_case{"keys without effect",
                    std::string(keys::up) + std::string(keys::down) + std::string(keys::page_up) +
                        std::string(keys::page_down) + std::string(keys::del) +
                        std::string(keys::f1) + std::string(keys::f2) + std::string(keys::f3) +
                        std::string(keys::f4) + "\x1B" + right + "\r",
                    2, 2},
        choice_case{"scan codes are never letters or enter",
                    std::string("\0\x12\0\x31\0\x2E\0\x0D\0\x45\0\x4E", 12) + "\r", 1, 1}),
    [](const ::testing::TestParamInfo<choice_case>& info) {
        std::string name;
        // Test names may hold only letters, digits and underscores, so other characters become
        // underscores. Names that differ only in such characters would collide.
        for (const char ch : std::string(info.param.name))
            name.push_back(std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_');
        return name;
    });

TEST_F(lightbar_test, FourLabelsStandAtTheirColumns) {
    keys("");
    EXPECT_THROW(lightbar(1, 2, "A1", "B22", "C333", "D4444"), console::script_exhausted);
    EXPECT_EQ(text(1, 2, 21), " A1 B22 C333 D4444   ");
    // The bar is 1 + 2 + 1 + 3 + 1 + 4 + 1 + 5 + 1 = 19 columns wide, so the last two of the 21
    // cells read lie outside it.
    EXPECT_EQ(attrs(1, 2, 21, 1, colours), "b" + H(2) + b(16) + "..");

    keys(left + "\r");
    EXPECT_EQ(lightbar(1, 2, "A1", "B22", "C333", "D4444"), 4);
    keys(right + right + right + right + "\r");
    EXPECT_EQ(lightbar(1, 2, "A1", "B22", "C333", "D4444"), 1);
    keys("d");
    EXPECT_EQ(lightbar(1, 2, "A1", "B22", "C333", "D4444"), 4);
}

TEST_F(lightbar_test, CChoosesContinue) {
    // The highlight is on label three when c is typed: a letter chooses from all the labels,
    // wherever the highlight stands.
    keys(right + right + "c");
    EXPECT_EQ(match_menu(), 1);
}

TEST_F(lightbar_test, TheEarlierOfTwoLabelsWithTheSameLetterIsChosen) {
    // The highlight is already on Avocado, yet Apple is chosen: the search begins at the first
    // label, not at or after the highlight.
    keys(right + "a");
    EXPECT_EQ(lightbar(1, 2, "Apple", "Avocado", "", ""), 1);
    keys("A");
    EXPECT_EQ(lightbar(1, 2, "Banana", "Apple", "Avocado", ""), 2);
}

TEST_F(lightbar_test, ALabelBeginningWithALowerCaseLetterCannotBeTyped) {
    // A typed letter is matched as a capital while the label's first character is taken as it is,
    // so neither o nor O finds "one". The result 2 comes from Right and Enter; a match on o would
    // have given 1.
    keys("oOtT" + right + "\r");
    EXPECT_EQ(lightbar(1, 2, "one", "two", "", ""), 2);
}

TEST_F(lightbar_test, ASingleLabelIsTheOnlyChoice) {
    keys("");
    EXPECT_THROW(lightbar(10, 3, "Only", "", "", ""), console::script_exhausted);
    EXPECT_EQ(text(9, 3, 8), " " + std::string(" Only ") + " ");
    EXPECT_EQ(attrs(9, 3, 8, 1, colours), ".bHHHHb.");

    // With one label, both directions wrap back to it. Row 4 is used because the interrupted call
    // above left its bar standing on row 3.
    keys(left + right + right + "\r");
    EXPECT_EQ(lightbar(10, 4, "Only", "", "", ""), 1);
    EXPECT_EQ(text(9, 4, 8), std::string(8, ' '));
}

TEST_F(lightbar_test, AWidthOver80IsCutTo80) {
    // Eighty columns from column 1 would save column 81 as well, so nothing is put back.
    const std::string long_label(90, 'L');
    keys("\r");
    EXPECT_EQ(lightbar(1, 3, long_label.c_str(), "", "", ""), 1);
    // The label starts at column 2, so 79 of its 90 letters fit on row 3 and the other 11 run on
    // to row 4. Only the bar's own width is cut, not the text.
    EXPECT_EQ(text(1, 3, 80), " " + std::string(79, 'L'));
    EXPECT_EQ(text(1, 4, 12), std::string(11, 'L') + " ") << "the label itself is written whole";
    EXPECT_EQ(attrs(1, 3, 80, 1, colours), b(80));
}

}  // namespace
