// What the renderer and the backend write to a terminal, as ready strings: filled from the
// terminal's terminfo entry by terminfo.h, or by hand in tests.
#pragma once

#include <functional>
#include <string>

namespace console {

// The strings of a terminal, empty where it lacks one, and what it does at its margin.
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
    // What the terminal's keys send, by the capability that names the key ("kcuu1"); nullptr
    // where it has none or nothing is known of its keys.
    const char* (*key_string)(const char* capability) = nullptr;
};

}  // namespace console
