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
};

// Chooses the backend; the console does not own it. nullptr restores the silent default,
// which has no keys to give.
void use_backend(backend* b);
backend& current_backend();
// Counts the choices of use_backend, so that what was read from one backend is known to be
// of an earlier choice once another (or the same one anew) is chosen.
unsigned backend_choice();

}  // namespace console
