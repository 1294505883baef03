// Screen planes for tests.
#include "screen_check.h"

#include "backend.h"
#include "cp437.h"
#include "screen.h"

namespace screen_check {

// Reads cells by the 1-based columns and rows of cell_at. Rows are joined by a line feed with none
// after the last, so a block of height 1 comes back as one plain line.
std::string text(int col, int row, int width, int height) {
    std::string bytes;
    for (int r = row; r < row + height; ++r) {
        if (r != row) bytes.push_back('\n');
        for (int c = col; c < col + width; ++c)
            bytes.push_back(static_cast<char>(console::cell_at(c, r).ch));
    }
    // '\n' is 0x0A, whose glyph is ◙; convert row by row to keep the separators.
    std::string out;
    std::size_t start = 0;
    // The last row has no separator after it, so it runs to the end of bytes and the break leaves
    // the loop.
    while (start <= bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        out += console::cp437_to_utf8(std::string_view(bytes).substr(start, stop - start));
        if (end == std::string::npos) break;
        out.push_back('\n');
        start = end + 1;
    }
    return out;
}

// A cell whose attribute is not in the legend shows as '?'. The search does not stop at a match,
// so of two entries with the same attribute the later one counts.
std::string attrs(int col, int row, int width, int height, legend keys) {
    std::string out;
    for (int r = row; r < row + height; ++r) {
        if (r != row) out.push_back('\n');
        for (int c = col; c < col + width; ++c) {
            char shown = '?';
            for (const legend_entry& e : keys)
                if (e.attr == console::cell_at(c, r).attr) shown = e.key;
            out.push_back(shown);
        }
    }
    return out;
}

std::string cp437(std::string_view utf8) { return console::cp437_from_utf8(utf8); }

void screen_test::SetUp() {
    console::reset_screen();
    console::use_backend(&backend);
}

void screen_test::TearDown() { console::use_backend(nullptr); }

// Assigns into the object whose address SetUp handed over, so the new script is in use without
// another use_backend.
void screen_test::keys(std::string_view script) { backend = console::scripted_backend(script); }

}  // namespace screen_check
