// Runs a console program in the Windows console it was started from: the screen model written
// as cells, keys from the console's key events, the console given back on every way out.
#pragma once

namespace console {

// Runs program with the Windows console as the console backend and returns its status; the
// final screen stays visible. Returns 2 without running it, after one line on standard error,
// when standard input or output is not a console. What the program writes to standard error
// is held back and written out after the console has been given back. Ctrl-C and Ctrl-Break
// end the program with status 130, the closing of the console window with status 129.
int run_on_windows_console(int (*program)());

}  // namespace console
