// The SVG renderer: background rectangles for runs of cells of one background colour, and a
// text element for each run of non-blank glyphs of one colour, every glyph placed on its cell.
#include "tools/screenshot/screen_svg.h"

#include <cstdio>

#include "console/cp437.h"

namespace screenshot {
namespace {

// Turns a screen into SVG markup by appending to one string in painting order. render_svg writes
// the title and a full black rectangle, then append_backgrounds and append_glyphs each scan the
// cells row by row, joining neighbours of equal colour into runs. Both take colours from this
// table, indexed by the halves of a cell's attribute, and share the cell sizes, so the two layers
// line up. Nothing is kept between calls.
constexpr std::string_view palette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// In tenths of a pixel, unlike height: 80 columns of 96 give 7680, written as 768.
constexpr int width_tenths = console::screen_cols * cell_width_tenths;
constexpr int height = console::screen_rows * cell_height;
// Baseline of a row's glyphs below the row's top edge.
constexpr int baseline = 15;

int foreground(unsigned char attr) { return attr & 0x0F; }
// The mask drops bit 7, so 0x9F and 0x1F both give background 1 and the index stays within 0 to 7.
int background(unsigned char attr) { return (attr >> 4) & 0x07; }

// The blanks, the NUL byte and the no-break space draw nothing but their background.
bool blank(unsigned char ch) { return ch == 0x00 || ch == 0x20 || ch == 0xFF; }

// A length in tenths of a pixel as SVG writes it: "9.6", "48".
std::string pixels(int tenths) {
    char text[16];
    // Integer arithmetic keeps the result exact and free of the locale's decimal sign: 96 becomes
    // 9.6 and 480 becomes 48.
    if (tenths % 10 == 0)
        std::snprintf(text, sizeof text, "%d", tenths / 10);
    else
        std::snprintf(text, sizeof text, "%d.%d", tenths / 10, tenths % 10);
    return text;
}

void append_escaped(std::string& out, unsigned char ch) {
    switch (ch) {
        case '&':
            out += "&amp;";
            return;
        case '<':
            out += "&lt;";
            return;
        case '>':
            out += "&gt;";
            return;
        default:
            break;
    }
    // The bytes are appended by the returned length, so the buffer needs no closing NUL.
    char glyph[4];
    out.append(glyph, console::cp437_utf8(ch, glyph));
}

// Works on text rather than cell bytes: everything but the escaped characters is copied unchanged,
// with no code page conversion, so the title must already be UTF-8.
void append_text_escaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out.push_back(c);
        }
    }
}

void append_backgrounds(std::string& out, const console::screen_state& s) {
    for (int row = 0; row < console::screen_rows; ++row) {
        int col = 0;
        while (col < console::screen_cols) {
            const int bg = background(s.cells[row][col].attr);
            int end = col + 1;
            while (end < console::screen_cols && background(s.cells[row][end].attr) == bg) ++end;
            // Background 0 needs no rectangle because render_svg has already painted the whole
            // picture in that colour. A run of another colour over columns 10 to 14 gets x 96 and
            // width 48.
            if (bg != 0)
                out += "<rect x=\"" + pixels(col * cell_width_tenths) + "\" y=\"" +
                       std::to_string(row * cell_height) + "\" width=\"" +
                       pixels((end - col) * cell_width_tenths) + "\" height=\"" +
                       std::to_string(cell_height) + "\" fill=\"" + std::string(palette[bg]) +
                       "\"/>\n";
            col = end;
        }
    }
}

// One text element for the glyphs of row from column col up to end (exclusive).
void append_run(std::string& out, const console::screen_state& s, int row, int col, int end) {
    // The first cell's colour serves the whole run, so the caller must pass cells of one
    // foreground.
    out += "<text y=\"" + std::to_string(row * cell_height + baseline) + "\" fill=\"" +
           std::string(palette[foreground(s.cells[row][col].attr)]) + "\" x=\"";
    // Lists one x position per glyph, so placement does not depend on the font's own advance
    // widths: columns 2 and 3 give "19.2 28.8".
    for (int c = col; c < end; ++c) {
        if (c != col) out.push_back(' ');
        out += pixels(c * cell_width_tenths);
    }
    out += "\">";
    for (int c = col; c < end; ++c) append_escaped(out, s.cells[row][c].ch);
    out += "</text>\n";
}

void append_glyphs(std::string& out, const console::screen_state& s) {
    for (int row = 0; row < console::screen_rows; ++row) {
        int col = 0;
        while (col < console::screen_cols) {
            // Blanks end a run and are never written, since SVG collapses white space by default
            // and the remaining glyphs would then pair with the wrong x positions.
            if (blank(s.cells[row][col].ch)) {
                ++col;
                continue;
            }
            const int fg = foreground(s.cells[row][col].attr);
            int end = col + 1;
            while (end < console::screen_cols && !blank(s.cells[row][end].ch) &&
                   foreground(s.cells[row][end].attr) == fg)
                ++end;
            append_run(out, s, row, col, end);
            // end is at least col + 1, so the scan always moves on; the cell there is examined
            // afresh.
            col = end;
        }
    }
}

}  // namespace

std::string_view vga_colour(int n) { return n >= 0 && n < 16 ? palette[n] : palette[0]; }

std::string render_svg(const console::screen_state& s, std::string_view title) {
    const std::string w = pixels(width_tenths);
    const std::string h = std::to_string(height);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + " " + h + "\" role=\"img\">\n<title>";
    append_text_escaped(out, title);
    out += "</title>\n<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" +
           std::string(palette[0]) + "\"/>\n<g shape-rendering=\"crispEdges\">\n";
    // SVG paints in document order, so the backgrounds must come before the glyphs or they would
    // cover them.
    append_backgrounds(out, s);
    out +=
        "</g>\n<g font-family=\"'DejaVu Sans Mono', 'Liberation Mono', Consolas, monospace\" "
        "font-size=\"" +
        std::to_string(font_size) + "\">\n";
    append_glyphs(out, s);
    out += "</g>\n</svg>\n";
    return out;
}

}  // namespace screenshot
