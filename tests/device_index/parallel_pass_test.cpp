// The pass-over on several cores against the plain reading: every kind of line across a
// segment's edge, catalogues hostile to the scans, and the file failing or changing while the
// workers read it; and when the workers start at all.
#include "device_index/reader/parallel_pass.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_index/reader/catalogue.h"
#include "device_index/system/system.h"
#include "tests/device_index/stream_source.h"
#include "tests/support/reference_catalogue.h"
#include "tests/support/work_dir.h"

namespace {

constexpr std::size_t block = catalogue_stream::block_size;

std::string record(const std::string& header, const std::string& name, const std::string& rest) {
    return header + "\r\nname " + name + "\r\nprice\r\nfirst\r\nunshown\r\n" + rest;
}

const std::string rule = "\xC4\xC4\xC4\r\n";

// Records of other numbers, without the text HIT, until the text is about `size` bytes long.
std::string other_records(std::size_t size, int first = 100) {
    std::string bytes;
    for (int i = 0; bytes.size() + 200 < size; ++i)
        bytes += record("Device #" + std::to_string(first + i % 9000), "other", "a\r\n" + rule);
    return bytes;
}

// The lookup of number and the search for search (upper-cased) through the stream give what
// the plain reading of `bytes` gives; the file DEVICE.DOC of the current directory is read with
// the options given.
void expect_as_plain_reading(const std::string& bytes, int number, const char* search,
                             const std::string& what, const catalogue_options& options = {}) {
    {
        stream_source in("DEVICE.DOC", true, options);
        EXPECT_TRUE(reference_catalogue::lookup(in, number) ==
                    reference_catalogue::lookup(bytes, number))
            << what << ", lookup of " << number;
    }
    stream_source in("DEVICE.DOC", true, options);
    EXPECT_TRUE(reference_catalogue::search(in, search) ==
                reference_catalogue::search(bytes, search))
        << what << ", search for " << search;
}

// Each kind of line the pass-overs stop at or pass over, with a segment's edge before each of
// its bytes and after the last: the workers find what the one-core pass-over finds.
TEST(parallel_pass, EveryKindOfLineAcrossASegmentEdgeIsReadAsThePlainReadingReadsIt) {
    struct edge_case {
        const char* what;
        std::string line;
        bool found;  // whether the lookup of 12 and the search for HIT find their records
    };
    const edge_case cases[] = {
        {"the header looked for", "Device #12\r\n", true},
        {"a header of another number, then CR LF", "Device #13\r\n", true},
        {"a header after blanks and a sign", "Device #  +13\r\n", true},
        {"a stray carriage return", "Device #13\r\r\n", true},
        {"lines ended by carriage returns alone", "Device #13\rname\rDevice #12\r\n", true},
        {"the header looked for split by a carriage return", "Devi\rce #12\r\n", true},
        {"a 0x1A", "Device #13\x1A\r\n", false},
        {"a separator", "\xC4\xC4\xC4\r\n", true},
        {"the search text", "the HIT and more\r\n", true},
        {"the search text in lower case", "the hit\r\n", true},
        {"a line of a few pieces", std::string(250, 'w') + "\r\n", true},
        {"LF alone", "Device #14\n", true},
    };
    const std::string before = other_records(3000);
    const std::string after = record("Device #40", "forty", "b\r\n" + rule) +
                              record("Device #12", "twelve HIT", "t\r\n" + rule) +
                              record("Device #41", "forty-one", "c\r\n" + rule);
    work_dir::scoped_dir dir;
    for (const edge_case& c : cases) {
        const std::string bytes = before + c.line + "name\r\nprice\r\nf\r\nu\r\n" + rule + after;
        dir.write("DEVICE.DOC", bytes);
        EXPECT_EQ(reference_catalogue::lookup(bytes, 12).found, c.found) << c.what;
        EXPECT_EQ(!reference_catalogue::search(bytes, "HIT").empty(), c.found) << c.what;
        for (std::size_t edge = 0; edge <= c.line.size(); ++edge) {
            // The first segment ends `edge` bytes into the line; every later one as long again.
            expect_as_plain_reading(bytes, 12, "HIT",
                                    std::string(c.what) + ", edge " + std::to_string(edge),
                                    several_cores(before.size() + edge));
        }
    }
}

// `before`, then a line longer than a segment whose header mark stands `distance` bytes before
// its line end, then the lines "the HIT", "p" and a separator, then plain records: the reading
// takes the piece with the mark as a header, and the rest of the long line's pieces as its fixed
// lines, so its description may hold the search text.
std::string marked_long_line(const std::string& before, std::size_t length, std::size_t distance) {
    std::string line(length, 'w');
    line.replace(length - distance, 9, "Device #5");
    return before + line + "\r\nthe HIT\r\np\r\n" + rule + other_records(4000, 200);
}

// The header mark inside a line that segments start in, at every distance from the line's end
// near a multiple of a piece (99 bytes for the search's reads, 84 for the lookup's scan) and
// across a piece's edge: the workers see the mark before their first line start as the reading
// does. The lines are multiples of both pieces long, or 3 bytes more. Before the long line: the
// file's start; a record that matches, so that a pass-over starts at the long line; short lines
// without the mark, so that the pieces count from a line start only an earlier segment saw.
TEST(parallel_pass, AHeaderMarkInsideALineLongerThanASegmentIsReadAsThePlainReadingReadsIt) {
    constexpr std::size_t both_pieces = 99 * 84 * 3;
    const std::size_t distances[] = {50,  84,  85,  88,  98,  99,  100, 103, 168, 169, 172,
                                     197, 198, 199, 202, 252, 253, 256, 297, 298, 301, 2000};
    std::string short_lines;
    while (short_lines.size() < 5000) short_lines += "a short line\r\n";
    const struct {
        const char* what;
        std::string bytes;
    } befores[] = {
        {"at the start", ""},
        {"after a match", other_records(3000) + record("Device #7", "HIT", "s\r\n" + rule)},
        {"after short lines", short_lines},
    };
    work_dir::scoped_dir dir;
    for (const auto& before : befores) {
        for (const std::size_t length : {both_pieces, both_pieces + 3}) {
            for (const std::size_t distance : distances) {
                const std::string bytes = marked_long_line(before.bytes, length, distance);
                dir.write("DEVICE.DOC", bytes);
                const std::string what = std::string("a line of ") + std::to_string(length) + " " +
                                         before.what + ", its mark " + std::to_string(distance) +
                                         " bytes before its end";
                for (const std::size_t segment : {std::size_t{997}, std::size_t{4093}}) {
                    expect_as_plain_reading(bytes, 5, "HIT",
                                            what + ", segments of " + std::to_string(segment),
                                            several_cores(segment));
                }
            }
        }
    }
}

// A header mark and, a piece or two after it, the search text, both in a line longer than a
// segment: the workers see the mark before the text, both before their first line start.
TEST(parallel_pass, AHeaderMarkAndTheSearchTextInALineLongerThanASegmentReadAsThePlainReading) {
    work_dir::scoped_dir dir;
    for (const std::size_t distance : {std::size_t{300}, std::size_t{400}, std::size_t{3000}}) {
        for (const std::size_t after : {std::size_t{100}, std::size_t{150}, std::size_t{250}}) {
            std::string bytes = marked_long_line("", 99 * 84 * 3, distance);
            bytes.replace(99 * 84 * 3 - distance + after, 3, "HIT");
            dir.write("DEVICE.DOC", bytes);
            for (const std::size_t segment : {std::size_t{997}, std::size_t{4093}}) {
                expect_as_plain_reading(bytes, 5, "HIT",
                                        "the mark " + std::to_string(distance) +
                                            " bytes before the line's end, the text " +
                                            std::to_string(after) + " after it, segments of " +
                                            std::to_string(segment),
                                        several_cores(segment));
            }
        }
    }
}

// The layout as it was met: the search for HIT shows the record whose header is the long line's
// piece holding the mark, with "the HIT" as its first description line.
TEST(parallel_pass, TheMarkedLongLineShowsItsRecordOnSeveralCores) {
    const std::string bytes = marked_long_line("", 99 * 84 * 3 + 3, 198);
    const std::vector<reference_catalogue::match_shown> plain =
        reference_catalogue::search(bytes, "HIT");
    ASSERT_EQ(plain.size(), 1U);
    EXPECT_NE(plain[0].device.find("Device #5"), std::string::npos);
    EXPECT_EQ(plain[0].disc.front(), "the HIT\n");
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", bytes);
    stream_source in("DEVICE.DOC", true, several_cores(4093));
    EXPECT_TRUE(reference_catalogue::search(in, "HIT") == plain);
}

// Catalogues that hold no line feed for a long way: NUL bytes, then one record; one long line of
// words without the header mark, then one record; lines ended by carriage returns alone; and one
// whose last line has none.
TEST(parallel_pass, HostileCataloguesAreReadAsThePlainReadingReadsThem) {
    std::string words;
    while (words.size() < 3 * block) words += "lorem ipsum dolor sit amet ";
    std::string cr_lines;
    while (cr_lines.size() < 3 * block) cr_lines += "Device #13\rname\rprice\r";
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"NUL bytes, then one record",
         std::string(3 * block, '\0') + record("Device #12", "HIT", "t\r\n" + rule)},
        {"one long line of words, then one record",
         words + "\r\n" + record("Device #12", "HIT", "t\r\n" + rule)},
        {"lines ended by carriage returns, then one record",
         cr_lines + "\n" + record("Device #12", "HIT", "t\r\n" + rule)},
        {"a last line without a line feed, its piece cut by the file's end",
         other_records(5000) + record("Device #12", "HIT", "t\r\n" + rule) + "Device #12\r\nHIT"},
        {"a line longer than a block, then one record",
         other_records(5000) + std::string(block + 5, 'x') + "\r\n" +
             record("Device #12", "HIT", "t\r\n" + rule)},
    };
    work_dir::scoped_dir dir;
    for (const auto& c : cases) {
        dir.write("DEVICE.DOC", c.bytes);
        expect_as_plain_reading(c.bytes, 12, "HIT", std::string(c.what) + ", one core");
        for (const std::size_t segment : {std::size_t{4093}, block / 3, block + 17}) {
            expect_as_plain_reading(
                c.bytes, 12, "HIT",
                std::string(c.what) + ", segments of " + std::to_string(segment),
                several_cores(segment));
        }
    }
}

// One pass-over goes through a line many segments long at once, to the start of its last piece,
// whether the segments hold a line start or not.
TEST(parallel_pass, OnePassOverGoesThroughALineOfManySegments) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"NUL bytes", std::string(3 * block, '\0')},
        {"a line of words after a few lines", "one\r\ntwo\r\n" + std::string(3 * block, 'w')},
    };
    work_dir::scoped_dir dir;
    for (const auto& c : cases) {
        dir.write("DEVICE.DOC", c.bytes);
        const auto size = static_cast<std::int64_t>(c.bytes.size());
        catalogue_stream fp;
        fp.options = several_cores(65536);
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        header_places ahead;
        skip_to_header_line(&fp, 12, &ahead);
        EXPECT_GT(catalogue_position(&fp), size - record_format::scan_read_size) << c.what;
        catalogue_stream search;
        search.options = several_cores(65536);
        ASSERT_TRUE(catalogue_open_path(&search, "DEVICE.DOC"));
        skip_backoff backoff;
        skip_unmatched_records(&search, "HIT", record_format::separator_pattern, &backoff);
        EXPECT_GT(catalogue_position(&search), size - record_format::line_read_size) << c.what;
    }
}

// The progress the pass-over publishes: the segments finished in file order, never one past the
// segment that holds the stop, whichever worker finishes first; the whole file when it stops
// nowhere.
TEST(parallel_pass, TheProgressPublishedIsTheSegmentsFinishedInFileOrderBeforeTheStop) {
    const std::string before = other_records(2 * block + 7000);
    const std::string bytes =
        before + record("Device #12", "twelve", "t\r\n" + rule) + other_records(4 * block, 1000);
    const auto stop = static_cast<std::int64_t>(before.size());
    const auto size = static_cast<std::int64_t>(bytes.size());
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", bytes);
    for (const std::int64_t segment : {997, 4096, 65536}) {
        for (const int number : {12, 99}) {
            catalogue_stream fp;
            fp.options = several_cores(static_cast<std::size_t>(segment));
            ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
            header_places ahead;
            skip_to_header_line(&fp, static_cast<std::int16_t>(number), &ahead);
            const catalogue_progress now = catalogue_progress_of(&fp);
            EXPECT_EQ(now.size, size);
            if (number == 99) {
                EXPECT_EQ(now.passed, size) << "segments of " << segment << ", no stop";
                continue;
            }
            EXPECT_LE(now.passed, stop) << "segments of " << segment << ": not past the stop";
            EXPECT_GT(now.passed, stop - 2 * segment)
                << "segments of " << segment << ": every segment before the stop";
        }
    }
}

// Readers that finish neighbouring segments at the same moment: one of them folds the later
// segment too, so a pass-over that stops nowhere has published the whole file when it returns
// (the reading after it, at the file's end, reads nothing that would publish it). Hundreds of
// small segments make such a moment likely; with flags that let both readers miss the other's,
// four runs of this test in six found a pass whose last segments were never published.
TEST(parallel_pass, APassOverThatStopsNowhereHasPublishedTheWholeFileEveryTime) {
    const std::string bytes = other_records(block + 100000);
    const auto size = static_cast<std::int64_t>(bytes.size());
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", bytes);
    for (int pass = 0; pass < 400; ++pass) {
        catalogue_stream fp;
        fp.options = several_cores(997);
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        header_places ahead;
        skip_to_header_line(&fp, 99, &ahead);
        ASSERT_EQ(catalogue_progress_of(&fp).passed, size) << "pass " << pass;
    }
}

// A catalogue of some blocks: record 7 in the second block, 12 nowhere.
std::string changing_catalogue() {
    return other_records(block + 5000) + record("Device #7", "seven HIT", "s\r\n" + rule) +
           other_records(3 * block, 1000);
}

// A read error: the reading ends where the file cannot be read, whether the one-core reading or
// a worker meets it first.
TEST(parallel_pass, AReadErrorEndsTheTextAsTheOneCoreReadingMeetsIt) {
    const std::string bytes = changing_catalogue();
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", bytes);
    for (const std::size_t bad : {std::size_t{1000}, block + 2000, 2 * block + 333}) {
        const std::string readable = bytes.substr(0, bad);
        const std::string where = "unreadable from " + std::to_string(bad);
        catalogue_options one_core;
        one_core.fault.from = static_cast<std::int64_t>(bad);
        expect_as_plain_reading(readable, 7, "HIT", where + ", one core", one_core);
        for (const std::size_t segment : {std::size_t{997}, std::size_t{65536}}) {
            catalogue_options forced = several_cores(segment);
            forced.fault = one_core.fault;
            expect_as_plain_reading(readable, 7, "HIT",
                                    where + ", segments of " + std::to_string(segment), forced);
        }
    }
}

// The change made once during the first pass-over of a test below.
bool changed = false;
std::string (*change_now)() = nullptr;  // makes the change and returns the text it leaves
std::string changed_text;
void change_once() {
    if (changed) return;
    changed = true;
    changed_text = change_now();
}

void append_to_catalogue(const std::string& more) {
    std::FILE* f = std::fopen("DEVICE.DOC", "ab");
    ASSERT_NE(f, nullptr);
    std::fwrite(more.data(), 1, more.size(), f);
    std::fclose(f);
}

const std::string grown_by = record("Device #12", "twelve HIT", "t\r\n" + rule);

// The file shrinks, grows or is replaced while the workers read it: the reading gives what the
// one-core reading gives for the file as it is when the reading gets there (the first
// pass-over starts before anything is read, so that is the changed file, or the file that was
// open when it is replaced).
TEST(parallel_pass, AFileChangedDuringThePassOverReadsAsTheOneCoreReadingReadsIt) {
    const struct {
        const char* what;
        std::string (*change)();
    } cases[] = {
        {"it shrinks",
         [] {
             std::filesystem::resize_file("DEVICE.DOC", block + 3000);
             return changing_catalogue().substr(0, block + 3000);
         }},
        {"it shrinks before the record looked for",
         [] {
             std::filesystem::resize_file("DEVICE.DOC", 2000);
             return changing_catalogue().substr(0, 2000);
         }},
        {"it grows",
         [] {
             append_to_catalogue(grown_by);
             return changing_catalogue() + grown_by;
         }},
#ifndef _WIN32
        {"it is replaced by another file of the name",
         [] {
             std::FILE* f = std::fopen("new.doc", "wb");
             if (f != nullptr) {
                 std::fwrite(grown_by.data(), 1, grown_by.size(), f);
                 std::fclose(f);
             }
             std::rename("new.doc", "DEVICE.DOC");
             return changing_catalogue();
         }},
#endif
    };
    for (const auto& c : cases) {
        for (const std::size_t segment : {std::size_t{4099}, block / 2 + 1}) {
            // query(source) on the catalogue changed during the pass-over, and on the text the
            // change left, which the reading is to show.
            const auto read_while_changed = [&](const std::string& what, const auto& query) {
                work_dir::scoped_dir dir;
                dir.write("DEVICE.DOC", changing_catalogue());
                changed = false;
                change_now = c.change;
                stream_source in("DEVICE.DOC", true, several_cores(segment, change_once));
                const auto got = query(in);
                ASSERT_TRUE(changed) << c.what;
                EXPECT_TRUE(got == query(changed_text))
                    << c.what << ", segments of " << segment << ", " << what;
            };
            for (const int number : {7, 12})
                read_while_changed("lookup of " + std::to_string(number), [&](auto&& source) {
                    return reference_catalogue::lookup(source, number);
                });
            read_while_changed(
                "search", [](auto&& source) { return reference_catalogue::search(source, "HIT"); });
        }
    }
}

// The workers start only for a large rest of a regular file, with more than one processor; on
// such a file the reading finds what the plain reading finds.
TEST(parallel_pass, WorkersStartOnlyWhereTheyPay) {
    work_dir::scoped_dir dir;
    const std::string small = changing_catalogue();
    dir.write("DEVICE.DOC", small);
    {
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        EXPECT_FALSE(parallel_pass_pays(&fp)) << "a catalogue of a megabyte";
    }
    std::string large = other_records(std::size_t{40} << 20);
    large += record("Device #12", "twelve HIT", "t\r\n" + rule);
    dir.write("DEVICE.DOC", large);
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
    EXPECT_EQ(parallel_pass_pays(&fp), sys::usable_processors() > 1) << "40 MB";
    catalogue_close(&fp);
    expect_as_plain_reading(large, 12, "HIT", "40 MB, as measured");
}

// A block closed up for its carriage returns inside lines is passed over on one core, and the
// workers take the rest of a large file from the first block without them; the reading is the
// plain reading's throughout.
TEST(parallel_pass, AClosedUpBlockIsLeftToOneCoreAndTheWorkersTakeTheRest) {
    std::string large;
    while (large.size() < 3 * block) large += "Device #13\rname\rprice\r";
    large += "\n" + other_records(std::size_t{40} << 20) +
             record("Device #12", "twelve HIT", "t\r\n" + rule);
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", large);
    {
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        char piece[record_format::scan_read_size];
        ASSERT_NE(catalogue_gets(piece, sizeof piece, &fp), nullptr);
        EXPECT_TRUE(parallel_pass_pays(&fp) == (sys::usable_processors() > 1));
        ASSERT_TRUE(catalogue_close_up(&fp));
        EXPECT_FALSE(parallel_pass_pays(&fp)) << "after a closed-up block";
    }
    static int passes = 0;
    catalogue_options counted;
    counted.pass.during_pass = [] { ++passes; };
    expect_as_plain_reading(large, 12, "HIT", "40 MB after lines ended by carriage returns",
                            counted);
    EXPECT_EQ(passes > 0, sys::usable_processors() > 1) << "the workers read the rest";
}

}  // namespace
