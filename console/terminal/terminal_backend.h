// Runs a console program in the terminal it was started from: the screen model drawn with
// terminfo, keys decoded from the terminal's sequences.
#pragma once

namespace console {

// Runs program in a live session on the terminal (run_live_session, live_backend.h). Returns 2
// without running it, after one line on standard error, when standard input or output is not a
// terminal or TERM names no usable terminal.
int run_on_terminal(int (*program)());

}  // namespace console
