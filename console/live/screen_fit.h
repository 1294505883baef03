// Whether the screen fits the window that shows it: how much of the screen is in use, and the
// notice shown instead while it does not fit. Shared by the terminal and the Windows console.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.h"

namespace console {

// How much of the screen is in use: the cells up to the last column and row holding a visible
// glyph or a coloured background, or the cursor.
struct extent {
    int cols, rows;
};
extent used_extent(const screen_state& s);

// The notice asking for a window of at least need, the screen's extent in use now, in place of
// one of cols x rows, broken into lines of at most cols characters by line feeds; lines gives
// their number. what names the window ("terminal").
std::string size_notice(std::string_view what, extent need, int cols, int rows, int& lines);

}  // namespace console
