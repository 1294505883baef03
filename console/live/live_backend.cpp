// The live backends' key reading and their session skeleton.
#include "console/live/live_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/live/stderr_hold.h"

namespace console {
namespace {

// Ctrl-L, the key that has full-screen programs draw their screen anew. The widgets give the
// byte no meaning: the field editor takes only Backspace, Enter, Esc and the characters from
// blank on, the bar menu only Enter and a label's first letter.
constexpr int repaint_key = 12;

// The backend of the session running, for exit() to finish.
live_backend* current = nullptr;

void finish_at_exit() {
    if (current) current->finish();
}

}  // namespace

void live_backend::present(const screen_state& s) {
    const std::lock_guard<std::mutex> hold(output_);
    // The screen itself is copied under its lock, which tells the presenter it is shown.
    if (&s == &screen()) {
        copy_screen(frame_);
    } else {
        frame_ = s;
    }
    has_frame_ = true;
    draw(false);
}

key live_backend::read_key() {
    const std::lock_guard<std::mutex> hold(output_);
    for (;;) {
        if (std::optional<key> k = take_key()) {
            if (k->byte == repaint_key) {
                repaint();
                continue;
            }
            if (!plan().showing_notice()) return *k;
            continue;  // typed blind while the screen cannot be shown: dropped
        }
        await_input();
    }
}

void live_backend::beep() {
    const std::lock_guard<std::mutex> hold(output_);
    ring_bell();
}

void live_backend::wait(int ms) {
    const std::lock_guard<std::mutex> hold(output_);
    pause(ms);
}

void live_backend::finish() {
    presenter_.stop();
    const std::lock_guard<std::mutex> hold(output_);
    if (has_frame_) copy_screen(frame_);
    finish_console();
}

void live_backend::presenter_step(bool frame_due) {
    const std::lock_guard<std::mutex> hold(output_);
    watch_busy();
    if (!frame_due || !has_frame_) return;
    copy_screen(frame_);
    draw(false);
}

int run_live_session(live_backend& b, int (*program)()) {
    current = &b;
    static const bool registered = std::atexit(finish_at_exit) == 0;
    (void)registered;
    hold_stderr();
    b.take();
    use_backend(&b);
    struct session_end {
        live_backend& b;
        ~session_end() {
            b.finish();
            b.release();
            use_backend(nullptr);
            current = nullptr;
        }
    } end{b};
    b.present(screen());
    b.start_presenter();
    return program();
}

int refuse_session(const char* name, std::string_view reason) {
    for (std::size_t start = 0; start <= reason.size();) {
        const std::size_t end = std::min(reason.find('\n', start), reason.size());
        std::fprintf(stderr, "%s: %.*s\n", name, static_cast<int>(end - start),
                     reason.data() + start);
        start = end + 1;
    }
    return 2;
}

}  // namespace console
