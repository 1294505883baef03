// The terminal backend: terminfo capabilities, raw keyboard, signals and the session's set-up and
// give-back. The only file that includes the terminfo headers.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "backend.h"
#include "key_decoder.h"
#include "terminal.h"
#include "terminal_render.h"

#include <term.h>  // last: it defines macros with common names

namespace console {

namespace {

const char* string_cap(const char* name) {
    char* s = tigetstr(name);
    return reinterpret_cast<std::intptr_t>(s) == -1 ? nullptr : s;  // -1: not a string capability
}

std::string cap_or_empty(const char* name) {
    const char* s = string_cap(name);
    return s ? s : "";
}

}  // namespace

bool load_terminfo_caps(const char* term, terminal_caps& caps, std::string& reason) {
    const char* type = term ? term : std::getenv("TERM");
    if (!type || !*type) {
        reason = "TERM is not set";
        return false;
    }
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != 0) {
        reason = error == -1 ? "the terminfo database cannot be found"
                             : "terminal type '" + std::string(type) + "' is not known";
        return false;
    }
    const char* cup = string_cap("cup");
    if (!cup || tigetflag("hc") > 0) {
        reason = "terminal type '" + std::string(type) + "' cannot address the cursor";
        return false;
    }
    caps.cursor_to = [cup](int row, int col) { return std::string(tiparm(cup, row, col)); };
    const char* setaf = string_cap("setaf");
    const char* setab = string_cap("setab");
    caps.colours = setaf && setab ? tigetnum("colors") : 0;
    if (caps.colours > 0) {
        caps.foreground = [setaf](int c) { return std::string(tiparm(setaf, c)); };
        caps.background = [setab](int c) { return std::string(tiparm(setab, c)); };
    }
    caps.reset = cap_or_empty("sgr0");
    caps.clear = cap_or_empty("clear");
    caps.bold = cap_or_empty("bold");
    caps.blink = cap_or_empty("blink");
    caps.reverse = cap_or_empty("rev");
    caps.hide_cursor = cap_or_empty("civis");
    caps.show_cursor = cap_or_empty("cnorm");
    caps.acs_on = cap_or_empty("smacs");
    caps.acs_off = cap_or_empty("rmacs");
    caps.acs_pairs = caps.acs_on.empty() ? "" : cap_or_empty("acsc");
    caps.keypad_on = cap_or_empty("smkx");
    caps.keypad_off = cap_or_empty("rmkx");
    caps.alert = cap_or_empty("bel");
    caps.auto_margin = tigetflag("am") > 0;
    caps.late_wrap = tigetflag("xenl") > 0;
    return true;
}

namespace {

// Signals that end the program: the terminal is given back and the signal raised again.
constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};

// Status of a program whose terminal went away, as if it had been hung up.
constexpr int hangup_status = 128 + SIGHUP;

volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

// Everything the signal handlers need, prepared in advance so they only write and restore.
struct prepared_state {
    bool active = false;
    termios saved{};
    termios raw{};
    int real_stderr = -1;
    int held_stderr = -1;
    int wake_read = -1, wake_write = -1;
    char leave[512] = {};
    std::size_t leave_size = 0;
};
prepared_state prepared;

std::int64_t now_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Writes all of text, retrying after interruptions; false when the terminal is gone.
bool write_all(int fd, const char* text, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, text, size);
        if (n > 0) {
            text += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    return true;
}

// Copies what the program wrote to standard error during the session to the real one.
void replay_stderr() {
    if (prepared.held_stderr < 0) return;
    ::dup2(prepared.real_stderr, STDERR_FILENO);
    ::lseek(prepared.held_stderr, 0, SEEK_SET);
    char chunk[512];
    ssize_t n;
    while ((n = ::read(prepared.held_stderr, chunk, sizeof chunk)) > 0)
        if (!write_all(STDERR_FILENO, chunk, static_cast<std::size_t>(n))) break;
    ::close(prepared.held_stderr);
    ::close(prepared.real_stderr);
    prepared.held_stderr = prepared.real_stderr = -1;
}

// Gives the terminal back; safe in a signal handler.
void give_back_terminal() {
    write_all(STDOUT_FILENO, prepared.leave, prepared.leave_size);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &prepared.saved);
}

void on_ending_signal(int sig) {
    if (prepared.active) {
        prepared.active = false;
        give_back_terminal();
        replay_stderr();
    }
    std::raise(sig);  // the handler was reset, so this ends the program once it returns
}

void wake_up() {
    const char byte = 0;
    [[maybe_unused]] const ssize_t n = ::write(prepared.wake_write, &byte, 1);
}

void on_resize(int) {
    resized = 1;
    wake_up();
}

void on_continue(int) {
    continued = 1;
    wake_up();
}

// Ctrl-Z: the terminal is given back while the program is stopped.
void on_stop(int) {
    const int saved_errno = errno;
    if (prepared.active) give_back_terminal();
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    std::raise(SIGTSTP);
    ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until continued
    struct sigaction again {};
    again.sa_handler = on_stop;
    sigemptyset(&again.sa_mask);
    ::sigaction(SIGTSTP, &again, nullptr);
    errno = saved_errno;
}

void handle(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

// A signal the program was started with ignored (as under nohup) stays ignored.
bool ignored(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void install_signal_handlers() {
    for (int sig : ending_signals)
        if (!ignored(sig)) handle(sig, on_ending_signal, SA_RESETHAND);
    handle(SIGTSTP, on_stop, 0);
    handle(SIGCONT, on_continue, SA_RESTART);
    handle(SIGWINCH, on_resize, SA_RESTART);
}

void restore_signal_handlers() {
    for (int sig : ending_signals)
        if (!ignored(sig)) std::signal(sig, SIG_DFL);
    std::signal(SIGTSTP, SIG_DFL);
    std::signal(SIGCONT, SIG_DFL);
    std::signal(SIGWINCH, SIG_DFL);
}

// Blocks the signals whose handlers write to the terminal while a frame is being written.
class signals_held {
public:
    signals_held() {
        sigset_t set;
        sigemptyset(&set);
        for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGTSTP, SIGWINCH, SIGCONT})
            sigaddset(&set, sig);
        ::sigprocmask(SIG_BLOCK, &set, &old_);
    }
    ~signals_held() { ::sigprocmask(SIG_SETMASK, &old_, nullptr); }

private:
    sigset_t old_;
};

bool utf8_locale() {
    // The locale is consulted only to choose glyphs; the program itself keeps running in "C".
    const char* chosen = std::setlocale(LC_CTYPE, "");
    const bool utf8 = chosen && std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

termios raw_modes(const termios& saved) {
    termios raw = saved;
    // Keys arrive one by one, unechoed; Ctrl-C and Ctrl-Z still signal.
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | INPCK);
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    raw.c_lflag |= ISIG;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    return raw;
}

// Sends standard error to an anonymous file until the terminal is given back.
void hold_stderr() {
    std::FILE* held = std::tmpfile();
    if (!held) return;
    prepared.real_stderr = ::dup(STDERR_FILENO);
    prepared.held_stderr = ::dup(fileno(held));
    std::fclose(held);
    if (prepared.real_stderr < 0 || prepared.held_stderr < 0) return;
    ::dup2(prepared.held_stderr, STDERR_FILENO);
}

class terminal_backend final : public backend {
public:
    terminal_backend(terminal_caps caps, bool utf8)
        : keypad_on_(caps.keypad_on),
          keypad_off_(caps.keypad_off),
          alert_(caps.alert),
          decoder_(key_sequences(string_cap), utf8),
          renderer_(std::move(caps), utf8 ? charset::utf8 : charset::ascii) {
        query_size();
    }

    void present(const screen_state& s) override {
        shown_ = &s;
        draw();
    }
    key read_key() override;
    void tone_on(int) override { send(alert_); }
    void tone_off() override {}
    void beep() override { send(alert_); }
    void wait(int ms) override;

    // Switches the keypad to sending its sequences and clears the terminal.
    void start();
    // Shows the last frame and gives the terminal back.
    void finish();

private:
    void query_size();
    void draw(bool last = false);
    void send(const std::string& text);
    void prepare_leave();
    void take_input();
    void handle_signals();
    void wait_for_input(int timeout_ms);
    [[noreturn]] void terminal_gone();

    std::string keypad_on_, keypad_off_, alert_;
    key_decoder decoder_;
    renderer renderer_;
    const screen_state* shown_ = nullptr;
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
    if (tigetnum("cols") > 0) cols_ = tigetnum("cols");
    if (tigetnum("lines") > 0) rows_ = tigetnum("lines");
}

void terminal_backend::prepare_leave() {
    const std::string leave = renderer_.leave() + keypad_off_;
    const std::size_t n = std::min(leave.size(), sizeof prepared.leave);
    std::memcpy(prepared.leave, leave.data(), n);
    prepared.leave_size = n;
}

void terminal_backend::send(const std::string& text) {
    if (gone_) return;
    signals_held held;
    if (!write_all(STDOUT_FILENO, text.data(), text.size())) terminal_gone();
}

void terminal_backend::draw(bool last) {
    if (!shown_ || gone_) return;
    std::string frame;
    renderer_.render(*shown_, cols_, rows_, frame, last);
    signals_held held;
    prepare_leave();
    if (!write_all(STDOUT_FILENO, frame.data(), frame.size())) terminal_gone();
}

void terminal_backend::handle_signals() {
    if (continued) {
        continued = 0;
        ::tcsetattr(STDIN_FILENO, TCSADRAIN, &prepared.raw);
        send(keypad_on_);
        resized = 1;  // the terminal may have been used and resized meanwhile
    }
    if (resized) {
        resized = 0;
        query_size();
        renderer_.invalidate();
        draw();
    }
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
    char drain[64];
    while (::read(prepared.wake_read, drain, sizeof drain) > 0) {
    }
    handle_signals();
    pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {prepared.wake_read, POLLIN, 0}};
    if (::poll(fds, 2, timeout_ms) <= 0) return;
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) take_input();
    if (fds[0].revents & POLLNVAL) terminal_gone();
}

key terminal_backend::read_key() {
    for (;;) {
        handle_signals();
        if (std::optional<key> k = decoder_.next(now_ms())) {
            if (!renderer_.showing_notice()) return *k;
            continue;  // typed blind while the screen cannot be shown: dropped
        }
        wait_for_input(decoder_.wait_ms(now_ms()));
    }
}

void terminal_backend::wait(int ms) {
    const std::int64_t until = now_ms() + (ms > 0 ? ms : 0);
    for (std::int64_t now = now_ms(); now < until; now = now_ms())
        wait_for_input(static_cast<int>(until - now));
    handle_signals();
}

void terminal_backend::start() {
    send(keypad_on_);
    present(screen());
}

void terminal_backend::finish() {
    if (!prepared.active) return;
    draw(true);
    signals_held held;
    prepared.active = false;
    give_back_terminal();
    restore_signal_handlers();
    replay_stderr();
}

void terminal_backend::terminal_gone() {
    gone_ = true;
    prepared.leave_size = 0;
    finish();
    std::_Exit(hangup_status);
}

terminal_backend* session = nullptr;

void finish_at_exit() {
    if (session) session->finish();
}

bool make_wake_pipe() {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    for (int fd : fds) {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    }
    prepared.wake_read = fds[0];
    prepared.wake_write = fds[1];
    return true;
}

int refuse(const char* reason) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, reason);
    return 2;
}

int run_session(terminal_caps caps, bool utf8, int (*program)()) {
    terminal_backend terminal(std::move(caps), utf8);
    session = &terminal;
    static const bool registered = std::atexit(finish_at_exit) == 0;
    (void)registered;
    hold_stderr();
    install_signal_handlers();
    prepared.active = true;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &prepared.raw);
    use_backend(&terminal);
    terminal.start();
    int status = 0;
    try {
        status = program();
    } catch (...) {
        terminal.finish();
        use_backend(nullptr);
        session = nullptr;
        throw;
    }
    terminal.finish();
    use_backend(nullptr);
    session = nullptr;
    return status;
}

}  // namespace

int run_on_terminal(int (*program)()) {
    if (!::isatty(STDIN_FILENO)) return refuse("standard input is not a terminal");
    if (!::isatty(STDOUT_FILENO)) return refuse("standard output is not a terminal");
    terminal_caps caps;
    std::string reason;
    if (!load_terminfo_caps(nullptr, caps, reason)) return refuse(reason.c_str());
    if (::tcgetattr(STDIN_FILENO, &prepared.saved) != 0)
        return refuse("the terminal's modes cannot be read");
    if (prepared.wake_read < 0 && !make_wake_pipe()) return refuse("no pipe for signals");
    prepared.raw = raw_modes(prepared.saved);
    const bool utf8 = utf8_locale();
    return run_session(std::move(caps), utf8, program);
}

}  // namespace console
