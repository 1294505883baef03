// The text renderer of the screen model.
#include "tools/screenshot/screen_text.h"

#include "console/cp437.h"

namespace screenshot {

std::string render_text(const console::screen_state& s) {
    std::string out;
    for (int row = 0; row < console::screen_rows; ++row) {
        std::size_t kept = out.size();  // the end of the row's last glyph that is not a blank
        for (int col = 0; col < console::screen_cols; ++col) {
            const unsigned char ch = s.cells[row][col].ch;
            if (ch == 0x00 || ch == 0x20 || ch == 0xFF) {
                out.push_back(' ');
                continue;
            }
            char glyph[4];
            out.append(glyph, console::cp437_utf8(ch, glyph));
            kept = out.size();
        }
        out.resize(kept);
        out.push_back('\n');
    }
    return out;
}

}  // namespace screenshot
