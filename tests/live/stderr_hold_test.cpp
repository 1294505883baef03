// The hold of standard error on its own: what is written meanwhile comes out at the replay, and
// a hold that fails half way leaves standard error as it was and nothing open.
#include "console/live/stderr_hold.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "tests/support/open_files.h"

namespace {

// Standard error sent to a file of the test's own while it lives, so what reaches the real
// standard error can be read at any moment.
class stderr_file {
public:
    stderr_file() : file_(std::tmpfile()), saved_(::dup(2)) { ::dup2(fileno(file_), 2); }
    ~stderr_file() {
        ::dup2(saved_, 2);
        ::close(saved_);
        std::fclose(file_);
    }
    stderr_file(const stderr_file&) = delete;
    stderr_file& operator=(const stderr_file&) = delete;

    std::string text() const {
        std::string out;
        char chunk[256];
        ssize_t n;
        while ((n = ::pread(fileno(file_), chunk, sizeof chunk, static_cast<off_t>(out.size()))) >
               0)
            out.append(chunk, static_cast<std::size_t>(n));
        return out;
    }

private:
    std::FILE* file_;
    int saved_;
};

TEST(stderr_hold, WhatIsWrittenWhileHeldComesOutAtTheReplay) {
    const stderr_file real;
    const int open_before = open_files::count();
    console::hold_stderr();
    std::fputs("held\n", stderr);
    EXPECT_EQ(real.text(), "");
    console::replay_stderr();
    EXPECT_EQ(real.text(), "held\n");
    std::fputs("after\n", stderr);
    EXPECT_EQ(real.text(), "held\nafter\n") << "standard error is the real one again";
    EXPECT_EQ(open_files::count(), open_before) << "the held file is closed";
    console::replay_stderr();
    EXPECT_EQ(real.text(), "held\nafter\n") << "a second replay does nothing";
}

// The file count is held down so that the copy of the real standard error is the last file the
// process may open: the held file cannot be had.
TEST(stderr_hold, AHoldWithoutItsFileClosesTheCopyItMadeAndHoldsNothing) {
    const stderr_file real;
    const int open_before = open_files::count();
    const int lowest_free = ::dup(0);
    ASSERT_GE(lowest_free, 0);
    ::close(lowest_free);
    rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limit), 0);
    const rlimit narrow{static_cast<rlim_t>(lowest_free + 1), limit.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &narrow), 0);
    console::hold_stderr();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limit), 0);

    EXPECT_EQ(open_files::count(), open_before) << "the copy of standard error is closed again";
    std::fputs("straight\n", stderr);
    EXPECT_EQ(real.text(), "straight\n") << "standard error is not held";
    console::replay_stderr();
    EXPECT_EQ(real.text(), "straight\n");
}

}  // namespace
