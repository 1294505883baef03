// The terminal session: raw modes in and out, and the signal handlers, which only write what was
// prepared for them, restore the terminal's modes and write out the held standard error.
#include "console/terminal/terminal_session.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "console/live/stderr_hold.h"

namespace console {

namespace {

// Signals that end the program: the terminal is given back and the signal raised again.
constexpr int ending_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV,
                                  SIGBUS,  SIGFPE, SIGILL, SIGABRT};

// The handlers run on the program's thread alone, a fault's (SIGSEGV, SIGBUS, SIGFPE, SIGILL) but
// excepted, which runs on the thread that made the fault: every other thread starts with the rest
// held, the presenter's by signals_held, the catalogue reader's workers by the reader's system
// layer. A fault cannot be held (the kernel would end the program without its handler).
//
// Set by the handlers, taken by whichever thread has the terminal (atomic, as the handlers run on
// the program's thread while the presenter's may take them).
std::atomic<int> resized{0};
std::atomic<int> retake{0};

// Everything the signal handlers need, prepared in advance so they only write and restore.
struct prepared_state {
    bool active = false;
    termios saved{};
    termios raw{};
    int wake_read = -1, wake_write = -1;
    char give_back[512] = {};
    std::size_t give_back_size = 0;
};
prepared_state prepared;

// Whose the terminal's output is: nobody's, a thread's that writes (the program's or the
// presenter's), or a handler's that gives the terminal back. A handler runs on the program's
// thread, between its writes, so it waits only for a write of the presenter's to end (a fault's on
// a worker, which never writes, waits for any); the presenter writes nothing once a handler has
// the output, until the handler lets it go.
enum : int { output_free, output_writing, output_given_back };
std::atomic<int> output_owner{output_free};
static_assert(std::atomic<int>::is_always_lock_free, "used in signal handlers");
thread_local int writes_here = 0;  // terminal_writes open on this thread

// Takes the output for a handler, waiting for a write under way; true when this call took it
// (false when a handler it interrupted has it, or a fault came in this thread's own write).
bool claim_for_handler() {
    for (;;) {
        int owner = output_free;
        if (output_owner.compare_exchange_strong(owner, output_given_back)) return true;
        if (owner == output_given_back || writes_here > 0) return false;
        const timespec a_moment{0, 1000000};
        ::nanosleep(&a_moment, nullptr);
    }
}

// Gives the terminal back; safe in a signal handler.
void give_back_terminal() {
    write_all(STDOUT_FILENO, prepared.give_back, prepared.give_back_size);
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &prepared.saved);
}

void set_handler(int sig, void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    ::sigaction(sig, &action, nullptr);
}

void on_ending_signal(int sig) {
    const int saved_errno = errno;
    if (prepared.active) {
        claim_for_handler();
        prepared.active = false;
        give_back_terminal();
        replay_stderr();
    }
    std::raise(sig);  // the handler was reset, so this ends the program once it returns
    errno = saved_errno;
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
    retake = 1;
    wake_up();
}

// Ctrl-Z: the terminal is given back while the program is stopped, and taken again once it
// goes on. Where nothing could resume it (its process group orphaned, as when the program is
// a terminal's own command) the kernel drops the stop, and the terminal is taken again at once.
void on_stop(int) {
    const int saved_errno = errno;
    const bool claimed = prepared.active && claim_for_handler();
    if (prepared.active) give_back_terminal();
    set_handler(SIGTSTP, SIG_DFL, 0);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    std::raise(SIGTSTP);
    ::pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);  // stops here until continued, if at all
    set_handler(SIGTSTP, on_stop, 0);
    retake = 1;
    if (claimed) output_owner.store(output_free);
    wake_up();
    errno = saved_errno;
}

// A signal the program was started with ignored (as under nohup) stays ignored.
bool ignored(int sig) {
    struct sigaction now {};
    return ::sigaction(sig, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

void install_signal_handlers() {
    for (int sig : ending_signals)
        if (!ignored(sig)) set_handler(sig, on_ending_signal, SA_RESETHAND);
    set_handler(SIGTSTP, on_stop, 0);
    set_handler(SIGCONT, on_continue, SA_RESTART);
    set_handler(SIGWINCH, on_resize, SA_RESTART);
}

void restore_signal_handlers() {
    for (int sig : ending_signals)
        if (!ignored(sig)) set_handler(sig, SIG_DFL, 0);
    for (int sig : {SIGTSTP, SIGCONT, SIGWINCH}) set_handler(sig, SIG_DFL, 0);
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

struct line_speed {
    speed_t code;
    int baud;
};
constexpr line_speed line_speeds[] = {
    {B50, 50},       {B75, 75},         {B110, 110},       {B134, 134},       {B150, 150},
    {B200, 200},     {B300, 300},       {B600, 600},       {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},   {B4800, 4800},     {B9600, 9600},     {B19200, 19200},   {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400}, {B460800, 460800}, {B921600, 921600},
};

}  // namespace

int output_baud() {
    termios modes{};
    if (::tcgetattr(STDOUT_FILENO, &modes) != 0) return 0;
    const speed_t code = ::cfgetospeed(&modes);
    for (const line_speed& s : line_speeds)
        if (s.code == code) return s.baud;
    return 0;
}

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

bool open_session(std::string& reason) {
    if (::tcgetattr(STDIN_FILENO, &prepared.saved) != 0) {
        reason = "the terminal's modes cannot be read";
        return false;
    }
    if (prepared.wake_read < 0 && !make_wake_pipe()) {
        reason = "no pipe for signals";
        return false;
    }
    prepared.raw = raw_modes(prepared.saved);
    return true;
}

void begin_session() {
    install_signal_handlers();
    prepared.active = true;
    set_raw_modes();
}

void end_session() {
    if (!prepared.active) return;
    const terminal_write write;
    prepared.active = false;
    if (write) give_back_terminal();
    restore_signal_handlers();
    replay_stderr();
}

bool in_session() { return prepared.active; }

void set_give_back(std::string_view text) {
    const std::size_t n = std::min(text.size(), sizeof prepared.give_back);
    std::memcpy(prepared.give_back, text.data(), n);
    prepared.give_back_size = n;
}

void set_raw_modes() { ::tcsetattr(STDIN_FILENO, TCSADRAIN, &prepared.raw); }

session_events take_events() {
    // Each flag is cleared as it is read, so a signal between the two is never lost.
    session_events e;
    e.resized = resized.exchange(0) != 0;
    e.retake = retake.exchange(0) != 0;
    return e;
}

int wake_fd() { return prepared.wake_read; }

void drain_wake() {
    char drain[64];
    while (::read(prepared.wake_read, drain, sizeof drain) > 0) {
    }
}

signals_held::signals_held() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGABRT, SIGTSTP, SIGWINCH, SIGCONT})
        sigaddset(&set, sig);
    ::pthread_sigmask(SIG_BLOCK, &set, &old_);
}

signals_held::~signals_held() { ::pthread_sigmask(SIG_SETMASK, &old_, nullptr); }

terminal_write::terminal_write() {
    int owner = output_free;
    claimed_ = writes_here > 0 || output_owner.compare_exchange_strong(owner, output_writing);
    if (claimed_) ++writes_here;
}

terminal_write::~terminal_write() {
    if (claimed_ && --writes_here == 0) output_owner.store(output_free);
}

}  // namespace console
