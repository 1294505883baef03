// What the two live backends, the terminal and the Windows console, share: the frame shown is
// the one the console presents, keys typed while the notice stands are dropped, and one session
// skeleton runs the program, giving the console back however it ends.
#pragma once

#include <optional>
#include <string_view>

#include "console/backend.h"
#include "console/live/frame_plan.h"
#include "console/screen.h"

namespace console {

class live_backend : public backend {
public:
    // Keeps s as the frame shown and draws it.
    void present(const screen_state& s) final {
        shown_ = &s;
        draw(false);
    }
    // The next key taken in; keys typed while the notice stands are dropped, as the user could
    // not see what they act on. Ctrl-L, in every state, draws the console anew instead.
    key read_key() final;
    // A live console has no speaker: a tone, like a BEL byte, rings its bell.
    void tone_on(int) final { ring_bell(); }
    void tone_off() final {}
    void beep() final { ring_bell(); }

    // Shows the last frame as much as fits and gives the console back, then writes out what
    // was held of standard error (replay_stderr); what comes after the first call does nothing.
    virtual void finish() = 0;

protected:
    // The frame shown; nullptr before the first present.
    const screen_state* shown() const { return shown_; }
    // Brings the console to the frame shown; last: the frame the console is left with.
    virtual void draw(bool last) = 0;
    // The plan of the frames drawn, whose notice drops keys.
    virtual const frame_plan& plan() const = 0;
    // Draws the whole console anew from the frame shown, the notice too: for a console that
    // something else has written to, which frames of the changed cells would never mend.
    virtual void repaint() = 0;
    virtual void ring_bell() = 0;
    // A key taken in already, if there is one.
    virtual std::optional<key> take_key() = 0;
    // Waits for more input, a while at most, and takes in what arrived.
    virtual void await_input() = 0;

    // The session's step before the program, after standard error is held back (stderr_hold.h):
    // the console taken (its modes, and the handlers of what ends the program).
    virtual void take() = 0;
    // After finish when the program has ended by returning or by an exception.
    virtual void release() {}

private:
    friend int run_live_session(live_backend& b, int (*program)());
    const screen_state* shown_ = nullptr;
};

// Runs program with b as the console backend and returns its status; the final screen stays
// visible. However the program ends, by returning, by an exception or by exit(), b is finished:
// the console given back, then what the program wrote to standard error written out.
int run_live_session(live_backend& b, int (*program)());

// Writes "name: reason" on standard error, a line for each line of reason, and returns 2, the
// status of a program refused its console.
int refuse_session(const char* name, std::string_view reason);

}  // namespace console
