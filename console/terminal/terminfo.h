// What a terminal type can do, read from its terminfo entry: the strings to send, ready with
// their padding, what its keys send and the size it has when the tty does not say.
#pragma once

#include <string>

#include "terminal_caps.h"

namespace console {

// Loads the capabilities of terminal type term (nullptr: $TERM) from terminfo. Fails with a
// one-line reason when the type is unknown or cannot address the cursor. The one place that
// reads terminfo; caps.key_string reads the entry loaded, so it serves until the next load.
bool load_terminfo_caps(const char* term, terminal_caps& caps, std::string& reason);

}  // namespace console
