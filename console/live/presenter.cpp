// The presenter's thread and its deadline.
#include "console/live/presenter.h"

#include <exception>
#include <utility>

namespace console {
namespace {

// Lets a second thread show what a busy program has drawn. Screen changes arrive through
// changed(), which sets a deadline, and copies through copied(), which clears it, both under
// mutex_. run() sleeps until that deadline or the regular tick, then step() gives the console its
// turn.
class steady_clock_ms final : public present_clock {
public:
    present_ms now() const override {
        return std::chrono::duration_cast<present_ms>(
            std::chrono::steady_clock::now().time_since_epoch());
    }
};

}  // namespace

present_clock& steady_present_clock() {
    static steady_clock_ms clock;
    return clock;
}

std::thread start_system_thread(std::function<void()>&& run) { return std::thread(std::move(run)); }

bool presenter::start() {
    watch();
    try {
        thread_ = start_thread_([this] { run(); });
    } catch (const std::exception&) {  // no thread, or no memory for one
        watch_screen(nullptr);
        return false;
    }
    return true;
}

void presenter::stop() {
    if (thread_.joinable()) {
        {
            const std::lock_guard<std::mutex> hold(mutex_);
            // Set under mutex_, so run() cannot test the flag, miss the notify and sleep on.
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    // Takes the screen's lock, so no changed() or copied() call is still running on this object
    // afterwards.
    watch_screen(nullptr);
}

present_ms presenter::step() {
    bool due;
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        due = unshown_ && clock_.now() >= due_;
    }
    // Called with mutex_ released: a console that copies the screen here re-enters through
    // copied(), which locks it.
    console_.presenter_step(due);
    const std::lock_guard<std::mutex> hold(mutex_);
    const present_ms tick = clock_.now() + present_deadline;
    // After a change at 960 ms, a step ending at 1000 returns 1060, not the tick at 1100.
    return unshown_ && due_ < tick ? due_ : tick;
}

// Steps until stopped; between steps it sleeps until the next is due, or until a first change
// brings its deadline nearer.
void presenter::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        lock.unlock();
        const present_ms next = step();
        lock.lock();
        for (;;) {
            if (stopping_) return;
            const present_ms wake = unshown_ && due_ < next ? due_ : next;
            const present_ms now = clock_.now();
            // A spurious or early wake fails this test and waits again.
            if (now >= wake) break;
            wake_.wait_for(lock, wake - now);
        }
    }
}

void presenter::changed() {
    {
        const std::lock_guard<std::mutex> hold(mutex_);
        unshown_ = true;
        due_ = clock_.now() + present_deadline;
    }
    wake_.notify_all();
}

void presenter::copied() {
    const std::lock_guard<std::mutex> hold(mutex_);
    unshown_ = false;
}

}  // namespace console
