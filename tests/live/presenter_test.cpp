// The presenter of the live backends: a change left unshown past the deadline is presented, and
// again at most every deadline while the program stays busy; one a wait presented before it is
// not presented twice. The program's busy note shows on the frames the presenter presents alone.
// On a clock of the test's own, then on the real one with its thread.
#include "console/live/presenter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console/conio.h"
#include "console/live/live_backend.h"
#include "console/live/stderr_hold.h"

namespace {

using console::present_ms;
using namespace std::chrono_literals;

class manual_clock final : public console::present_clock {
public:
    present_ms now() const override { return now_; }
    void advance(present_ms by) { now_ += by; }

private:
    present_ms now_{0};
};

// The text of the first row of s, trailing blanks left out.
std::string first_row(const console::screen_state& s) {
    std::string text;
    for (const console::cell& c : s.cells[0]) text += static_cast<char>(c.ch);
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// A live backend that keeps the first row of every frame it draws. With a clock of the test's
// own, no thread: the program steps the presenter itself, as the thread would at that time.
class row_backend final : public console::live_backend {
public:
    explicit row_backend(console::present_clock& clock, bool threaded,
                         console::thread_start start_thread = console::start_system_thread)
        : live_backend(clock, start_thread), threaded_(threaded) {}

    present_ms step() { return frame_presenter().step(); }
    std::vector<std::string> drawn() {
        const std::lock_guard<std::mutex> hold(drawn_lock_);
        return drawn_;
    }
    // Waits until count frames were drawn, ten seconds at most.
    bool wait_for_frames(std::size_t count) {
        std::unique_lock<std::mutex> hold(drawn_lock_);
        return frame_drawn_.wait_for(hold, 10s, [&] { return drawn_.size() >= count; });
    }

private:
    void draw(bool last) override {
        if (last) return;
        {
            const std::lock_guard<std::mutex> hold(drawn_lock_);
            drawn_.push_back(first_row(*shown()));
        }
        frame_drawn_.notify_all();
    }
    const console::frame_plan& plan() const override { return plan_; }
    void repaint() override {}
    void ring_bell() override {}
    std::optional<console::key> take_key() override { return console::key{'k', 0}; }
    void await_input() override { throw std::logic_error("a key is always there"); }
    void pause(int) override {}
    void take() override {}
    void start_presenter() override {
        if (threaded_) {
            live_backend::start_presenter();
        } else {
            frame_presenter().watch();
        }
    }
    void finish_console() override { console::replay_stderr(); }

    bool threaded_;
    console::frame_plan plan_{"window"};
    std::mutex drawn_lock_;
    std::condition_variable frame_drawn_;
    std::vector<std::string> drawn_;
};

// A busy note of the test's own: the figure the program publishes as it works, from column 20 of
// the first row; nothing while it is negative.
class figure_note final : public console::busy_note {
public:
    std::atomic<int> figure{-1};
    bool note(console::busy_line& line) const override {
        const int now = figure.load(std::memory_order_relaxed);
        if (now < 0) return false;
        line.row = 1;
        line.col = 20;
        line.attr = 0x0E;
        std::snprintf(line.text, sizeof line.text, "%d%%", now);
        return true;
    }
};

// The first row with text on it, and with a figure from column 20 over it.
std::string row_of(const std::string& text) { return text; }
std::string row_of(const std::string& text, const std::string& figure) {
    std::string row = text;
    row.resize(19, ' ');
    return row + figure;
}

manual_clock* clock_now = nullptr;
row_backend* backend_now = nullptr;

// At each step the time, what the program did, and what the frames drawn are by then.
int busy_program() {
    manual_clock& clock = *clock_now;
    row_backend& b = *backend_now;
    const std::vector<std::string> start = {""};  // the frame the session starts with
    cputs("working");                             // at 0
    EXPECT_EQ(b.step(), 100ms) << "the next step is at the change's deadline";
    clock.advance(99ms);
    EXPECT_EQ(b.step(), 100ms);
    EXPECT_EQ(b.drawn(), start) << "not yet at 99 ms";
    clock.advance(1ms);
    EXPECT_EQ(b.step(), 200ms) << "nothing unshown: the next step a deadline on";
    EXPECT_EQ(b.drawn(), (std::vector<std::string>{"", "working"})) << "shown at 100 ms";

    clock.advance(10ms);
    cputs(" still");  // at 110: shown at 210, not at 200
    clock.advance(10ms);
    cputs(".");
    clock.advance(80ms);
    EXPECT_EQ(b.step(), 210ms);
    clock.advance(10ms);
    b.step();
    EXPECT_EQ(b.drawn(), (std::vector<std::string>{"", "working", "working still."}));
    clock.advance(500ms);
    b.step();
    EXPECT_EQ(b.drawn().size(), 3u) << "an unchanged screen is not shown again";

    cputs(" done");  // at 710, then a key asked for at 760, before the deadline
    clock.advance(50ms);
    EXPECT_EQ(getch(), 'k');
    clock.advance(100ms);
    b.step();
    clock.advance(100ms);
    b.step();
    EXPECT_EQ(b.drawn(),
              (std::vector<std::string>{"", "working", "working still.", "working still. done"}))
        << "presented once, by the wait for the key";
    return 0;
}

figure_note* note_now = nullptr;

// The note on the frames the presenter presents: asked at the first, then at the steps a
// deadline apart, never at a wait's present. Each step is taken when the one before said.
int noted_program() {
    manual_clock& clock = *clock_now;
    row_backend& b = *backend_now;
    figure_note& note = *note_now;
    console::current_backend().note_busy(&note);
    std::vector<std::string> drawn = {""};
    cputs("working");  // at 0
    note.figure = 10;
    clock.advance(99ms);
    EXPECT_EQ(b.step(), 100ms);
    EXPECT_EQ(b.drawn(), drawn) << "nothing before the deadline";
    clock.advance(1ms);
    EXPECT_EQ(b.step(), 200ms);
    drawn.push_back(row_of("working", "10%"));
    EXPECT_EQ(b.drawn(), drawn) << "the busy frame at the deadline, with the note";

    clock.advance(50ms);
    note.figure = 20;  // at 150: shown at the next step, 200
    clock.advance(50ms);
    EXPECT_EQ(b.step(), 300ms);
    drawn.push_back(row_of("working", "20%"));
    EXPECT_EQ(b.drawn(), drawn) << "the figure updated a deadline on";
    clock.advance(100ms);
    EXPECT_EQ(b.step(), 400ms);
    EXPECT_EQ(b.drawn(), drawn) << "an unchanged figure is not sent again";

    clock.advance(50ms);
    cputs("!");  // at 350: due at 450
    clock.advance(50ms);
    EXPECT_EQ(b.step(), 450ms) << "at 400 the note is asked, unchanged";
    clock.advance(10ms);
    note.figure = 30;  // at 410: not yet shown by the frame due at 450
    clock.advance(40ms);
    EXPECT_EQ(b.step(), 550ms);
    drawn.push_back(row_of("working!", "20%"));
    EXPECT_EQ(b.drawn(), drawn) << "a frame due keeps the figure shown at the last step";
    clock.advance(100ms);
    EXPECT_EQ(b.step(), 650ms);
    drawn.push_back(row_of("working!", "30%"));
    EXPECT_EQ(b.drawn(), drawn) << "asked again a deadline after the step before";

    EXPECT_EQ(getch(), 'k');  // at 550: the wait presents the screen as the program drew it
    drawn.push_back(row_of("working!"));
    note.figure = 40;
    clock.advance(100ms);
    b.step();
    clock.advance(100ms);
    b.step();
    EXPECT_EQ(b.drawn(), drawn) << "gone at the wait for a key, and not asked after it";

    cputs(" done");  // at 750, a key asked for at 800: answered within the deadline
    clock.advance(50ms);
    EXPECT_EQ(getch(), 'k');
    clock.advance(100ms);
    b.step();
    drawn.push_back(row_of("working! done"));
    EXPECT_EQ(b.drawn(), drawn) << "no note on work done within the deadline";

    console::current_backend().note_busy(nullptr);
    cputs(".");  // at 900: a busy frame at 1000, without a note now
    clock.advance(100ms);
    b.step();
    drawn.push_back(row_of("working! done."));
    EXPECT_EQ(b.drawn(), drawn) << "no note once the program took it away";
    return 0;
}

TEST(presenter, TheBusyNoteShowsOnTheFramesThePresenterPresentsAndIsGoneAtTheWait) {
    console::reset_screen();
    manual_clock clock;
    row_backend b(clock, false);
    figure_note note;
    clock_now = &clock;
    backend_now = &b;
    note_now = &note;
    EXPECT_EQ(console::run_live_session(b, noted_program), 0);
    backend_now = nullptr;
    note_now = nullptr;
}

// On the real clock the presenter's thread asks the note while the program goes on changing its
// figure: the frames show it rising. The figure stands before the screen changes, so the first
// busy frame has one however late the program's thread runs; the frames after the first four
// (one without the note once it is taken away, when the program's thread is slow to end the
// session) are not looked at.
int rising_program() {
    row_backend& b = *backend_now;
    figure_note& note = *note_now;
    console::current_backend().note_busy(&note);
    note.figure.store(0, std::memory_order_relaxed);
    cputs("busy");
    const auto until = std::chrono::steady_clock::now() + 10s;
    for (int n = 1; b.drawn().size() < 4 && std::chrono::steady_clock::now() < until; ++n) {
        note.figure.store(n, std::memory_order_relaxed);
        std::this_thread::sleep_for(1ms);
    }
    console::current_backend().note_busy(nullptr);
    return 0;
}

TEST(presenter, ItsThreadShowsTheNoteAsTheProgramChangesIt) {
    console::reset_screen();
    row_backend b(console::steady_present_clock(), true);
    figure_note note;
    backend_now = &b;
    note_now = &note;
    EXPECT_EQ(console::run_live_session(b, rising_program), 0);
    backend_now = nullptr;
    note_now = nullptr;
    const std::vector<std::string> frames = b.drawn();
    ASSERT_GE(frames.size(), 4u);
    int last = -1;
    for (std::size_t i = 1; i < 4; ++i) {
        ASSERT_EQ(frames[i].substr(0, 19), row_of("busy", "")) << "frame " << i;
        const int figure = std::stoi(frames[i].substr(19));
        EXPECT_GT(figure, last) << "frame " << i << ": " << frames[i];
        last = figure;
    }
}

TEST(presenter, AChangeLeftUnshownPastTheDeadlineIsShownAndOneAWaitShowedIsNot) {
    console::reset_screen();
    manual_clock clock;
    row_backend b(clock, false);
    clock_now = &clock;
    backend_now = &b;
    EXPECT_EQ(console::run_live_session(b, busy_program), 0);
    backend_now = nullptr;
}

// On the real clock the presenter's thread shows the frames while the program goes on writing
// whole rows, each with one change: a frame never holds a row half written.
int rows_program() {
    row_backend& b = *backend_now;
    unsigned char row[console::screen_cols * 2];
    for (int n = 0; b.drawn().size() < 4 && n < 100000000; ++n) {
        for (int col = 0; col < console::screen_cols; ++col) {
            row[col * 2] = static_cast<unsigned char>(n % 2 ? 'B' : 'A');
            row[col * 2 + 1] = 0x07;
        }
        puttext(1, 1, console::screen_cols, 1, row);
    }
    EXPECT_TRUE(b.wait_for_frames(4));
    return 0;
}

TEST(presenter, ItsThreadShowsTheScreenWhileTheProgramWritesAndNeverHalfAChange) {
    console::reset_screen();
    row_backend b(console::steady_present_clock(), true);
    backend_now = &b;
    EXPECT_EQ(console::run_live_session(b, rows_program), 0);
    backend_now = nullptr;
    const std::vector<std::string> frames = b.drawn();
    ASSERT_GE(frames.size(), 4u);
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_TRUE(frames[i] == std::string(80, 'A') || frames[i] == std::string(80, 'B'))
            << "frame " << i << ": " << frames[i];
}

// As std::thread fails where a process limit is reached.
std::thread no_thread(std::function<void()>&&) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

// Without its thread the frames come at the program's waits, each wait's screen once.
int unpresented_program() {
    row_backend& b = *backend_now;
    cputs("working");
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(b.drawn(), (std::vector<std::string>{"", "working"})) << "shown by the key's wait";
    cputs(" done");
    delay(1);
    EXPECT_EQ(b.drawn(), (std::vector<std::string>{"", "working", "working done"}))
        << "shown by the delay";
    return 5;
}

TEST(presenter, WhereNoThreadCanBeStartedTheProgramGoesOnAndEachWaitShowsTheScreen) {
    console::reset_screen();
    row_backend b(console::steady_present_clock(), true, no_thread);
    backend_now = &b;
    EXPECT_EQ(console::run_live_session(b, unpresented_program), 5);
    backend_now = nullptr;
}

}  // namespace
