// What a terminal type can do, read from its terminfo entry: the strings to send, ready with
// their padding, what its keys send and the size it has when the tty does not say.
#pragma once

#include <string>
#include <string_view>

#include "console/terminal/padding.h"
#include "console/terminal/terminal_caps.h"

namespace console {

// Loads the capabilities of terminal type term (nullptr: $TERM) from terminfo, padded for a line
// of baud bits a second (0: unknown, no padding). Fails with a reason when the type is unknown
// (two lines: the second names a way out) or cannot address the cursor. The one place that
// reads terminfo; caps.key_string reads the entry loaded, so it serves until the next load.
bool load_terminfo_caps(const char* term, int baud, terminal_caps& caps, std::string& reason);

// The way out for a terminal type that has no entry here: where its entry may be had, or a type
// that every system has.
std::string unknown_type_hint(std::string_view term);

}  // namespace console
