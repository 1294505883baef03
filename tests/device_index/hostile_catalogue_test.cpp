// Catalogues written to hurt: control and escape sequences, NUL bytes, an early 0x1A, high bytes,
// huge and endless lines, records cut short, and a DEVICE.DOC that is not a readable file.
// Each test checks what the user sees and that no file is left open.

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "console/screen.h"
#include "device_index/device_index.h"
#include "tests/support/app_check.h"
#include "tests/support/open_files.h"
#include "tests/support/screen_check.h"

namespace {

using namespace app_check;

constexpr int run_out = -1;

struct hostile_catalogue : app_test {
    std::filesystem::path file() const { return dir.path() / "DEVICE.DOC"; }

    // Runs the program on the key script and gives its status, or run_out when the script ran
    // out while it waited for a key, the screen then being what the user sees. No run may leave
    // a file open, however it ends.
    int run(std::string_view script) {
        const int fds = open_files::count();
        const int status = app_test::run(script);
        EXPECT_EQ(open_files::count(), fds) << "a file descriptor was left open";
        return status;
    }
    bool beeped() const {
        const auto& e = backend.events();
        return std::find(e.begin(), e.end(), "beep") != e.end();
    }
    // The result panel's title, which is centred on row 12.
    static bool titled(std::string_view title) {
        return text(1, 12, 80).find(title) != std::string::npos;
    }
    // The query is over: the end-of-query menu waits on row 24.
    static bool at_end_menu() { return text(1, 24, 80) == end_menu_row; }
};

// Corners and side edges of both panels: nothing written over a frame.
void expect_panels_intact() {
    EXPECT_EQ(text(1, 8, 1) + text(80, 8, 1) + text(1, 11, 1) + text(80, 11, 1), "╔╗╚╝");
    EXPECT_EQ(text(1, 12, 1) + text(80, 12, 1), "╔╗");
    for (int row : {9, 10, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}) {
        EXPECT_EQ(text(1, row, 1), "║") << "row " << row;
        EXPECT_EQ(text(80, row, 1), "║") << "row " << row;
    }
}

// Bytes that a terminal would act on: erase the screen, set the window title, reset, colour,
// bell, backspace. On the screen each must be one glyph in its own cell.
constexpr std::string_view control_texts[] = {
    "\x1B[2Jerased",
    "\x1B]0;owned\x07title",
    "\x1B]2;owned\x1B\\title",
    "\x1B\x63reset",
    "\x1B[31mred\x1B[0m",
    "bell\x07\x07\x07",
    "back\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08\x08",
    "\x9B\x32J c1 csi",
    "tab\tvt\vff\f",
    "\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\bover the frame",
};

TEST_F(hostile_catalogue, ControlBytesInARecordShowAsGlyphsWithThePanelsIntact) {
    for (std::string_view hostile : control_texts) {
        SCOPED_TRACE(console::cp437_to_utf8(hostile));
        console::reset_screen();
        catalogue(record("12", hostile, "$1", hostile, {std::string(hostile)}));
        ASSERT_EQ(run("12\r"), run_out);
        ASSERT_TRUE(titled(" Device Found "));
        const std::string glyphs = console::cp437_to_utf8(hostile);
        EXPECT_EQ(text(14, 10, static_cast<int>(hostile.size())), glyphs);
        EXPECT_EQ(text(3, 13, static_cast<int>(hostile.size())), glyphs);
        EXPECT_EQ(text(3, 14, static_cast<int>(hostile.size())), glyphs);
        EXPECT_FALSE(beeped());
        expect_panels_intact();
    }
}

TEST_F(hostile_catalogue, ControlBytesInAMatchShowAsGlyphsWithThePanelsIntact) {
    for (std::string_view hostile : control_texts) {
        SCOPED_TRACE(console::cp437_to_utf8(hostile));
        console::reset_screen();
        catalogue(record("12", std::string("match ").append(hostile), "$1", hostile,
                         {std::string(hostile)}));
        ASSERT_EQ(run("\rmatch\r"), run_out);
        const std::string glyphs = console::cp437_to_utf8(hostile);
        // The name from column 20 up to the price, which starts in column 50.
        const std::size_t shown = std::min<std::size_t>(hostile.size(), 30);
        EXPECT_EQ(text(20, 10, static_cast<int>(shown)),
                  console::cp437_to_utf8(hostile.substr(0, shown)));
        EXPECT_EQ(text(3, 13, static_cast<int>(hostile.size())), glyphs);
        EXPECT_EQ(text(3, 14, static_cast<int>(hostile.size())), glyphs);
        EXPECT_FALSE(beeped());
        expect_panels_intact();
    }
}

// The reader drops carriage returns wherever they stand, so they never reach the screen.
TEST_F(hostile_catalogue, CarriageReturnsInsideALineAreDropped) {
    catalogue(record("3", "one\rtwo\r\r", "$1", "\rfirst"));
    ASSERT_EQ(run("3\r"), run_out);
    EXPECT_EQ(text(5, 10, 20), "Device:  onetwo     ");
    EXPECT_EQ(text(3, 13, 6), "first ");
    expect_panels_intact();
}

TEST_F(hostile_catalogue, NulBytesEndTheTextShownButNotTheRecord) {
    catalogue(std::string("\0\0\0\r\n", 5) + record("3", std::string("na\0me", 5), "$7", "first") +
              record("4", "four", "$4", "fourth"));
    ASSERT_EQ(run("3\r"), run_out);
    EXPECT_EQ(text(5, 10, 20), "Device:  na         ");
    EXPECT_EQ(text(3, 13, 6), "first ");
    EXPECT_EQ(text(5, 9, 10), "Device #3.");
    ASSERT_EQ(run("4\r"), run_out);
    EXPECT_EQ(text(5, 10, 20), "Device:  four       ");
    // What follows a NUL on its line is not searched either; what stands before it is.
    catalogue(record("5", "five", "$5", std::string("de\0sc needle", 12)));
    ASSERT_EQ(run("\rneedle\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
    ASSERT_EQ(run("\rde\r"), run_out);
    EXPECT_EQ(text(1, 12, 80), match_menu_row);
    EXPECT_EQ(text(3, 13, 4), "de  ");
}

TEST_F(hostile_catalogue, AnEarly0x1AEndsTheFile) {
    catalogue(record("1", "one", "$1", "first") + "\x1A" + record("2", "two", "$2", "second"));
    ASSERT_EQ(run("2\r"), run_out);
    EXPECT_TRUE(titled(" Device # not listed! "));
    ASSERT_EQ(run("\rsecond\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
    ASSERT_EQ(run("1\r"), run_out);
    EXPECT_TRUE(titled(" Device Found "));
}

TEST_F(hostile_catalogue, A0x1AInsideARecordCutsItShort) {
    catalogue(record("1",
                     "on\x1A"
                     "e",
                     "$1", "first"));
    ASSERT_EQ(run("1\r"), run_out);
    EXPECT_TRUE(at_end_menu());
    EXPECT_EQ(text(5, 10, 12), "Device:  on ");
    expect_panels_intact();
}

TEST_F(hostile_catalogue, HighBytesShowAsTheirGlyphsAndMatchOnlyThemselves) {
    std::string high;
    for (int b = 0x80; b <= 0xFF; ++b) high.push_back(static_cast<char>(b));
    catalogue(record("5", "name \x82\x8A\xE1", "$5", high.substr(0, 64), {high.substr(64)}));
    ASSERT_EQ(run("5\r"), run_out);
    EXPECT_EQ(text(14, 10, 8), console::cp437_to_utf8("name \x82\x8A\xE1"));
    EXPECT_EQ(text(3, 13, 64), console::cp437_to_utf8(high.substr(0, 64)));
    EXPECT_EQ(text(3, 14, 64), console::cp437_to_utf8(high.substr(64)));
    expect_panels_intact();
    ASSERT_EQ(run("\rNAME\r"), run_out);
    EXPECT_EQ(text(14, 10, 8), console::cp437_to_utf8("name \x82\x8A\xE1"));
}

TEST_F(hostile_catalogue, AOneMegabyteLineIsReadInPieces) {
    const std::string huge(1 << 20, 'x');
    catalogue(huge);
    ASSERT_EQ(run("5\r"), run_out);
    EXPECT_TRUE(titled(" Device # not listed! "));
    ASSERT_EQ(run("\rX\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
    catalogue("Device #7" + huge + "\r\n" + record("8", "eight", "$8", "first"));
    ASSERT_EQ(run("7\r"), run_out);
    EXPECT_TRUE(titled(" Device Found "));
    EXPECT_EQ(text(5, 9, 10), "Device #7.");
    ASSERT_EQ(run("8\r"), run_out);
    EXPECT_EQ(text(5, 10, 14), "Device:  eight");
    expect_panels_intact();
}

TEST_F(hostile_catalogue, AFileWithoutALineFeed) {
    catalogue("Device #4 name price first");
    ASSERT_EQ(run("4\r"), run_out);
    EXPECT_TRUE(at_end_menu());
    EXPECT_EQ(text(5, 9, 10), "Device #4.");
    // The one line is the header, and a header is not searched: the record has no name and no
    // description, so "NAME" finds nothing.
    ASSERT_EQ(run("\rNAME\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
    EXPECT_TRUE(at_end_menu());
}

TEST_F(hostile_catalogue, OnlySeparators) {
    std::string lines;
    for (int i = 0; i < 10000; ++i) lines += "\xC4\xC4\xC4\r\n";
    catalogue(lines);
    ASSERT_EQ(run("1\r"), run_out);
    EXPECT_TRUE(titled(" Device # not listed! "));
    ASSERT_EQ(run("\r\xC4\r"), run_out);  // the field takes no byte above 122: an empty search
    EXPECT_TRUE(titled(" End of file "));
}

TEST_F(hostile_catalogue, OnlyHeaders) {
    std::string lines;
    for (int i = 0; i < 10000; ++i) lines += "Device #1\r\n";
    catalogue(lines);
    ASSERT_EQ(run("1\r"), run_out);
    EXPECT_TRUE(titled(" Device Found "));
    EXPECT_EQ(text(5, 10, 18), "Device:  Device #1");
    ASSERT_EQ(run("\rZZZ\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
    EXPECT_TRUE(at_end_menu());
}

TEST_F(hostile_catalogue, AHeaderOnTheLastLine) {
    for (std::string_view end : {"", "\r\n"}) {
        catalogue(record("1", "one", "$1", "first") + "Device #9" + std::string(end));
        ASSERT_EQ(run("9\r"), run_out);
        EXPECT_TRUE(at_end_menu());
        EXPECT_EQ(text(5, 9, 10), "Device #9.");
        expect_panels_intact();
        ASSERT_EQ(run("\rZZZ\r"), run_out);
        EXPECT_TRUE(titled(" End of file "));
    }
}

// A gigabyte of NUL bytes without a line feed costs no disk: the readers must walk through it
// in fixed memory and come to its end.
TEST_F(hostile_catalogue, AGigabyteSparseFile) {
    catalogue("");
    std::filesystem::resize_file(file(), std::uintmax_t{1} << 30);
    ASSERT_EQ(run("1\r"), run_out);
    EXPECT_TRUE(titled(" Device # not listed! "));
    ASSERT_EQ(run("\rX\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
}

// Text the readers cannot pass over quickly must still cost one read of the file: long lines
// with the header mark only at their end, and records whose closing rule follows headers, so that
// no rule surely ends a record. Eight megabytes of each.
TEST_F(hostile_catalogue, StretchesThatCannotBePassedOverAreReadOnce) {
    std::string long_lines;
    while (long_lines.size() < (std::size_t{8} << 20))
        long_lines += std::string(60000, 'x') + "Device #7\r\n";
    catalogue(long_lines);
    ASSERT_EQ(run("8\r"), run_out);
    EXPECT_TRUE(titled(" Device # not listed! "));
    std::string records;
    std::string record = "Device #1\r\n";
    for (int i = 0; i < 4; ++i) record += "Device #2\r\n";
    record += "\xC4\xC4\xC4\r\n";
    while (records.size() < (std::size_t{8} << 20)) records += record;
    catalogue(records + app_check::record("3", "three", "$3", "zzz"));
    ASSERT_EQ(run("\rZZZ\r"), run_out);
    EXPECT_EQ(text(5, 9, 9), "Device #3");
    ASSERT_EQ(run("\rQQQ\r"), run_out);
    EXPECT_TRUE(titled(" End of file "));
}

// Whatever stands in the way of reading DEVICE.DOC gives the message of a missing file.
void expect_cannot_open(int status, const std::string& err) {
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "Cannot open input file.\nIs this file in the same directory as DEVICE.DOC?\n");
    EXPECT_TRUE(text(1, 12, 80).find(" Searching... ") != std::string::npos);
}

TEST_F(hostile_catalogue, ADirectoryNamedDeviceDoc) {
    std::filesystem::create_directory(file());
    testing::internal::CaptureStderr();
    const int status = run("1\r");
    expect_cannot_open(status, testing::internal::GetCapturedStderr());
}

TEST_F(hostile_catalogue, ADanglingSymbolicLink) {
    std::error_code made;
    std::filesystem::create_symlink("nowhere/DEVICE.DOC", file(), made);
    if (made) GTEST_SKIP() << "no symbolic link can be made here: " << made.message();
    testing::internal::CaptureStderr();
    const int status = run("\rX\r");
    expect_cannot_open(status, testing::internal::GetCapturedStderr());
}

// Keys from a script; the catalogue is removed just before key number remove_at is read.
class removing_backend final : public console::backend {
public:
    removing_backend(std::string_view keys, std::size_t remove_at, std::filesystem::path file)
        : keys_(keys), remove_at_(remove_at), file_(std::move(file)) {}
    void present(const console::screen_state& s) override { keys_.present(s); }
    console::key read_key() override {
        if (keys_.keys_read() == remove_at_) std::filesystem::remove(file_);
        return keys_.read_key();
    }
    void tone_on(int hz) override { keys_.tone_on(hz); }
    void tone_off() override { keys_.tone_off(); }
    void beep() override { keys_.beep(); }
    void wait(int ms) override { keys_.wait(ms); }

private:
    console::scripted_backend keys_;
    std::size_t remove_at_;
    std::filesystem::path file_;
};

TEST_F(hostile_catalogue, RemovedBetweenTwoQueries) {
    catalogue(record("1", "one", "$1", "first"));
    // "1", Enter, then "N" for Next Search at the end-of-query menu; the file goes before "N".
    removing_backend keys("1\rN1\r", 2, file());
    testing::internal::CaptureStderr();
    console::use_backend(&keys);
    int status = run_out;
    try {
        status = device_index();
    } catch (const console::script_exhausted&) {
    }
    expect_cannot_open(status, testing::internal::GetCapturedStderr());
}

}  // namespace
