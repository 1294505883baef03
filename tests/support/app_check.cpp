// The device index test fixture and the catalogue pieces of its fixtures.
#include "tests/support/app_check.h"

#include "console/screen.h"
#include "device_index/device_index.h"

namespace app_check {

// Catalogue lines are built as CP437 bytes ending in CRLF, while the expected screen rows are
// built as UTF-8 glyphs, the form in which the screen is read back. A test writes its catalogue,
// calls run with a key script and compares the screen with such rows. To compare two runs, planes
// turns the whole screen into one string.
std::string separator() { return std::string(40, '\xC4') + "\r\n"; }

// The runs of 0xC4 keep this line recognisable as a separator, and the words between them tell it
// from the plain one.
std::string purchase_separator() {
    return std::string(20, '\xC4') + " Available for Purchase at Port " + std::string(40, '\xC4') +
           "\r\n";
}

std::string record(std::string_view number, std::string_view name, std::string_view price,
                   std::string_view first, const std::vector<std::string>& more,
                   const std::string& end) {
    std::string r = "Device #" + std::string(number) + "\r\n";
    for (std::string_view l : {name, price, first, std::string_view("(never shown)")})
        r += std::string(l) + "\r\n";
    for (const std::string& l : more) r += l + "\r\n";
    return r + end;
}

std::string row_of(std::string_view left, std::string_view fill, std::string_view right,
                   std::initializer_list<overlay> texts) {
    // One string per column, because a frame glyph takes several bytes in UTF-8. Overlay columns
    // count from 1, and a text must end by column 80.
    std::vector<std::string> cells(80, std::string(fill));
    cells.front() = left;
    cells.back() = right;
    for (const overlay& o : texts)
        for (std::size_t i = 0; i < o.text.size(); ++i)
            cells[static_cast<std::size_t>(o.col) - 1 + i] = std::string(1, o.text[i]);
    std::string row;
    for (const std::string& c : cells) row += c;
    return row;
}

std::string query_top() { return row_of("╔", "═", "╗", {{27, " Device Index by: Wexbridge "}}); }

std::string result_top(std::string_view title) {
    // A 28-character title starts at 41 - 14 = 27 and ends at 54, leaving 26 columns on each side.
    const int col = 41 - static_cast<int>(title.size() / 2);
    return row_of("╔", "═", "╗", {{col, title}});
}

std::string menu_bar(std::span<const char* const> labels) {
    std::string bar = " ";
    for (const char* label : labels) bar += std::string(label) + " ";
    return bar;
}

std::string same(char key, int width, int height) {
    std::string rows;
    for (int r = 0; r < height; ++r) {
        if (r) rows += '\n';
        rows += std::string(static_cast<std::size_t>(width), key);
    }
    return rows;
}

int app_test::run(std::string_view script) {
    // The script must be in place before the loop asks for its first key.
    keys(script);
    try {
        return device_index();
    } catch (const console::script_exhausted&) {
        return -1;
    }
}

std::string app_test::planes() {
    static constexpr char hex[] = "0123456789abcdef";
    std::string attributes;
    for (int row = 1; row <= 25; ++row) {
        for (int col = 1; col <= 80; ++col) {
            const unsigned char a = console::cell_at(col, row).attr;
            // Attribute 0x1E becomes "1e ", background digit first.
            attributes += {hex[a >> 4], hex[a & 15], ' '};
        }
        attributes += '\n';
    }
    return screen_check::text(1, 1, 80, 25) + "\n" + attributes;
}

}  // namespace app_check
