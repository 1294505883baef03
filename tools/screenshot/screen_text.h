// Renders the screen model as text: each row's code page 437 glyphs as UTF-8, as the README
// shows a screen in a code block.
#pragma once

#include <string>

#include "console/screen.h"

namespace screenshot {

// The 25 rows, each ended by a line feed: a cell's glyph, a blank for the bytes that draw nothing
// (NUL, blank, no-break space), the blanks at a row's end left out. Colours are not shown.
std::string render_text(const console::screen_state& s);

}  // namespace screenshot
