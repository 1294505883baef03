// The terminal backend: keys read and decoded, frames rendered and written, the session's
// signals acted on between keys, and the terminal given back on every way out.
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/live/live_backend.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/terminal_backend.h"
#include "console/terminal/terminal_render.h"
#include "console/terminal/terminal_session.h"
#include "console/terminal/terminfo.h"

namespace console {

namespace {

// Status of a program whose terminal went away, as if it had been hung up.
constexpr int hangup_status = 128 + SIGHUP;

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool utf8_locale() {
    // The locale is consulted only to choose glyphs; the program itself keeps running in "C".
    const char* chosen = std::setlocale(LC_CTYPE, "");
    const bool utf8 = chosen && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

class terminal_backend final : public live_backend {
public:
    terminal_backend(terminal_caps caps, bool utf8)
        : keypad_on_(caps.keypad_on),
          keypad_off_(caps.keypad_off),
          alert_(caps.alert),
          entry_cols_(caps.default_cols),
          entry_rows_(caps.default_rows),
          decoder_(key_sequences(caps.key_string), utf8),
          renderer_(std::move(caps), utf8 ? charset::utf8 : charset::ascii) {
        query_size();
    }

private:
    // The frame: rendered into terminal strings, written with the signals held.
    void draw(bool last) override;
    const frame_plan& plan() const override { return renderer_.plan(); }
    void repaint() override;
    void ring_bell() override { send(alert_); }
    // Keys: decoded from the bytes read, the session's signals acted on between them.
    std::optional<key> take_key() override;
    void await_input() override;
    void pause(int ms) override;
    // While the program is busy: the session's signals acted on, the terminal's going away seen.
    void watch_busy() override;
    // The session: the tty's modes and the signal handlers of terminal_session.h; the presenter
    // holds the signals for good, so that only the program's thread acts on them.
    void take() override;
    void start_presenter() override {
        const signals_held held;
        live_backend::start_presenter();
    }
    void finish_console() override;

    void query_size();
    // The one redraw, of a resize, of Ctrl-L and of the terminal taken again: the size read
    // again and every cell drawn.
    void redraw();
    void send(const std::string& text);
    void prepare_give_back();
    void take_input();
    void handle_signals();
    void wait_for_input(int timeout_ms);
    [[noreturn]] void terminal_gone();

    std::string keypad_on_, keypad_off_, alert_;
    int entry_cols_, entry_rows_;
    key_decoder decoder_;
    renderer renderer_;
    int cols_ = 80, rows_ = 25;
    bool gone_ = false;  // the terminal went away: nothing more is written
};

void terminal_backend::query_size() {
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        cols_ = ws.ws_col;
        rows_ = ws.ws_row;
        return;
    }
    if (entry_cols_ > 0) cols_ = entry_cols_;
    if (entry_rows_ > 0) rows_ = entry_rows_;
}

void terminal_backend::prepare_give_back() { set_give_back(renderer_.leave() + keypad_off_); }

void terminal_backend::send(const std::string& text) {
    if (gone_) return;
    const terminal_write write;
    if (write && !write_all(STDOUT_FILENO, text.data(), text.size())) terminal_gone();
}

void terminal_backend::draw(bool last) {
    if (!shown() || gone_) return;
    std::string frame;
    renderer_.render(*shown(), cols_, rows_, frame, last);
    const terminal_write write;
    if (!write) {  // the terminal is being given back: drawn whole once it is taken again
        renderer_.invalidate();
        return;
    }
    prepare_give_back();
    if (!write_all(STDOUT_FILENO, frame.data(), frame.size())) terminal_gone();
}

// After a stop the terminal may have been used and resized meanwhile: taken again, it is drawn
// anew as on Ctrl-L. A resize needs only the size read again and every cell drawn.
void terminal_backend::handle_signals() {
    const session_events events = take_events();
    if (events.retake) {
        if (const terminal_write write; write) set_raw_modes();
        repaint();
    } else if (events.resized) {
        redraw();
    }
}

// Another program may have switched the keypad's mode too: it is sent again before the redraw.
void terminal_backend::repaint() {
    send(keypad_on_);
    redraw();
}

void terminal_backend::redraw() {
    query_size();
    renderer_.invalidate();
    draw(false);
}

void terminal_backend::take_input() {
    char bytes[256];
    const ssize_t n = ::read(STDIN_FILENO, bytes, sizeof bytes);
    if (n > 0) {
        decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(n)), now_ms());
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
        terminal_gone();
    }
}

// Waits until input, a signal or the timeout (-1: none), taking in what arrived.
void terminal_backend::wait_for_input(int timeout_ms) {
    drain_wake();
    handle_signals();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wake_fd(), POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) return;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) take_input();
    if (fds[0].revents & POLLNVAL) terminal_gone();
}

std::optional<key> terminal_backend::take_key() {
    handle_signals();
    return decoder_.next(now_ms());
}

void terminal_backend::await_input() { wait_for_input(decoder_.wait_ms(now_ms())); }

// Seen without reading the keys typed meanwhile: a terminal that has gone away reports a hang-up
// whatever was asked.
void terminal_backend::watch_busy() {
    drain_wake();
    handle_signals();
    pollfd input{STDIN_FILENO, 0, 0};
    if (::poll(&input, 1, 0) == 1 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)))
        terminal_gone();
}

void terminal_backend::pause(int ms) {
    const std::int64_t until = now_ms() + (ms > 0 ? ms : 0);
    for (std::int64_t now = now_ms(); now < until; now = now_ms())
        wait_for_input(static_cast<int>(until - now));
    handle_signals();
}

// Takes the terminal, and switches the keypad to sending its sequences.
void terminal_backend::take() {
    begin_session();
    send(keypad_on_);
}

void terminal_backend::finish_console() {
    if (!in_session()) return;
    draw(true);
    end_session();
}

void terminal_backend::terminal_gone() {
    gone_ = true;
    set_give_back("");
    finish_console();
    std::_Exit(hangup_status);
}

int refuse(std::string_view reason) {
    return refuse_session(program_invocation_short_name, reason);
}

}  // namespace

int run_on_terminal(int (*program)()) {
    if (!::isatty(STDIN_FILENO)) return refuse("standard input is not a terminal");
    if (!::isatty(STDOUT_FILENO)) return refuse("standard output is not a terminal");
    terminal_caps caps;
    std::string reason;
    if (!load_terminfo_caps(nullptr, output_baud(), caps, reason)) return refuse(reason);
    if (!open_session(reason)) return refuse(reason);
    terminal_backend terminal(std::move(caps), utf8_locale());
    return run_live_session(terminal, program);
}

}  // namespace console
