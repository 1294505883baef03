// Runs a console program in the Windows console it was started from: the screen model written
// as cells, keys from the console's key events.
#pragma once

namespace console {

// Runs program in a live session on the Windows console (run_live_session, live_backend.h).
// Returns 2 without running it, after one line on standard error, when standard input or output
// is not a console. Ctrl-C and Ctrl-Break end the program with status 130, the closing of the
// console window with status 129.
int run_on_windows_console(int (*program)());

}  // namespace console
