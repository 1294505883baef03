// What a terminal type can do, read from its terminfo entry: the strings to send, ready with
// their padding, the keys it sends and the size it has when the tty does not say.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "key_decoder.h"

namespace console {

// What the renderer and the backend write to a terminal, as ready strings; empty where the
// terminal lacks it.
struct terminal_caps {
    std::function<std::string(int row, int col)> cursor_to;  // 0-based
    std::function<std::string(int colour)> foreground;
    std::function<std::string(int colour)> background;
    int colours = 0;
    std::string reset, clear, bold, blink, reverse;
    std::string hide_cursor, show_cursor;
    std::string acs_enable, acs_on, acs_off, acs_pairs;  // acs_enable: enacs
    std::string keypad_on, keypad_off, alert;            // alert: the bell
    bool auto_margin = false;                            // writing the last column wraps ...
    bool late_wrap = true;                   // ... but only when the next character comes
    int default_cols = 0, default_rows = 0;  // the entry's cols and lines; 0 where none
    std::vector<key_sequence> keys;          // what its keys send, for the key decoder
};

// Loads the capabilities of terminal type term (nullptr: $TERM) from terminfo. Fails with a
// one-line reason when the type is unknown or cannot address the cursor. The one place that
// reads terminfo.
bool load_terminfo_caps(const char* term, terminal_caps& caps, std::string& reason);

}  // namespace console
