// Fuzz target for the terminal renderer: whatever the screen holds, at whatever terminal size,
// frame after frame, the terminal is sent only glyphs and the renderer's own sequences, and the
// cursor is never placed outside the terminal.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "console/screen.h"
#include "console/terminal/terminal_render.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

using input = fuzz::bytes;

void require(bool ok) {
    if (!ok) std::abort();
}

// Capabilities of an xterm-like terminal, as terminfo would give them.
console::terminal_caps xterm_caps(int colours, bool auto_margin, bool late_wrap) {
    console::terminal_caps caps;
    caps.cursor_to = [](int row, int col) {
        return "\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H";
    };
    caps.colours = colours;
    if (colours > 0) {
        caps.foreground = [](int c) { return "\x1b[38;5;" + std::to_string(c) + "m"; };
        caps.background = [](int c) { return "\x1b[48;5;" + std::to_string(c) + "m"; };
    }
    caps.reset = "\x1b[0m";
    caps.clear = "\x1b[H\x1b[2J";
    caps.bold = "\x1b[1m";
    caps.blink = "\x1b[5m";
    caps.reverse = "\x1b[7m";
    caps.hide_cursor = "\x1b[?25l";
    caps.show_cursor = "\x1b[?25h";
    caps.acs_on = "\x1b(0";
    caps.acs_off = "\x1b(B";
    caps.acs_pairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
    caps.auto_margin = auto_margin;
    caps.late_wrap = late_wrap;
    return caps;
}

// Checks one escape sequence at out[i] (an Esc); returns its length.
std::size_t check_sequence(const std::string& out, std::size_t i, int cols, int rows) {
    require(i + 1 < out.size());
    const char kind = out[i + 1];
    if (kind == '(') {
        require(i + 2 < out.size() && (out[i + 2] == '0' || out[i + 2] == 'B'));
        return 3;
    }
    require(kind == '[');
    std::size_t j = i + 2;
    while (j < out.size() &&
           (std::isdigit(static_cast<unsigned char>(out[j])) || out[j] == ';' || out[j] == '?'))
        ++j;
    require(j < out.size());
    const char final = out[j];
    require(final == 'H' || final == 'J' || final == 'm' || final == 'l' || final == 'h');
    if (final == 'H' && j > i + 2) {
        const std::string params = out.substr(i + 2, j - i - 2);
        const std::size_t semi = params.find(';');
        require(semi != std::string::npos);
        const int row = std::atoi(params.c_str()), col = std::atoi(params.c_str() + semi + 1);
        require(row >= 1 && row <= rows && col >= 1 && col <= cols);
    }
    return j - i + 1;
}

// The length of the UTF-8 glyph at out[i]; never a C1 control.
std::size_t check_utf8(const std::string& out, std::size_t i) {
    const auto lead = static_cast<unsigned char>(out[i]);
    const std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    require(n > 0 && i + n <= out.size());
    char32_t cp = lead & (0x7F >> n);
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(out[i + k]);
        require((b & 0xC0) == 0x80);
        cp = (cp << 6) | (b & 0x3F);
    }
    require(cp >= 0xA0);
    return n;
}

// Everything sent: sequences of the capabilities, printable ASCII, glyphs; "\r\n" on leaving.
void check_output(const std::string& out, bool utf8, int cols, int rows) {
    for (std::size_t i = 0; i < out.size();) {
        const auto b = static_cast<unsigned char>(out[i]);
        if (b == 0x1b) {
            i += check_sequence(out, i, cols, rows);
        } else if (b == '\r' || b == '\n' || (b >= 0x20 && b < 0x7F)) {
            ++i;
        } else {
            require(utf8 && b >= 0x80);
            i += check_utf8(out, i);
        }
    }
}

void fill_screen(input& in, console::screen_state& s) {
    for (auto& row : s.cells)
        for (auto& c : row) c = console::cell{in.byte(), in.byte()};
    s.left = s.top = 1;
    s.right = console::screen_cols;
    s.bottom = console::screen_rows;
    s.curx = 1 + in.byte() % console::screen_cols;
    s.cury = 1 + in.byte() % console::screen_rows;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    input in{data, size};
    const uint8_t flags = in.byte();
    const bool utf8 = (flags & 1) != 0;
    constexpr int colour_counts[] = {0, 8, 16, 256};
    console::renderer r(xterm_caps(colour_counts[(flags >> 1) & 3], flags & 8, flags & 16),
                        utf8 ? console::charset::utf8 : console::charset::ascii);
    console::screen_state s{};
    fill_screen(in, s);
    int cols = 80, rows = 25;
    // Frames: a terminal size, then changes to some cells; the first frame draws everything.
    for (int frame = 0; frame < 8 && !in.done(); ++frame) {
        cols = 1 + in.byte() % 140;
        rows = 1 + in.byte() % 50;
        for (int n = in.byte() % 64; n > 0; --n) {
            const int at = in.byte() | (in.byte() << 8);
            s.cells[(at / console::screen_cols) % console::screen_rows][at % console::screen_cols] =
                console::cell{in.byte(), in.byte()};
        }
        if (in.byte() & 1) r.invalidate();
        std::string out;
        r.render(s, cols, rows, out, (flags & 32) != 0 && in.done());
        check_output(out, utf8, cols, rows);
    }
    check_output(r.leave(), utf8, cols, rows);
    return 0;
}
