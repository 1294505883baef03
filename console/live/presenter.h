// The presenter of a live backend: while the program is busy between two waits, what it has drawn
// is shown once it has stood unshown for the deadline, and again at most every deadline, so work
// the user waits for is seen; an answer that comes within the deadline sends no extra frame.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "console/screen.h"

namespace console {

using present_ms = std::chrono::milliseconds;

// How long a change of the screen may stand unshown while the program is busy: the tenth of a
// second under which a response is commonly taken as immediate, and over a hundred times what a
// query on the sample catalogue takes from its Enter to its answer (0.6 ms, traced).
inline constexpr present_ms present_deadline{100};

// The presenter's time, real or a test's own.
class present_clock {
public:
    virtual present_ms now() const = 0;

protected:
    ~present_clock() = default;
};
// The steady clock of the system.
present_clock& steady_present_clock();

// Starts a thread that runs run; throws std::system_error, as std::thread does, when the system
// has no thread to give (a process limit reached). The system's, or a test's own.
using thread_start = std::thread (*)(std::function<void()>&& run);
std::thread start_system_thread(std::function<void()>&& run);

// What the presenter has a backend do, on the presenter's thread.
class presented_console {
public:
    // At each step while the program runs: the console's own events looked at, and, when
    // frame_due, the screen presented (copied out by copy_screen, which tells the presenter).
    virtual void presenter_step(bool frame_due) = 0;

protected:
    ~presented_console() = default;
};

class presenter final : public screen_watcher {
public:
    presenter(presented_console& console, present_clock& clock,
              thread_start start_thread = start_system_thread)
        : console_(console), clock_(clock), start_thread_(start_thread) {}
    presenter(const presenter&) = delete;
    presenter& operator=(const presenter&) = delete;
    ~presenter() { stop(); }

    // Watches the screen, so that its first changes start the deadline.
    void watch() { watch_screen(this); }
    // Watches the screen and starts the thread that takes a step at every deadline and at the
    // deadline of each first change. False, watching nothing, when no thread can be started: the
    // program goes on without, its screen shown at each wait for a key or the clock alone.
    bool start();
    // Ends and joins the thread, if there is one, and stops watching the screen. Not to be called
    // on the presenter's thread.
    void stop();

    // One step, as the thread takes it: the console's step, with the frame due when a change has
    // stood unshown for the deadline. Returns when the next step is due.
    present_ms step();

    // The screen's first change since it was copied out starts the deadline; a copy ends it.
    void changed() override;
    void copied() override;

private:
    void run();

    presented_console& console_;
    present_clock& clock_;
    thread_start start_thread_;
    std::mutex mutex_;  // guards what follows; the last of the live layer's locks (live_backend.h)
    std::condition_variable wake_;
    bool unshown_ = false;  // the screen changed since it was last copied out
    present_ms due_{0};     // when the unshown change is to be shown
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace console
