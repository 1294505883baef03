// What the two live backends, the terminal and the Windows console, share: the frame shown is
// the one the console presents, or the presenter while the program is busy, keys typed while the
// notice stands are dropped, and one session skeleton runs the program, giving the console back
// however it ends.
#pragma once

#include <mutex>
#include <optional>
#include <string_view>

#include "console/backend.h"
#include "console/live/frame_plan.h"
#include "console/live/presenter.h"
#include "console/screen.h"

namespace console {

// The console belongs to one thread at a time, whichever holds the output lock: the program's,
// from each call of the backend until it returns to the program, or the presenter's, for a step
// while the program is busy. What the console shows is the frame, a copy of the screen taken by
// copy_screen at a present, never the screen the program goes on changing. A frame the presenter
// shows also holds the program's busy note, asked at the first such frame and then at each step,
// so it changes at most once a deadline; the program's next present leaves it out again.
class live_backend : public backend, private presented_console {
public:
    // The presenter's thread is started by start_thread: the system's, or a test's own.
    explicit live_backend(present_clock& clock = steady_present_clock(),
                          thread_start start_thread = start_system_thread)
        : presenter_(*this, clock, start_thread) {}

    // Keeps a copy of s as the frame and draws it.
    void present(const screen_state& s) final;
    // The next key taken in; keys typed while the notice stands are dropped, as the user could
    // not see what they act on. Ctrl-L, in every state, draws the console anew instead.
    key read_key() final;
    // A live console has no speaker: a tone, like a BEL byte, rings its bell.
    void tone_on(int) final { beep(); }
    void tone_off() final {}
    void beep() final;
    void wait(int ms) final;
    void note_busy(const busy_note* note) final;

    // Stops the presenter, shows the screen as it is now as much as fits and gives the console
    // back, then writes out what was held of standard error (replay_stderr); what comes after the
    // first call does nothing. Not to be called on the presenter's thread.
    void finish();

protected:
    // The frame shown; nullptr before the first present.
    const screen_state* shown() const { return has_frame_ ? &frame_ : nullptr; }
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
    // Waits ms milliseconds, acting on the console's events meanwhile.
    virtual void pause(int ms) = 0;
    // While the program is busy, at each of the presenter's steps: acts on what happened to the
    // console (a resize, a stop ended, the console gone) as a wait for a key would.
    virtual void watch_busy() {}

    // The session's step before the program, after standard error is held back (stderr_hold.h):
    // the console taken (its modes, and the handlers of what ends the program).
    virtual void take() = 0;
    // Starts the presenter, once the first frame is shown; where no thread can be started, the
    // program goes on without it, as every wait presents the screen.
    virtual void start_presenter() { presenter_.start(); }
    // Shows the last frame as much as fits and gives the console back, then writes out what was
    // held of standard error; the output lock is held.
    virtual void finish_console() = 0;
    // After finish when the program has ended by returning or by an exception.
    virtual void release() {}

    console::presenter& frame_presenter() { return presenter_; }

private:
    friend int run_live_session(live_backend& b, int (*program)());
    void presenter_step(bool frame_due) final;
    // The screen as it is now, with the note last asked over it, drawn.
    void show_busy_frame();

    // The live layer's locks, in the one order they are taken in, never backwards, so that the
    // program's thread, the presenter's and the Windows control handler's cannot wait on each
    // other in a ring:
    //   1. this output lock, held by every call of the backend and by the presenter's step (the
    //      busy note is asked under it, and takes no lock);
    //   2. under it, either the console's own (the Windows backend's console lock, the terminal's
    //      write claim, terminal_write) or the screen's lock (screen.cpp: every change of the
    //      screen and copy_screen), never one inside the other;
    //   3. last, the presenter's lock (presenter.h): under the screen's when a change or a copy
    //      tells the presenter, and let go before the presenter takes a step.
    std::mutex output_;  // guards what follows
    screen_state frame_{};
    bool has_frame_ = false;
    const busy_note* note_ = nullptr;
    bool busy_ = false;  // the frame shown was presented by the presenter, with noted_ over it
    std::optional<busy_line> noted_;
    console::presenter presenter_;
};

// Runs program with b as the console backend and returns its status; the final screen stays
// visible. However the program ends, by returning, by an exception or by exit(), b is finished:
// the console given back, then what the program wrote to standard error written out.
int run_live_session(live_backend& b, int (*program)());

// Writes "name: reason" on standard error, a line for each line of reason, and returns 2, the
// status of a program refused its console.
int refuse_session(const char* name, std::string_view reason);

}  // namespace console
