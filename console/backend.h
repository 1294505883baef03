// The seam between the console and whatever shows it: keys, tones, waits and showing the screen
// go through the one backend chosen at start-up, so all above it is the same in tests and in use.
#pragma once

#include "console/screen.h"

namespace console {

// A key as the backend delivers it: a byte, or a cursor or function key by its scan code.
struct key {
    int byte;  // 0 for a cursor or function key
    int scan;  // the scan code when byte is 0
};

// One row of text a busy program has shown over the screen it drew, on the frames a live backend
// presents while the program works: row and col 1-based, text in the screen's bytes (code page
// 437), in attr, cut at the screen's right edge.
struct busy_line {
    int row = 0;
    int col = 0;
    unsigned char attr = 0;
    char text[screen_cols + 1] = {};
};
bool operator==(const busy_line& a, const busy_line& b);

// What a program shows of its work while it is busy: asked on the presenter's thread while the
// program's own thread goes on working, so it only reads what the program publishes for it.
class busy_note {
public:
    // The line to show now, or false for none.
    virtual bool note(busy_line& line) const = 0;

protected:
    ~busy_note() = default;
};

class backend {
public:
    virtual ~backend() = default;
    // Shows the screen as it is now; called before every wait for the user or the clock.
    virtual void present(const screen_state& s) = 0;
    // Blocks until a key arrives.
    virtual key read_key() = 0;
    virtual void tone_on(int hz) = 0;
    virtual void tone_off() = 0;
    // The beep of a BEL byte written to the screen.
    virtual void beep() = 0;
    virtual void wait(int ms) = 0;
    // Sets what the program shows of its work on the frames presented while it is busy (nullptr:
    // nothing). Once it returns, the note set before is no longer asked. A backend that presents
    // only at the program's waits never asks it.
    virtual void note_busy(const busy_note*) {}
};

// Chooses the backend; the console does not own it. nullptr restores the silent default,
// which has no keys to give.
void use_backend(backend* b);
backend& current_backend();
// Counts the choices of use_backend, so that what was read from one backend is known to be
// of an earlier choice once another (or the same one anew) is chosen.
unsigned backend_choice();

}  // namespace console
