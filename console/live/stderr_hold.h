// Standard error held back while a live console is taken, so that nothing the program writes there
// lands on the screen: sent to an anonymous file, and written out to the real standard error when
// the console is given back. The hold and the replay are written once (stderr_hold.cpp); the
// anonymous file is opened by a file for each kind of system (held_file_posix.cpp,
// held_file_windows.cpp; the build picks one).
#pragma once

namespace console {

// Sends standard error to an anonymous file until replay_stderr. Where a step of it fails,
// standard error stays as it was and what the steps before opened is closed again.
void hold_stderr();
// Writes out what was held to the real standard error, which it makes standard error again, and
// closes the held file. Does nothing when standard error is not held. Safe in a signal handler:
// it only reads, writes, seeks, duplicates and closes descriptors.
void replay_stderr();

// An anonymous file open for reading and writing, gone once its descriptor is closed: its
// descriptor, or -1 when none can be had. Each kind of system has its own.
int open_held_file();

}  // namespace console
