// Runs a console program in the terminal it was started from: the screen model drawn with
// terminfo, keys decoded from the terminal's sequences, the terminal given back on every way out.
#pragma once

namespace console {

// Runs program with the terminal as the console backend and returns its status; the final screen
// stays visible. Returns 2 without running it, after one line on standard error, when standard
// input or output is not a terminal or TERM names no usable terminal. What the program writes to
// standard error is held back and written out after the terminal has been given back.
int run_on_terminal(int (*program)());

}  // namespace console
