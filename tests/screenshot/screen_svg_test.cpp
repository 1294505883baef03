// The SVG renderer read back: the glyphs and colours in the picture, mapped onto the 80x25
// grid again, are those of the screen model cell for cell.
#include "tools/screenshot/screen_svg.h"

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "STUFF/BOXLIB/box.h"
#include "console/conio.h"
#include "console/cp437.h"
#include "tests/support/screen_check.h"

namespace {

// The VGA palette as the pictures must show it, written out independently of the renderer.
const char* const expected_colour[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF",
};

// What a picture shows in each cell: its glyph (UTF-8) and its colours.
struct shown_cell {
    // The defaults stand for a cell nothing was drawn on. A foreground of "none" also marks a cell
    // that no glyph has reached yet, which read_texts relies on to find two glyphs in one place.
    std::string glyph = " ";
    std::string fg = "none";
    std::string bg = "#000000";
};

struct picture {
    std::vector<std::vector<shown_cell>> cells =
        std::vector<std::vector<shown_cell>>(25, std::vector<shown_cell>(80));
    int texts = 0;
};

std::string unescape(std::string s) {
    // The ampersand comes last: "&amp;lt;" must end as the text "&lt;", and undoing "&amp;" first
    // would let the "&lt;" pass turn it into "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1))
            s.replace(at, std::string(from).size(), to);
    return s;
}

// Splits UTF-8 text into its characters.
std::vector<std::string> utf8_chars(const std::string& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.size();) {
        const auto lead = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: ╔ is E2 95 94, and 0xE2 lies between 0xE0 and 0xF0, so
        // three bytes are taken. Valid UTF-8 is assumed, since continuation bytes are not checked.
        const std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Rounds instead of truncating, because 9.6 has no exact binary form and a quotient just under 13
// must still give cell 13, as for 124.8 pixels.
int cell_of(double pixels, double size) { return static_cast<int>(std::lround(pixels / size)); }

// Only rectangles one row high and written in exactly this form are read. Cells under no such
// rectangle keep the default black, so a background drawn in another form shows up as a difference
// from the screen. Where rectangles overlap the later one wins, as in SVG painting.
void read_rects(const std::string& svg, picture& p) {
    const std::regex rect(
        R"re(<rect x="([0-9.]+)" y="([0-9]+)" width="([0-9.]+)" height="19" fill="(#[0-9A-F]{6})"/>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), rect), end; it != end; ++it) {
        const int col = cell_of(std::stod((*it)[1]), 9.6);
        const int row = std::stoi((*it)[2]) / 19;
        const int width = cell_of(std::stod((*it)[3]), 9.6);
        // The at() calls throw when a rectangle reaches outside the 80x25 grid, so a bad position
        // ends the test instead of writing past the vectors.
        for (int c = col; c < col + width; ++c) p.cells.at(row).at(c).bg = (*it)[4];
    }
}

// Each text element carries one x position for each glyph, so glyphs are placed by their own
// coordinates and not by the width of a font. Returns void because ASSERT_EQ needs that; the
// picture is filled through p.
void read_texts(const std::string& svg, picture& p) {
    const std::regex text(
        R"re(<text y="([0-9]+)" fill="(#[0-9A-F]{6})" x="([0-9. ]+)">([^<]*)</text>)re");
    for (std::sregex_iterator it(svg.begin(), svg.end(), text), end; it != end; ++it) {
        ++p.texts;
        // The y is the baseline, 15 pixels below the top of a row 19 pixels high: y 148 gives (148
        // - 15) / 19 = 7, the eighth row.
        const int row = (std::stoi((*it)[1]) - 15) / 19;
        std::vector<int> cols;
        std::istringstream xs((*it)[3]);
        for (double x; xs >> x;) cols.push_back(cell_of(x, 9.6));
        const std::vector<std::string> glyphs = utf8_chars(unescape((*it)[4]));
        ASSERT_EQ(cols.size(), glyphs.size()) << (*it)[0];
        for (std::size_t i = 0; i < cols.size(); ++i) {
            shown_cell& c = p.cells.at(row).at(cols[i]);
            EXPECT_EQ(c.fg, "none") << "two glyphs on row " << row + 1 << " column " << cols[i] + 1;
            c.glyph = glyphs[i];
            c.fg = (*it)[2];
        }
    }
}

picture read_picture(const std::string& svg) {
    picture p;
    read_rects(svg, p);
    read_texts(svg, p);
    return p;
}

// The glyph a picture must show for a cell; blanks show nothing.
std::string expected_glyph(unsigned char ch) {
    // These three bytes are blank in code page 437. They give the same " " that an untouched
    // shown_cell holds, so a picture may leave them out.
    if (ch == 0x00 || ch == 0x20 || ch == 0xFF) return " ";
    return console::cp437_to_utf8(std::string(1, static_cast<char>(ch)));
}

// Screen coordinates start at 1 and the picture's indices at 0, hence the subtractions below.
void expect_picture_shows_screen(const picture& p) {
    int differences = 0;
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            const console::cell c = console::cell_at(col, row);
            const shown_cell& shown = p.cells[row - 1][col - 1];
            const std::string glyph = expected_glyph(c.ch);
            // A blank has no foreground to show, whatever its attribute says. A space drawn as
            // text would set fg and so be reported.
            const std::string fg = glyph == " " ? "none" : expected_colour[c.attr & 0x0F];
            // Attribute 0x9E gives background 1, #0000AA, and foreground 14, #FFFF55; the mask
            // 0x07 drops the blink bit.
            const std::string bg = expected_colour[(c.attr >> 4) & 0x07];
            if (shown.glyph != glyph || shown.fg != fg || shown.bg != bg) {
                ADD_FAILURE() << "column " << col << " row " << row << ": shows '" << shown.glyph
                              << "' " << shown.fg << " on " << shown.bg << ", screen has '" << glyph
                              << "' " << fg << " on " << bg;
                // Gives up at the eleventh difference, so that a picture wrong throughout does not
                // report 2000 cells.
                if (++differences > 10) return;
            }
        }
}

class screen_svg_test : public screen_check::screen_test {};

TEST_F(screen_svg_test, BlankScreenHasNoGlyphsAndOneBlackBackground) {
    const std::string svg = screenshot::render_svg(console::screen(), "blank");
    // rfind from position 0 can match only at the very start, so this checks the prefix.
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    // 80 columns of 9.6 pixels make 768, and 25 rows of 19 make 475.
    EXPECT_NE(svg.find("width=\"768\" height=\"475\" viewBox=\"0 0 768 475\""), std::string::npos);
    EXPECT_NE(svg.find("<title>blank</title>"), std::string::npos);
    EXPECT_EQ(svg.find("<text"), std::string::npos);
    EXPECT_EQ(read_picture(svg).texts, 0);
}

TEST_F(screen_svg_test, PanelsAndTitlesShowCellForCell) {
    textcolor(YELLOW);
    textbackground(BLACK);
    clrscr();
    textbackground(BLUE);
    boxt(1, BLUE, YELLOW, 1, 1, 8, 80, 11, " Device Index by: Wexbridge ");
    textbackground(BLACK);
    boxt(1, BLACK, YELLOW, 1, 1, 12, 80, 24, " Searching... ");
    textcolor(WHITE);
    textbackground(BLUE);
    gotoxy(5, 10);
    // The text holds characters that XML must escape, so the comparison covers escaping and
    // reading back as well.
    cputs("Device:  <Laser & \"Co\">");
    const picture p = read_picture(screenshot::render_svg(console::screen(), "panels"));
    expect_picture_shows_screen(p);
    EXPECT_EQ(p.cells[7][0].glyph, "╔");
    EXPECT_EQ(p.cells[7][26].glyph, " ");  // the title's leading blank lies over the frame
    // The text starts at column 5 and "<" is its tenth character: column 14, index 13.
    EXPECT_EQ(p.cells[9][13].glyph, "<");
    EXPECT_EQ(p.cells[9][0].bg, "#0000AA");
    EXPECT_EQ(p.cells[12][0].bg, "#000000");
}

TEST_F(screen_svg_test, EveryByteAndEveryAttributeShows) {
    // Row by row: all 256 bytes as glyphs, and all 256 attributes (blink bit and high
    // background bit included) on one glyph.
    for (int b = 0; b < 256; ++b) {
        // Bytes fill rows 1 to 4 and attributes rows 6 to 9: byte 255 lands at column 16 of row 4,
        // and attribute 255 at column 16 of row 9.
        textattr(screen_check::attribute_of(LIGHTGRAY, BLACK));
        gotoxy(static_cast<int16_t>(b % 80 + 1), static_cast<int16_t>(b / 80 + 1));
        // An x keeps the place of each byte that putch would obey instead of drawing.
        putch(b == 7 || b == 8 || b == 10 || b == 13 ? 'x' : b);
        textattr(static_cast<int16_t>(b));
        gotoxy(static_cast<int16_t>(b % 80 + 1), static_cast<int16_t>(b / 80 + 6));
        putch(0xDB);
    }
    // The four bytes putch acts on, placed straight into the cells through puttext.
    const unsigned char controls[8] = {7, 0x07, 8, 0x07, 10, 0x07, 13, 0x07};
    puttext(1, 11, 4, 11, controls);
    const std::string svg = screenshot::render_svg(console::screen(), "bytes");
    expect_picture_shows_screen(read_picture(svg));
    EXPECT_NE(svg.find("&lt;"), std::string::npos);
    EXPECT_NE(svg.find("&amp;"), std::string::npos);
    EXPECT_NE(svg.find("&gt;"), std::string::npos);
}

TEST_F(screen_svg_test, BlinkIsNotShownAndBackgroundTakesThreeBits) {
    // Blinking yellow on blue is 0x9E. Were the top bit taken as part of the background, it would
    // read as colour 9, #5555FF, instead of 1.
    textattr(screen_check::attribute_of(BLINK + YELLOW, BLUE));
    gotoxy(1, 1);
    cputs("AB");
    textattr(screen_check::attribute_of(BLINK + LIGHTBLUE, LIGHTGRAY));
    cputs("C");
    const picture p = read_picture(screenshot::render_svg(console::screen(), "attrs"));
    EXPECT_EQ(p.cells[0][0].fg, "#FFFF55");
    EXPECT_EQ(p.cells[0][0].bg, "#0000AA");
    EXPECT_EQ(p.cells[0][2].fg, "#5555FF");
    EXPECT_EQ(p.cells[0][2].bg, "#AAAAAA");
}

// Needs no fixture: only the title is looked at, so whatever the screen holds does not matter.
TEST(screen_svg, TitleIsEscaped) {
    const std::string svg = screenshot::render_svg(console::screen(), "a <b> & \"c\"");
    EXPECT_NE(svg.find("<title>a &lt;b&gt; &amp; &quot;c&quot;</title>"), std::string::npos);
}

}  // namespace
