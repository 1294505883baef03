// The figure of a busy query: its text for sizes and shares of every kind, and the note that
// places it in the result panel from what the catalogue stream publishes as it is read.
#include "device_index/progress_figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tests/support/work_dir.h"

namespace {

constexpr std::int64_t kib = 1024;
constexpr std::int64_t gib = kib * kib * kib;

struct figure_case {
    std::int64_t passed, size;
    const char* figure;
};

TEST(progress_figure, ShowsTheWholePercentPassedAndTheSizeInUnitsOf1024) {
    const figure_case cases[] = {
        {0, 1, "0% of 1 bytes"},
        {370, 1000, "37% of 1000 bytes"},
        {1023, 1023, "99% of 1023 bytes"},
        {0, kib, "0% of 1.0 KB"},
        {767, 1536, "49% of 1.5 KB"},
        {1, kib * kib - 1, "0% of 1023.9 KB"},
        {kib * kib, kib * kib, "99% of 1.0 MB"},
        {(gib * 64 * 37 + 99) / 100, gib * 64, "37% of 64.0 GB"},
        {(gib * 64 * 37 + 99) / 100 - 1, gib * 64, "36% of 64.0 GB"},
        {gib * 64 + 5, gib * 64, "99% of 64.0 GB"},     // the file grew while it was read
        {(gib * 99 + 99) / 100, gib, "99% of 1.0 GB"},  // the last percent not yet read
        {gib * 1024 * 3, gib * 1024 * 7, "42% of 7.0 TB"},
        {INT64_MAX / 4, INT64_MAX / 2, "50% of 4095.9 PB"},  // too large to count by hundreds
        {-1, 100, "0% of 100 bytes"},
    };
    for (const figure_case& c : cases) {
        char text[81];
        progress_figure(text, sizeof text, c.passed, c.size);
        EXPECT_STREQ(text, c.figure) << c.passed << " of " << c.size;
    }
}

TEST(progress_figure, TheNoteShowsTheStreamsFigureCentredInTheResultPanelWhileItIsOpen) {
    const work_dir::scoped_dir dir;
    std::string bytes;
    while (bytes.size() < 600 * kib) bytes += "Device #7\nA line of a record\n";
    dir.write("DEVICE.DOC", bytes);
    catalogue_stream fp;
    const query_progress note(&fp);
    console::busy_line line;
    EXPECT_FALSE(note.note(line)) << "nothing before the catalogue is opened";

    ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
    ASSERT_TRUE(note.note(line));
    EXPECT_STREQ(line.text, "0% of 600.0 KB");
    EXPECT_EQ(line.row, 18);
    EXPECT_EQ(line.col, 34) << "centred: 33 columns on its left, 33 on its right";
    EXPECT_EQ(line.attr, 0x0E) << "yellow on black, as the panel";

    char piece[100];
    ASSERT_NE(catalogue_gets(piece, sizeof piece, &fp), nullptr);
    ASSERT_TRUE(note.note(line));
    EXPECT_STREQ(line.text, "42% of 600.0 KB") << "the first block of 256 KiB was read";
    while (catalogue_gets(piece, sizeof piece, &fp) != nullptr) {
    }
    ASSERT_TRUE(note.note(line));
    EXPECT_STREQ(line.text, "99% of 600.0 KB") << "every byte read, the query not yet done";

    catalogue_close(&fp);
    EXPECT_FALSE(note.note(line)) << "nothing once the catalogue is closed";
    ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
    ASSERT_TRUE(note.note(line));
    EXPECT_STREQ(line.text, "0% of 600.0 KB") << "the next query starts from nothing";
}

}  // namespace
