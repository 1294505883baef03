// The Windows console backend: cells written with WriteConsoleOutputW, keys read with
// ReadConsoleInputW, and the console's modes, cursor and colours given back on every way out.
// The only file that calls the console API.
#include "console/windows/windows_console.h"

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>

#include "console/live/live_backend.h"
#include "console/live/stderr_hold.h"
#include "console/windows/cell_frame.h"
#include "console/windows/windows_keys.h"

namespace console {
namespace {

// As a shell reports a program ended by Ctrl-C (128 + SIGINT), and one whose terminal went away
// (128 + SIGHUP), so both ports end alike.
constexpr int interrupted_status = 130;
constexpr int closed_status = 129;

// The console cursor of the PC's text screen: an underline, a quarter of the cell.
constexpr CONSOLE_CURSOR_INFO session_cursor{25, TRUE};

// How long a wait for a key goes before the window's size is looked at again: a console whose
// buffer is larger than its window reports no event when only the window changes.
constexpr DWORD size_poll_ms = 250;

// What the console was like before the session and where the cursor is to be left. The control
// handler gives the console back from a thread of its own, so all of this is touched under the
// lock, which is also held while a frame is written. It is taken under the live backend's output
// lock, or alone (the order of the locks: live_backend.h).
struct saved_console {
    HANDLE in = INVALID_HANDLE_VALUE;
    HANDLE out = INVALID_HANDLE_VALUE;
    DWORD in_mode = 0, out_mode = 0;
    CONSOLE_CURSOR_INFO cursor{};
    WORD attributes = 0;
    bool active = false;
    COORD leave_at{0, 0};
    bool scroll_on_leave = false;  // the drawn screen fills the window: a new line goes below it
};
saved_console saved;
std::mutex console_lock;

// Gives the console back, once; the caller holds the lock.
void give_back_console() {
    if (!saved.active) return;
    saved.active = false;
    SetConsoleCursorPosition(saved.out, saved.leave_at);
    if (saved.scroll_on_leave) {
        DWORD written = 0;
        WriteConsoleW(saved.out, L"\r\n", 2, &written, nullptr);
    }
    SetConsoleTextAttribute(saved.out, saved.attributes);
    SetConsoleCursorInfo(saved.out, &saved.cursor);
    SetConsoleMode(saved.in, saved.in_mode);
    SetConsoleMode(saved.out, saved.out_mode);
    replay_stderr();
}

[[noreturn]] void end_session(int status) {
    {
        std::lock_guard<std::mutex> hold(console_lock);
        give_back_console();
    }
    ExitProcess(static_cast<UINT>(status));
}

// Runs on a thread of its own; the window's close button gives it a few seconds at most.
BOOL WINAPI on_control(DWORD event) {
    end_session(event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? interrupted_status
                                                                   : closed_status);
}

// The console's visible window within its screen buffer.
struct window_place {
    SHORT left = 0, top = 0;
    int cols = 0, rows = 0;
    bool operator==(const window_place&) const = default;
};

bool query_window(window_place& w) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleScreenBufferInfo(saved.out, &info)) return false;
    w.left = info.srWindow.Left;
    w.top = info.srWindow.Top;
    w.cols = info.srWindow.Right - info.srWindow.Left + 1;
    w.rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return true;
}

COORD at(const window_place& w, int col, int row) {
    return COORD{static_cast<SHORT>(w.left + col), static_cast<SHORT>(w.top + row)};
}

// Keys taken from the console while the program was not asking for one, in order. Beyond its
// room further keys are dropped, as a PC's keyboard buffer does.
class key_queue {
public:
    bool empty() const { return count_ == 0; }
    void push(key k) {
        if (count_ == room) return;
        keys_[(first_ + count_++) % room] = k;
    }
    key pop() {
        const key k = keys_[first_];
        first_ = (first_ + 1) % room;
        --count_;
        return k;
    }

private:
    static constexpr int room = 64;
    key keys_[room] = {};
    int first_ = 0, count_ = 0;
};

class windows_backend final : public live_backend {
    // The frame: cells written to the console's window under the lock.
    void draw(bool last) override;
    const frame_plan& plan() const override { return frame_.plan(); }
    // Other programs attached to the console write into the same screen buffer.
    void repaint() override {
        frame_.invalidate();
        draw(false);
    }
    void ring_bell() override;
    // Keys: from the console's key events, queued; the window's size looked at between them.
    std::optional<key> take_key() override;
    void await_input() override { take_input(size_poll_ms); }
    void pause(int ms) override;
    // While the program is busy: the frame shown fitted anew when the window's size changed.
    // Ctrl-C and the window's closing need nothing here: the control handler acts on them.
    void watch_busy() override { draw(false); }
    // The session: the console's modes and the control handler.
    void take() override;
    void finish_console() override;
    void release() override;

    void blank_window();
    void write_span(const row_span& span);
    void place_cursor();
    void take_input(DWORD timeout_ms);
    void take_record(const INPUT_RECORD& record);

    cell_frame frame_{"console window"};
    window_place window_;
    key_queue keys_;
};

void windows_backend::blank_window() {
    for (int row = 0; row < window_.rows; ++row) {
        DWORD done = 0;
        const COORD start = at(window_, 0, row);
        const DWORD cols = static_cast<DWORD>(window_.cols);
        FillConsoleOutputCharacterW(saved.out, L' ', cols, start, &done);
        FillConsoleOutputAttribute(saved.out, startup_attribute, cols, start, &done);
    }
}

// The span lies inside the window, as the frame never has a cell outside the size it was given.
void windows_backend::write_span(const row_span& span) {
    CHAR_INFO cells[screen_cols];
    const console_cell* row = frame_.row(span.row);
    const int width = span.last - span.first + 1;
    for (int i = 0; i < width; ++i) {
        cells[i].Char.UnicodeChar = static_cast<WCHAR>(row[span.first + i].glyph);
        cells[i].Attributes = row[span.first + i].attr;
    }
    const COORD from = at(window_, span.first, span.row);
    const COORD to = at(window_, span.last, span.row);
    SMALL_RECT region{from.X, from.Y, to.X, to.Y};
    WriteConsoleOutputW(saved.out, cells, COORD{static_cast<SHORT>(width), 1}, COORD{0, 0},
                        &region);
}

// The cursor where the frame shows it, at its resting place while the notice stands; the
// resting place kept for the console's giving back.
void windows_backend::place_cursor() {
    const frame_plan& plan = frame_.plan();
    const frame_plan::resting_place rest = plan.rest();
    saved.scroll_on_leave = rest.new_line;
    saved.leave_at = at(window_, 0, rest.row);
    if (plan.showing_notice()) {
        SetConsoleCursorPosition(saved.out, saved.leave_at);
        return;
    }
    if (plan.shows_cursor(*shown()))
        SetConsoleCursorPosition(saved.out, at(window_, shown()->curx - 1, shown()->cury - 1));
}

void windows_backend::draw(bool last) {
    std::lock_guard<std::mutex> hold(console_lock);
    if (!saved.active || !shown()) return;
    window_place now;
    if (!query_window(now)) return;
    if (!(now == window_)) {
        window_ = now;
        frame_.invalidate();
    }
    if (frame_.render(*shown(), window_.cols, window_.rows, last)) blank_window();
    for (int i = 0; i < frame_.span_count(); ++i) write_span(frame_.spans()[i]);
    place_cursor();
}

void windows_backend::ring_bell() {
    std::lock_guard<std::mutex> hold(console_lock);
    if (!saved.active) return;
    DWORD written = 0;
    WriteConsoleW(saved.out, L"\a", 1, &written, nullptr);
}

void windows_backend::take_record(const INPUT_RECORD& record) {
    if (record.EventType != KEY_EVENT) return;  // a change of size is seen by draw()
    const KEY_EVENT_RECORD& event = record.Event.KeyEvent;
    if (std::optional<key> k = key_from_event(event))
        for (WORD n = event.wRepeatCount > 0 ? event.wRepeatCount : 1; n > 0; --n) keys_.push(*k);
}

// Waits up to timeout_ms for console input and takes in what arrived; the window is redrawn
// when its size or place changed.
void windows_backend::take_input(DWORD timeout_ms) {
    if (WaitForSingleObject(saved.in, timeout_ms) == WAIT_OBJECT_0) {
        INPUT_RECORD records[32];
        DWORD n = 0;
        if (!ReadConsoleInputW(saved.in, records, 32, &n)) end_session(closed_status);
        for (DWORD i = 0; i < n; ++i) take_record(records[i]);
    }
    draw(false);
}

std::optional<key> windows_backend::take_key() {
    if (keys_.empty()) return std::nullopt;
    return keys_.pop();
}

void windows_backend::pause(int ms) {
    using clock = std::chrono::steady_clock;
    const clock::time_point until = clock::now() + std::chrono::milliseconds(ms > 0 ? ms : 0);
    for (clock::time_point now = clock::now(); now < until; now = clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
        take_input(static_cast<DWORD>(left < size_poll_ms ? left : size_poll_ms));
    }
}

void windows_backend::finish_console() {
    draw(true);
    std::lock_guard<std::mutex> hold(console_lock);
    give_back_console();
}

// The program's name as started, without its directory and extension.
const char* program_name() {
    static char name[MAX_PATH + 1];
    const DWORD n = GetModuleFileNameA(nullptr, name, MAX_PATH);
    name[n] = '\0';
    char* base = name;
    for (char* p = name; *p; ++p)
        if (*p == '\\' || *p == '/') base = p + 1;
    if (char* dot = std::strrchr(base, '.')) *dot = '\0';
    return base;
}

int refuse(const char* reason) { return refuse_session(program_name(), reason); }

// The console's modes for the session, and the handler of Ctrl-C, Ctrl-Break and the window's
// closing.
void windows_backend::take() {
    SetConsoleCtrlHandler(on_control, TRUE);
    std::lock_guard<std::mutex> hold(console_lock);
    SetConsoleMode(saved.in, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
    SetConsoleMode(saved.out, saved.out_mode | ENABLE_PROCESSED_OUTPUT);
    SetConsoleCursorInfo(saved.out, &session_cursor);
    saved.active = true;
}

void windows_backend::release() { SetConsoleCtrlHandler(on_control, FALSE); }

}  // namespace

int run_on_windows_console(int (*program)()) {
    saved.in = GetStdHandle(STD_INPUT_HANDLE);
    saved.out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (!GetConsoleMode(saved.in, &saved.in_mode)) return refuse("standard input is not a console");
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (!GetConsoleMode(saved.out, &saved.out_mode) ||
        !GetConsoleScreenBufferInfo(saved.out, &info))
        return refuse("standard output is not a console");
    if (!GetConsoleCursorInfo(saved.out, &saved.cursor)) saved.cursor = session_cursor;
    saved.attributes = info.wAttributes;
    windows_backend console_backend;
    return run_live_session(console_backend, program);
}

}  // namespace console
