// The catalogue reader on what only POSIX file systems have: pipes and FIFOs, names that differ
// only in case side by side, symbolic links and permissions, and files changed while they are
// read.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "device_index/reader/catalogue.h"
#include "tests/support/catalogue_check.h"
#include "tests/support/work_dir.h"

namespace {

TEST(catalogue_stream, ReadsAPipe) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string text =
        "one\r\ntwo\x1A"
        "three\n";
    ASSERT_EQ(write(ends[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(ends[1]);
    catalogue_stream fp;
    catalogue_attach(&fp, ends[0]);
    char buffer[100];
    ASSERT_NE(catalogue_gets(buffer, 100, &fp), nullptr);
    EXPECT_STREQ(buffer, "one\n");
    ASSERT_NE(catalogue_gets(buffer, 100, &fp), nullptr);
    EXPECT_STREQ(buffer, "two");
    EXPECT_EQ(catalogue_gets(buffer, 100, &fp), nullptr);
}

// Names that differ only in case, side by side: the exact name first, else the first in byte order.
TEST(catalogue_open, ChoosesAmongNamesInSeveralCases) {
    catalogue_check::expect_catalogue_found({
        {"the exact name first", {{"DEVICE.DOC", "exact\n"}, {"device.doc", "lower\n"}}, "exact\n"},
        {"the first in byte order",
         {{"device.doc", "lower\n"}, {"Device.Doc", "mixed\n"}, {"dEVICE.DOC", "odd\n"}},
         "mixed\n"},
    });
}

TEST(catalogue_open, ADirectoryOfTheNameCountsAsMissing) {
    work_dir::scoped_dir dir;
    std::filesystem::create_directory("DEVICE.DOC");
    dir.write("device.doc", "lower\n");
    EXPECT_EQ(catalogue_check::first_catalogue_line(), "<missing>");
    std::filesystem::remove("DEVICE.DOC");
    std::filesystem::create_directory("Device.doc");
    EXPECT_EQ(catalogue_check::first_catalogue_line(), "lower\n")
        << "a directory in another case is passed over";
}

TEST(catalogue_open, AFifoOfTheNameCountsAsMissingWithoutWaiting) {
    work_dir::scoped_dir dir;
    ASSERT_EQ(mkfifo("DEVICE.DOC", 0600), 0);
    EXPECT_EQ(catalogue_check::first_catalogue_line(), "<missing>");
}

TEST(catalogue_open, ADanglingLinkOfTheNameCountsAsMissing) {
    work_dir::scoped_dir dir;
    std::filesystem::create_symlink("nowhere", "DEVICE.DOC");
    dir.write("device.doc", "lower\n");
    EXPECT_EQ(catalogue_check::first_catalogue_line(), "<missing>");
}

// The first catalogue line as the reader gets it, read by a user who is not root: root reads
// every file, so root's check runs in a child that has become nobody (65534).
std::string first_catalogue_line_without_root() {
    if (geteuid() != 0) return catalogue_check::first_catalogue_line();
    int ends[2];
    if (pipe(ends) != 0) return "<no pipe>";
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        const bool dropped = setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
        const std::string line = dropped ? catalogue_check::first_catalogue_line() : "<still root>";
        const bool sent =
            write(ends[1], line.data(), line.size()) == static_cast<ssize_t>(line.size());
        _exit(sent ? 0 : 1);
    }
    close(ends[1]);
    std::string line;
    char buffer[256];
    for (ssize_t got; (got = read(ends[0], buffer, sizeof buffer)) > 0;) line.append(buffer, got);
    close(ends[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return "<the reading failed>";
    return line;
}

TEST(catalogue_open, AnUnreadableFileCountsAsMissing) {
    work_dir::scoped_dir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    dir.write("DEVICE.DOC", "secret\n");
    ASSERT_EQ(chmod("DEVICE.DOC", 0644), 0);
    EXPECT_EQ(first_catalogue_line_without_root(), "secret\n") << "readable by all, it is read";
    ASSERT_EQ(chmod("DEVICE.DOC", 0), 0);
    EXPECT_EQ(first_catalogue_line_without_root(), "<missing>");
}

// Numbered lines of about `bytes` bytes in all, from number first on, so that no piece of one
// place in the file looks like a piece of another.
std::string numbered_lines(std::size_t bytes, int first) {
    std::string text;
    char line[32];
    for (int n = first; text.size() < bytes; ++n) {
        std::snprintf(line, sizeof line, "line %08d\r\n", n);
        text += line;
    }
    return text;
}

// Everything the stream gives after its first line, read in pieces as the readers read them.
std::string rest_of(catalogue_stream* fp) {
    std::string rest;
    char buffer[100];
    while (catalogue_gets(buffer, sizeof buffer, fp) != nullptr) rest += buffer;
    return rest;
}

std::string without_carriage_returns(std::string text) {
    std::erase(text, '\r');
    return text;
}

// A file changed after the first line of it is read (the stream holds its first block by then):
// the rest reads as read(2) gives it, from the file as it is when the stream gets there.
TEST(catalogue_stream, AFileChangedWhileItIsReadReadsAsReadGivesIt) {
    constexpr std::size_t block = catalogue_stream::block_size;
    const std::string file = numbered_lines(4 * block, 0);
    const std::string more = numbered_lines(block, 900000);
    struct change_case {
        const char* what;
        std::function<void()> change;
        std::string expected;  // the whole text the stream gives
    };
    const change_case cases[] = {
        {"it shrinks, beyond the blocks read so far",
         [] { ASSERT_EQ(truncate("DEVICE.DOC", 3 * block + 1000), 0); },
         file.substr(0, 3 * block + 1000)},
        {"it grows",
         [&] {
             std::FILE* f = std::fopen("DEVICE.DOC", "ab");
             ASSERT_NE(f, nullptr);
             std::fwrite(more.data(), 1, more.size(), f);
             std::fclose(f);
         },
         file + more},
        {"it is replaced by another file of the name",
         [&] {
             std::FILE* f = std::fopen("new.doc", "wb");
             ASSERT_NE(f, nullptr);
             std::fwrite(more.data(), 1, more.size(), f);
             std::fclose(f);
             ASSERT_EQ(std::rename("new.doc", "DEVICE.DOC"), 0);
         },
         file},
    };
    for (const change_case& c : cases) {
        work_dir::scoped_dir dir;
        dir.write("DEVICE.DOC", file);
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        char first[100];
        ASSERT_NE(catalogue_gets(first, sizeof first, &fp), nullptr);
        c.change();
        const std::string expected = without_carriage_returns(c.expected);
        const std::string got = first + rest_of(&fp);
        EXPECT_EQ(got.size(), expected.size()) << c.what;
        EXPECT_TRUE(got == expected) << c.what;
    }
}

}  // namespace
