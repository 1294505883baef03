// The system layer's worker threads on POSIX: every signal from outside the program is held back on
// them from their start, so that the session's handlers run on the program's own thread.
#include <pthread.h>
#include <unistd.h>
#include <csignal>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "device_index/system/system.h"

namespace {

sigset_t mask_now() {
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return mask;
}

TEST(worker_thread, HoldsBackTheSignalsFromOutsideButNotAFaultsAndLeavesItsStarterAsItWas) {
    const sigset_t before = mask_now();
    sigset_t worker{};
    sys::start_worker_thread([&worker] { worker = mask_now(); }).join();
    struct case_ {
        int sig;
        bool held;
    };
    const case_ cases[] = {
        {SIGINT, true},   {SIGTERM, true}, {SIGHUP, true},  {SIGQUIT, true}, {SIGTSTP, true},
        {SIGWINCH, true}, {SIGCONT, true}, {SIGUSR1, true}, {SIGALRM, true}, {SIGPIPE, true},
        {SIGSEGV, false}, {SIGBUS, false}, {SIGFPE, false}, {SIGILL, false},
    };
    const sigset_t after = mask_now();
    for (const case_& c : cases) {
        EXPECT_EQ(sigismember(&worker, c.sig) == 1, c.held)
            << "signal " << c.sig << " on the worker";
        EXPECT_EQ(sigismember(&after, c.sig), sigismember(&before, c.sig))
            << "signal " << c.sig << " on the thread that started it";
    }
}

std::atomic<pid_t> handled_on{0};
void note_thread(int) { handled_on = gettid(); }

// The program's thread holds the signal back while a worker runs (from after the worker's start,
// whose mask is the starter's); a worker that did not would take the signal at its next return
// from the kernel (the sched_yield), before it ends.
TEST(worker_thread, ASignalSentToTheProcessWhileAWorkerRunsIsHandledOnTheProgramsThread) {
    struct sigaction action {
    }, old{};
    action.sa_handler = note_thread;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGWINCH, &action, &old), 0);
    sigset_t winch;
    sigemptyset(&winch);
    sigaddset(&winch, SIGWINCH);
    handled_on = 0;
    std::atomic<bool> sent{false};
    std::thread worker = sys::start_worker_thread([&sent] {
        while (!sent) {
        }
        sched_yield();
    });
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &winch, nullptr), 0);  // after the start, which it sets
    ASSERT_EQ(kill(getpid(), SIGWINCH), 0);
    sent = true;
    worker.join();
    EXPECT_EQ(handled_on, 0) << "handled on the worker";
    ASSERT_EQ(pthread_sigmask(SIG_UNBLOCK, &winch, nullptr), 0);  // delivered here, now
    EXPECT_EQ(handled_on, gettid());
    sigaction(SIGWINCH, &old, nullptr);
}

}  // namespace
