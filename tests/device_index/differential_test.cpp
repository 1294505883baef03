// The whole program against the plain line-by-line reading: on generated and damaged catalogues,
// every screen the lookup and the search show on the scripted backend is compared cell by cell
// with the screen drawn from what the plain reading says must be shown.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "STUFF/BOXLIB/box.h"
#include "console/conio.h"
#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "device_index/device_index.h"
#include "device_index/glyph_text.h"
#include "device_index/panels.h"
#include "tests/device_index/stream_source.h"
#include "tests/support/catalogue_damage.h"
#include "tests/support/reference_catalogue.h"
#include "tests/support/work_dir.h"

namespace {

using reference_catalogue::lookup_shown;
using reference_catalogue::match_shown;

// The screens shown while device_index runs the keys (the catalogue is in the current directory):
// the screen at every key read, the one the user sees while the program waits. The catalogue is
// read with the options given.
std::vector<console::screen_state> run(const std::string& keys, const catalogue_options& options) {
    console::reset_screen();
    console::scripted_backend backend(keys);
    backend.record_screens();
    console::use_backend(&backend);
    try {
        EXPECT_EQ(device_index(options), 0);
    } catch (const console::script_exhausted&) {
        ADD_FAILURE() << "the program wanted more keys than " << keys.size();
    }
    console::use_backend(nullptr);
    return backend.screens();
}

// The found record as the lookup by number lays it out.
void draw_lookup(const lookup_shown& shown, int number) {
    console::reset_screen();
    result_panel(" Device Found ");
    const std::string device = "Device #" + std::to_string(number) + ".";
    device_panel(device.c_str(), shown.name.c_str(), shown.price.c_str());
    textcolor(CYAN);
    textbackground(BLACK);
    gotoxy(2, 13);
    glyph_printf(" %s", shown.first.c_str());
    textcolor(YELLOW);
    for (const auto& line : shown.rows)
        description_line(static_cast<int16_t>(line.row), line.text.c_str());
}

// A matching record as the search lays it out.
void draw_match(const match_shown& shown) {
    console::reset_screen();
    device_panel(shown.device.c_str(), shown.name.c_str(), shown.price.c_str());
    textbackground(BLACK);
    box(1, BLACK, YELLOW, 1, 1, 12, 80, 24);
    textcolor(CYAN);
    description_line(13, shown.disc[0].c_str());
    textcolor(YELLOW);
    for (std::size_t x = 1; x < shown.disc.size(); ++x)
        description_line(static_cast<int16_t>(x + 13), shown.disc[x].c_str());
}

void draw_titled_result(const char* title) {
    console::reset_screen();
    result_panel(title);
}

// Rows first to last of the shot differ from the screen now drawn: the first differing row of
// each, in code page 437 bytes, or empty when they agree. Row 24 and the row of a menu are
// left out by the callers: the menus are not part of what is compared.
std::string difference(const console::screen_state& shot, int first, int last, int skip_row = 0) {
    const console::screen_state& drawn = console::screen();
    for (int row = first; row <= last; ++row) {
        if (row == skip_row) continue;
        for (int col = 0; col < console::screen_cols; ++col) {
            const console::cell a = shot.cells[row - 1][col];
            const console::cell b = drawn.cells[row - 1][col];
            if (a.ch == b.ch && a.attr == b.attr) continue;
            std::string shown_row, expected_row;
            for (int c = 0; c < console::screen_cols; ++c) {
                shown_row.push_back(static_cast<char>(shot.cells[row - 1][c].ch));
                expected_row.push_back(static_cast<char>(drawn.cells[row - 1][c].ch));
            }
            return "row " + std::to_string(row) + " column " + std::to_string(col + 1) +
                   "\n shown:    " + shown_row + "\n expected: " + expected_row;
        }
    }
    return "";
}

// Keys the field editor takes (blank to 'z'), at most 18 of them.
bool typeable(const std::string& text) {
    if (text.empty() || text.size() > 18) return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 122) return false;
    return true;
}

void check_lookup(const std::string& bytes, int number, const std::string& what,
                  const catalogue_options& options = {}) {
    const lookup_shown expected = reference_catalogue::lookup(bytes, number);
    const std::string typed = std::to_string(number);
    const auto shots = run(typed + "\rE", options);
    ASSERT_EQ(shots.size(), typed.size() + 2) << what;
    if (expected.found) {
        draw_lookup(expected, number);
        EXPECT_EQ(difference(shots.back(), 8, 23), "") << what;
    } else {
        draw_titled_result(" Device # not listed! ");
        EXPECT_EQ(difference(shots.back(), 12, 23), "") << what;
    }
}

void check_search(const std::string& bytes, const std::string& text, const std::string& what,
                  const catalogue_options& options = {}) {
    const std::vector<match_shown> expected = reference_catalogue::search(bytes, text);
    const std::size_t typing = text.size() + 2;  // Enter on the empty number, the text, Enter
    const auto shots = run("\r" + text + "\r" + std::string(expected.size(), '\r') + "E", options);
    ASSERT_EQ(shots.size(), typing + expected.size() + 1) << what << ": matches shown differ";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        draw_match(expected[i]);
        EXPECT_EQ(difference(shots[typing + i], 8, 23, 12), "") << what << ", match " << i;
    }
    draw_titled_result(" End of file ");
    EXPECT_EQ(difference(shots.back(), 12, 23), "") << what << ", end";
}

TEST(differential, EveryScreenIsThatOfThePlainReading) {
    work_dir::scoped_dir dir;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const catalogue_damage::catalogue_case c = catalogue_damage::make_case(seed);
        dir.write("DEVICE.DOC", c.bytes);
        const std::string where = "seed " + std::to_string(seed);
        for (const int number : c.numbers)
            check_lookup(c.bytes, number, where + " number " + std::to_string(number));
        for (const std::string& text : c.searches)
            if (typeable(text)) check_search(c.bytes, text, where + " search " + text);
    }
}

// The same with the pass-over on several cores at every pass, in segments of a few dozen to some
// thousands of bytes (one query in three of each catalogue, by turns: each pass-over starts its
// workers anew).
TEST(differential, EveryScreenIsThatOfThePlainReadingOnSeveralCores) {
    work_dir::scoped_dir dir;
    for (std::uint64_t seed = 1; seed <= 200; ++seed) {
        const catalogue_damage::catalogue_case c = catalogue_damage::make_case(seed);
        dir.write("DEVICE.DOC", c.bytes);
        const catalogue_options forced = several_cores(23 + seed * 131 % 6000);
        const std::string where = "seed " + std::to_string(seed) + ", several cores";
        std::size_t query = seed;
        for (const int number : c.numbers)
            if (++query % 3 == 0)
                check_lookup(c.bytes, number, where + " number " + std::to_string(number), forced);
        for (const std::string& text : c.searches)
            if (++query % 3 == 0 && typeable(text))
                check_search(c.bytes, text, where + " search " + text, forced);
    }
}

}  // namespace
