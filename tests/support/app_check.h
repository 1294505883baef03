// The device index under test: a scripted keyboard, a fresh screen, a temporary current
// directory for DEVICE.DOC, and the catalogue pieces the tests build their fixtures from.
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "device_index/panels.h"
#include "tests/support/screen_check.h"
#include "tests/support/work_dir.h"

namespace app_check {

// What every app test reads the screen and writes keys with: a test file says
// `using namespace app_check;` and has them all.
using screen_check::attrs;
using screen_check::text;
namespace keys = console::keys;
using namespace std::string_literals;

// Attributes as legend keys: Y yellow on blue, W white on blue, y yellow on black, c cyan on
// black, w white on black, B cyan on blue (menu bar), H yellow on grey (menu highlight).
inline constexpr unsigned char yellow_on_blue = screen_check::attribute_of(YELLOW, BLUE);
inline constexpr unsigned char white_on_blue = screen_check::attribute_of(WHITE, BLUE);
inline constexpr unsigned char yellow_on_black = screen_check::attribute_of(YELLOW, BLACK);
inline constexpr unsigned char cyan_on_black = screen_check::attribute_of(CYAN, BLACK);
inline constexpr unsigned char bar = screen_check::attribute_of(CYAN, BLUE);
inline constexpr unsigned char highlight = screen_check::attribute_of(YELLOW, LIGHTGRAY);
inline const screen_check::legend colours = {
    {'Y', yellow_on_blue}, {'W', white_on_blue}, {'y', yellow_on_black},
    {'c', cyan_on_black},  {'B', bar},           {'H', highlight}};

// The closing line of a record, and the one that offers the device for purchase.
std::string separator();
std::string purchase_separator();

// One record: its header line "Device #<number>", name, price, first description line, the
// line that is never shown, further lines, then end (a separator by default), each with CRLF.
std::string record(std::string_view number, std::string_view name, std::string_view price,
                   std::string_view first, const std::vector<std::string>& more = {},
                   const std::string& end = separator());

// An 80-column row of glyphs: left, 78 fill glyphs and right, with ASCII texts laid over it at
// their columns.
struct overlay {
    int col;
    std::string_view text;
};
std::string row_of(std::string_view left, std::string_view fill, std::string_view right,
                   std::initializer_list<overlay> texts = {});
// The rows of the two panels' frames as they are drawn, with a title on the top row.
std::string query_top();
std::string result_top(std::string_view title);
// A row inside a panel's frame with nothing in it.
inline const std::string empty_row = row_of("║", " ", "║");

// A menu's bar as the light bar draws it: a blank before each label and after the last.
std::string menu_bar(std::span<const char* const> labels);
// The two menus of the application, from the labels it draws, and the panel edges they stand on:
// the end-of-query menu on row 24 from column 1, the match menu on row 12 from column 25.
inline const std::string end_menu_bar = menu_bar(end_menu_labels);
inline const std::string match_menu_bar = menu_bar(match_menu_labels);
inline const std::string end_menu_row = row_of("╚", "═", "╝", {{1, end_menu_bar}});
inline const std::string match_menu_row = row_of("╔", "═", "╗", {{25, match_menu_bar}});
// The events the scripted backend records for one tone: 50 Hz for 10 milliseconds.
inline const std::vector<std::string> tone_events = {"tone 50", "wait 10", "quiet"};

// The attribute legend row: width keys of one kind.
std::string same(char key, int width, int height = 1);

class app_test : public screen_check::screen_test {
protected:
    // Writes DEVICE.DOC in the test's directory.
    void catalogue(std::string_view bytes) { dir.write("DEVICE.DOC", bytes); }
    // Runs the query loop on script: the status it returned, or -1 when the keys ran out first
    // (the screen then shows what waited for the next key).
    int run(std::string_view script);
    // The whole screen as text and attribute planes, for comparing two runs.
    static std::string planes();

    work_dir::scoped_dir dir;
};

}  // namespace app_check
