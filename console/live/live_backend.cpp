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

// The note asked, or none when there is no note or it has nothing to show.
std::optional<busy_line> asked(const busy_note* note) {
    busy_line line;
    if (note == nullptr || !note->note(line)) return std::nullopt;
    line.text[sizeof line.text - 1] = '\0';
    return line;
}

// Writes line over s, what falls outside the screen left out.
void put_line(screen_state& s, const busy_line& line) {
    if (line.row < 1 || line.row > screen_rows) return;
    for (int i = 0; line.text[i] != '\0'; ++i) {
        const int col = line.col + i;
        if (col < 1) continue;
        if (col > screen_cols) return;
        s.cells[line.row - 1][col - 1] = {static_cast<unsigned char>(line.text[i]), line.attr};
    }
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
    busy_ = false;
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

void live_backend::note_busy(const busy_note* note) {
    const std::lock_guard<std::mutex> hold(output_);
    note_ = note;
}

void live_backend::finish() {
    presenter_.stop();
    const std::lock_guard<std::mutex> hold(output_);
    busy_ = false;
    if (has_frame_) copy_screen(frame_);
    finish_console();
}

// A frame due while the frames shown are busy ones keeps the note shown: the note is asked
// again only at the steps without a frame due, which come a deadline apart.
void live_backend::presenter_step(bool frame_due) {
    const std::lock_guard<std::mutex> hold(output_);
    watch_busy();
    if (!has_frame_) return;
    if (frame_due) {
        if (!busy_) noted_ = asked(note_);
        busy_ = true;
        show_busy_frame();
        return;
    }
    if (!busy_) return;
    std::optional<busy_line> now = asked(note_);
    if (now == noted_) return;
    noted_ = now;
    show_busy_frame();
}

void live_backend::show_busy_frame() {
    copy_screen(frame_);
    if (noted_) put_line(frame_, *noted_);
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
