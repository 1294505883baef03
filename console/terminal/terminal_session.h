// The terminal session: the tty's modes and the signals that concern the terminal; the terminal is
// given back on every way out, and the standard error held meanwhile written out.
#pragma once

#include <csignal>
#include <cstddef>
#include <string>
#include <string_view>

namespace console {

// Reads the terminal's modes and makes the pipe that signals wake the backend through. False,
// with a one-line reason, when either cannot be had.
bool open_session(std::string& reason);
// Takes the terminal: the signal handlers set, raw modes on.
void begin_session();
// Gives the terminal back by writing text and restoring its modes, restores the handlers and
// writes out the held standard error (replay_stderr). Does nothing outside a session.
void end_session();
// Whether the terminal is taken: between begin_session and end_session, or a signal that ended it.
bool in_session();

// What gives the terminal back, written by end_session and by the handlers of the signals that
// end or stop the program; kept in a fixed buffer, so text is cut at its size.
void set_give_back(std::string_view text);
// Raw modes on again, after the terminal was given back for a stop.
void set_raw_modes();

// What the signals asked for since the last call: the size to be read again, the terminal to
// be taken again (after a stop, or where the stop did not happen).
struct session_events {
    bool resized = false;
    bool retake = false;
};
session_events take_events();
// Readable when a signal arrived, until drain_wake.
int wake_fd();
void drain_wake();

// The output speed of the terminal on standard output in bits a second; 0 where it has none.
int output_baud();

// Writes all of text, retrying after interruptions; false when the terminal is gone.
bool write_all(int fd, const char* text, std::size_t size);

// Holds back the signals whose handlers write to the terminal, on this thread: while a frame is
// written, and for good on a thread that is not to act on them (the presenter's, which takes the
// mask of the thread that starts it).
class signals_held {
public:
    signals_held();
    ~signals_held();
    signals_held(const signals_held&) = delete;
    signals_held& operator=(const signals_held&) = delete;

private:
    sigset_t old_;
};

// A write to the terminal or a change of its modes, by the program's thread or the presenter's:
// the signals held on this thread, and no handler that gives the terminal back under way on
// another. False while one is (the program stops or ends): then nothing is to be written. Nests.
class terminal_write {
public:
    terminal_write();
    ~terminal_write();
    terminal_write(const terminal_write&) = delete;
    terminal_write& operator=(const terminal_write&) = delete;
    explicit operator bool() const { return claimed_; }

private:
    signals_held held_;
    bool claimed_;
};

}  // namespace console
