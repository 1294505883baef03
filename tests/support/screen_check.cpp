// Screen planes for tests.
#include "tests/support/screen_check.h"

#include "console/backend.h"
#include "console/conio.h"
#include "console/cp437.h"
#include "console/screen.h"

namespace screen_check {

// Screen cells are read back as strings, one for the glyphs and one for the attributes, with line
// feeds between rows but none after the last, so both compare directly with what lines builds.
// Text crosses between UTF-8 in the tests and CP437 in the cells. The fixture gives each test a
// reset screen and a scripted keyboard.
std::string text(int col, int row, int width, int height) {
    std::string out;
    for (int r = row; r < row + height; ++r) {
        if (r != row) out.push_back('\n');
        std::string bytes;
        for (int c = col; c < col + width; ++c)
            bytes.push_back(static_cast<char>(console::cell_at(c, r).ch));
        // Row by row, so a cell holding 0x0A shows as its glyph and never as a row break.
        out += console::cp437_to_utf8(bytes);
    }
    return out;
}

std::string attrs(int col, int row, int width, int height, legend keys) {
    std::string out;
    for (int r = row; r < row + height; ++r) {
        if (r != row) out.push_back('\n');
        for (int c = col; c < col + width; ++c) {
            // An attribute missing from the legend shows as '?'; if two entries share an
            // attribute, the later one wins.
            char shown = '?';
            for (const legend_entry& e : keys)
                if (e.attr == console::cell_at(c, r).attr) shown = e.key;
            out.push_back(shown);
        }
    }
    return out;
}

std::string lines(std::initializer_list<std::string_view> rows) {
    std::string out;
    // A flag rather than a test for empty output, so that an empty first row still gets its line
    // feed.
    bool first = true;
    for (const std::string_view row : rows) {
        if (!first) out.push_back('\n');
        out += row;
        first = false;
    }
    return out;
}

std::string cp437(std::string_view utf8) { return console::cp437_from_utf8(utf8); }

void paint(int col, int row, std::string_view utf8, unsigned char attr) {
    // Cut after the conversion, so the limit counts cells and not UTF-8 bytes, and the buffer
    // below cannot overflow.
    const std::string bytes = cp437(utf8).substr(0, console::screen_cols);
    unsigned char cells[2 * console::screen_cols];
    std::size_t n = 0;
    for (const char b : bytes) {
        cells[n++] = static_cast<unsigned char>(b);
        cells[n++] = attr;
    }
    // The right-hand column is inclusive: 3 bytes from column 5 end at 7. Empty text would end
    // left of its start, so it is not written.
    const int last = col + static_cast<int>(bytes.size()) - 1;
    if (!bytes.empty())
        puttext(static_cast<int16_t>(col), static_cast<int16_t>(row), static_cast<int16_t>(last),
                static_cast<int16_t>(row), cells);
}

std::pair<int, int> cursor() {
    const console::screen_state& s = console::screen();
    return {s.curx, s.cury};
}

unsigned char attribute() {
    text_info ti{};
    gettextinfo(&ti);
    return ti.attribute;
}

void screen_test::SetUp() {
    console::reset_screen();
    console::use_backend(&backend);
}

void screen_test::TearDown() { console::use_backend(nullptr); }

// Assigns to the object whose address SetUp registered, so the new script takes effect without
// registering again.
void screen_test::keys(std::string_view script) { backend = console::scripted_backend(script); }

}  // namespace screen_check
