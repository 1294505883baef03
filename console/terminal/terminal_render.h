// Shows the screen model on a terminal: glyphs and colours mapped to what the terminal has, and
// only the cells that changed since the last frame written.
#pragma once

#include <string>
#include <string_view>

#include "console/live/frame_plan.h"
#include "console/screen.h"
#include "console/terminal/terminal_caps.h"

namespace console {

enum class charset { utf8, ascii };

// The terminal's colour for a colour of the program's palette (0-7): the program counts
// blue, green, red from bit 0, the terminal red, green, blue.
constexpr int terminal_colour(int colour) {
    return (colour & 2) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

// What the terminal is sent for one screen byte; never a control byte.
struct glyph {
    char bytes[4];
    int size;
    bool line_drawing;  // to be written in the alternate character set
};
glyph terminal_glyph(unsigned char byte, charset cs, std::string_view acs_pairs);

class renderer {
public:
    renderer(terminal_caps caps, charset cs) : caps_(std::move(caps)), charset_(cs) {}

    // Appends what brings a terminal of cols x rows from the last frame to s, by the frame's
    // plan: the changed cells, then the cursor; or the notice asking for a larger one.
    void render(const screen_state& s, int cols, int rows, std::string& out, bool last = false);
    // Forgets the last frame, so the next render clears the terminal and draws every cell.
    void invalidate() { plan_.invalidate(); }
    // What gives the terminal back after the last render: colours reset, the cursor shown where
    // the plan has it rest (frame_plan::rest).
    std::string leave() const;
    const frame_plan& plan() const { return plan_; }

private:
    struct pen {
        int fg = -1, bg = -1;
        bool bold = false, blink = false, reverse = false, known = false;
    };
    pen pen_for(unsigned char attr) const;
    void set_attribute(unsigned char attr, std::string& out);
    void write_cell(cell c, int col, int row, int cols, std::string& out);
    void move_to(int col, int row, std::string& out);
    void show_notice(std::string& out);
    void leave_acs(std::string& out);

    terminal_caps caps_;
    charset charset_;
    frame_plan plan_{"terminal"};
    cell last_[screen_rows][screen_cols] = {};
    pen pen_;
    bool in_acs_ = false;
    int tx_ = -1, ty_ = -1;  // where the terminal's cursor is; -1 when unknown
    bool moved_ = false;     // the frame being rendered moves the cursor
};

}  // namespace console
