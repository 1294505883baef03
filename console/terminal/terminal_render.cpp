// The renderer: glyph and colour mapping and the frame diff, written as terminal strings that
// the caller sends, so tests can read exactly what a terminal would get.
#include "console/terminal/terminal_render.h"

#include "console/cp437.h"

namespace console {
namespace {

// The line-drawing character (VT100 alternate set) of the box-drawing bytes 0xB3 to 0xDA;
// double lines fall back to single ones, which is all the alternate set has.
constexpr std::string_view box_acs = "xuuukkuxkjjjkmvwtqnttmlvwtqnvvwwmmllnnjl";

struct special_glyph {
    unsigned char byte;
    char acs;       // alternate set character, 0 for none
    char fallback;  // plain ASCII when the terminal lacks it
};

constexpr special_glyph specials[] = {
    {0x04, '`', '*'}, {0x10, '+', '>'}, {0x11, ',', '<'}, {0x18, '-', '^'}, {0x19, '.', 'v'},
    {0x1A, '+', '>'}, {0x1B, ',', '<'}, {0x1E, '-', '^'}, {0x1F, '.', 'v'}, {0x9C, '}', '?'},
    {0xB0, 'a', '#'}, {0xB1, 'a', '#'}, {0xB2, 'a', '#'}, {0xDB, '0', '#'}, {0xE3, '{', '?'},
    {0xF1, 'g', '?'}, {0xF2, 'z', '?'}, {0xF3, 'y', '?'}, {0xF8, 'f', '?'}, {0xF9, '~', '.'},
    {0xFA, '~', '.'},
};

// Base letters of the accented letters 0x80 to 0xA5; '?' where there is none.
constexpr std::string_view base_letters = "CueaaaaceeeiiiAAE??ooouuyOU????faiounN";

// The byte the terminal draws the line-drawing character acs with, by its acsc pairs: -1 where
// it has none, or only a control byte, which would act rather than show.
int alternate_byte(char acs, std::string_view acs_pairs) {
    for (std::size_t i = 0; i + 1 < acs_pairs.size(); i += 2) {
        if (acs_pairs[i] != acs) continue;
        const auto b = static_cast<unsigned char>(acs_pairs[i + 1]);
        return b < 0x20 || (b >= 0x7F && b < 0xA0) ? -1 : b;
    }
    return -1;
}

glyph plain(char c) { return glyph{{c}, 1, false}; }

glyph line_glyph(char acs, char fallback, std::string_view acs_pairs) {
    const int b = alternate_byte(acs, acs_pairs);
    if (b >= 0) return glyph{{static_cast<char>(b)}, 1, true};
    return plain(fallback);
}

glyph ascii_glyph(unsigned char byte, std::string_view acs_pairs) {
    if (byte >= 0x20 && byte < 0x7F) return plain(static_cast<char>(byte));
    if (byte == 0x00 || byte == 0xFF) return plain(' ');
    if (byte >= 0xB3 && byte <= 0xDA) {
        const char acs = box_acs[byte - 0xB3];
        return line_glyph(acs, acs == 'q' ? '-' : acs == 'x' ? '|' : '+', acs_pairs);
    }
    for (const special_glyph& s : specials)
        if (s.byte == byte) return line_glyph(s.acs, s.fallback, acs_pairs);
    if (byte >= 0x80 && byte < 0x80 + base_letters.size()) return plain(base_letters[byte - 0x80]);
    return plain('?');
}

}  // namespace

glyph terminal_glyph(unsigned char byte, charset cs, std::string_view acs_pairs) {
    if (cs == charset::ascii) return ascii_glyph(byte, acs_pairs);
    glyph g{{}, 0, false};
    g.size = static_cast<int>(cp437_utf8(byte, g.bytes));
    return g;
}

renderer::pen renderer::pen_for(unsigned char attr) const {
    pen p;
    p.known = true;
    const int fg = attr & 0x0F;
    const int bg = (attr >> 4) & 0x07;
    p.blink = (attr & 0x80) != 0;
    if (caps_.colours >= 16) {
        p.fg = terminal_colour(fg & 7) + (fg & 8);
    } else if (caps_.colours >= 8) {
        p.fg = terminal_colour(fg & 7);
        p.bold = (fg & 8) != 0;
    } else {
        p.bold = (fg & 8) != 0;
        p.reverse = bg != 0;  // without colours, a coloured background shows as reverse
        return p;
    }
    p.bg = terminal_colour(bg);
    return p;
}

void renderer::leave_acs(std::string& out) {
    if (!in_acs_) return;
    out += caps_.acs_off;
    in_acs_ = false;
}

// Bold, blink and reverse can only be switched off by a full reset, which then sets all anew.
void renderer::set_attribute(unsigned char attr, std::string& out) {
    const pen want = pen_for(attr);
    if (!pen_.known || (pen_.bold && !want.bold) || (pen_.blink && !want.blink) ||
        (pen_.reverse && !want.reverse)) {
        leave_acs(out);
        out += caps_.reset;
        pen_ = pen{};
    }
    if (want.bold && !pen_.bold) out += caps_.bold;
    if (want.blink && !pen_.blink) out += caps_.blink;
    if (want.reverse && !pen_.reverse) out += caps_.reverse;
    if (want.fg >= 0 && want.fg != pen_.fg && caps_.foreground) out += caps_.foreground(want.fg);
    if (want.bg >= 0 && want.bg != pen_.bg && caps_.background) out += caps_.background(want.bg);
    pen_ = want;
}

void renderer::move_to(int col, int row, std::string& out) {
    if (tx_ == col && ty_ == row) return;
    moved_ = true;
    out += caps_.cursor_to(row, col);
    tx_ = col;
    ty_ = row;
}

void renderer::write_cell(cell c, int col, int row, int cols, std::string& out) {
    move_to(col, row, out);
    set_attribute(c.attr, out);
    const glyph g = terminal_glyph(c.ch, charset_, caps_.acs_pairs);
    if (g.line_drawing && !in_acs_) {
        out += caps_.acs_on;
        in_acs_ = true;
    } else if (!g.line_drawing) {
        leave_acs(out);
    }
    out.append(g.bytes, static_cast<std::size_t>(g.size));
    last_[row][col] = c;
    // After the last column the cursor's place depends on the terminal's margin rules.
    tx_ = col + 1 < cols ? col + 1 : -1;
}

void renderer::render(const screen_state& s, int cols, int rows, std::string& out, bool last) {
    switch (plan_.next(s, cols, rows, last)) {
        case frame_plan::step::notice_stands:
            return;
        case frame_plan::step::notice:
            show_notice(out);
            return;
        case frame_plan::step::cells:
            break;
    }
    std::string body;
    moved_ = false;
    if (plan_.full()) {
        leave_acs(body);
        body += caps_.acs_enable;  // another program may have changed the character sets
        body += caps_.reset;
        body += caps_.clear;
        pen_ = pen{};
        pen_.known = true;  // the reset state: nothing to switch off
        tx_ = ty_ = -1;
    }
    const bool corner_scrolls = caps_.auto_margin && !caps_.late_wrap;
    plan_.cells(
        [&](int row, int col) {
            const cell c = s.cells[row][col];
            const cell was = last_[row][col];
            return c.ch == was.ch && c.attr == was.attr;
        },
        [&](int row, int col) {
            if (corner_scrolls && row == rows - 1 && col == cols - 1) return;
            write_cell(s.cells[row][col], col, row, cols, body);
        });
    const bool wrote = !body.empty();
    if (plan_.shows_cursor(s)) move_to(s.curx - 1, s.cury - 1, body);
    // The cursor is hidden while cells are written about the screen; cells written where it
    // stands, with it moving on by itself to its place, need no hiding (a typed character).
    const bool hide = wrote && moved_;
    if (hide) out += caps_.hide_cursor;
    out += body;
    if (hide) out += caps_.show_cursor;
}

void renderer::show_notice(std::string& out) {
    leave_acs(out);
    out += caps_.reset;
    out += caps_.clear;
    pen_ = pen{};
    pen_.known = true;
    plan_.notice_lines([&](int row, std::string_view text) {
        out += caps_.cursor_to(row, 0);
        out += text;
    });
    tx_ = ty_ = -1;
}

std::string renderer::leave() const {
    std::string out;
    if (in_acs_) out += caps_.acs_off;
    out += caps_.reset;
    const frame_plan::resting_place rest = plan_.rest();
    if (rest.row >= 0) out += caps_.cursor_to(rest.row, 0);
    if (rest.new_line) out += "\r\n";
    out += caps_.show_cursor;
    return out;
}

}  // namespace console
