// Renders the screen model as an SVG picture: the 80x25 grid of code page 437 glyphs in the
// sixteen colours of the VGA palette, for the pictures in the README.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace screenshot {

// Size of one character cell in the picture, in pixels (the width in tenths, to stay exact).
inline constexpr int cell_width_tenths = 96;
inline constexpr int cell_height = 19;
inline constexpr int font_size = 16;

// The colour "#RRGGBB" of palette entry n, 0 to 15; any other n gives black.
std::string_view vga_colour(int n);

// The whole screen as a standalone SVG document titled title: each cell's background from
// attribute bits 4 to 6, its glyph in the colour of bits 0 to 3; the blink bit is not shown.
// The same screen and title always give the same bytes.
std::string render_svg(const console::screen_state& s, std::string_view title);

}  // namespace screenshot
