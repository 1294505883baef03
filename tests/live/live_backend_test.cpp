// What both live backends share, on a backend of the test's own: the frame kept and drawn, keys
// dropped while the notice stands, the tone as the bell, and the session's steps in order on
// every way out.
#include "console/live/live_backend.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/live/stderr_hold.h"
#include "console/scan_codes.h"

namespace {

using console::key;

// Logs each step the shared code asks of it. Its window is cols x rows, and 80 columns wide once
// it has waited for input; keys typed are taken in already, keys arriving come a batch at each
// wait.
class logged_backend final : public console::live_backend {
public:
    std::vector<std::string> log;
    std::vector<std::vector<key>> arriving;
    int cols = 80, rows = 25;

    void typed(std::vector<key> keys) { taken_ = std::move(keys); }

private:
    void pause(int) override { log.push_back("wait"); }
    void finish_console() override {
        log.push_back("finish");
        console::replay_stderr();  // as the console is given back
    }
    void draw(bool last) override {
        log.push_back(last ? "draw last" : "draw");
        plan_.next(*shown(), cols, rows, last);
    }
    const console::frame_plan& plan() const override { return plan_; }
    void repaint() override { log.push_back("repaint"); }
    void ring_bell() override { log.push_back("bell"); }
    std::optional<key> take_key() override {
        if (taken_.empty()) return std::nullopt;
        const key k = taken_.front();
        taken_.erase(taken_.begin());
        return k;
    }
    void await_input() override {
        log.push_back("await");
        if (arriving.empty()) throw std::runtime_error("no more input");
        taken_ = arriving.front();
        arriving.erase(arriving.begin());
        cols = 80;  // the window grew meanwhile, and is drawn again
        draw(false);
    }
    void take() override { log.push_back("take"); }
    void release() override { log.push_back("release"); }

    console::frame_plan plan_{"window"};
    std::vector<key> taken_;
};

console::screen_state wide_screen() {
    console::screen_state s = console::startup_screen();
    s.cells[0][79] = {'x', 0x07};  // needs all 80 columns
    return s;
}

TEST(live_backend, KeysTypedWhileTheNoticeStandsAreDropped) {
    logged_backend b;
    b.cols = 60;
    const console::screen_state s = wide_screen();
    b.present(s);  // 80 columns are in use: the notice
    b.typed({{'a', 0}, {12, 0}, {0, console::scan::f2}});
    b.arriving = {{{'c', 0}}};
    EXPECT_EQ(b.read_key().byte, 'c');
    EXPECT_EQ(b.log, (std::vector<std::string>{"draw", "repaint", "await", "draw"}))
        << "Ctrl-L repaints, the notice too";
}

TEST(live_backend, KeysTypedWhileTheScreenShowsComeInOrder) {
    logged_backend b;
    const console::screen_state s = wide_screen();
    b.present(s);
    b.typed({{'a', 0}, {0, console::scan::f2}});
    EXPECT_EQ(b.read_key().byte, 'a');
    const key f2 = b.read_key();
    EXPECT_EQ(f2.byte, 0);
    EXPECT_EQ(f2.scan, console::scan::f2);
    EXPECT_EQ(b.log, (std::vector<std::string>{"draw"})) << "no wait while keys are there";
}

TEST(live_backend, PresentKeepsTheFrameAndDrawsIt) {
    logged_backend b;
    const console::screen_state s = wide_screen();
    b.present(s);
    EXPECT_EQ(b.log, (std::vector<std::string>{"draw"}));
}

TEST(live_backend, TonesAndBeepsRingTheBell) {
    logged_backend b;
    b.tone_on(440);
    b.tone_off();
    b.beep();
    EXPECT_EQ(b.log, (std::vector<std::string>{"bell", "bell"}));
}

logged_backend* running = nullptr;

int program_that_returns() {
    running->log.push_back(&console::current_backend() == running ? "program on b" : "program");
    return 7;
}

int program_that_throws() {
    running->log.push_back("program");
    throw std::runtime_error("out");
}

TEST(live_backend, TheSessionsStepsComeInOrderAndEndEveryWayOut) {
    const std::vector<std::string> steps = {"take", "draw", "program on b", "finish", "release"};
    logged_backend b;
    running = &b;
    EXPECT_EQ(console::run_live_session(b, program_that_returns), 7);
    EXPECT_EQ(b.log, steps);
    EXPECT_NE(&console::current_backend(), &b) << "the backend is given up after the session";

    logged_backend c;
    running = &c;
    EXPECT_THROW(console::run_live_session(c, program_that_throws), std::runtime_error);
    EXPECT_EQ(c.log, (std::vector<std::string>{"take", "draw", "program", "finish", "release"}));
    EXPECT_NE(&console::current_backend(), &c);
    running = nullptr;
}

int program_that_complains() {
    std::fputs("complaint\n", stderr);
    running->log.push_back("program");
    return 0;
}

TEST(live_backend, WhatTheProgramWritesOnStandardErrorComesOutOnceTheConsoleIsGivenBack) {
    logged_backend b;
    running = &b;
    testing::internal::CaptureStderr();
    b.log.push_back(std::to_string(console::run_live_session(b, program_that_complains)));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "complaint\n");
    EXPECT_EQ(b.log,
              (std::vector<std::string>{"take", "draw", "program", "finish", "release", "0"}));
    running = nullptr;
}

TEST(live_backend, ARefusedSessionSaysWhyOnStandardErrorWithStatus2) {
    testing::internal::CaptureStderr();
    const int status = console::refuse_session("device_index", "standard input is not a terminal");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "device_index: standard input is not a terminal\n");
    EXPECT_EQ(status, 2);
}

}  // namespace
