// The readers' passing-over of text against the plain reading: on generated and damaged
// catalogues the lookup's scan and the search find exactly the records the plain reading finds.
#include "catalogue_skip.h"

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue.h"
#include "catalogue_damage.h"
#include "catalogue_generator.h"
#include "record_format.h"
#include "reference_catalogue.h"
#include "work_dir.h"

namespace {

using reference_catalogue::line_source;

// The real stream, passing over text at the two places the readers allow when skipping is on.
class stream_source final : public line_source {
public:
    // A constructor cannot hold an ASSERT, so a failed open is recorded as a failure and the test
    // goes on.
    stream_source(const char* path, bool skipping) : skipping_(skipping) {
        EXPECT_TRUE(catalogue_open_path(&fp_, path));
    }
    bool gets(char* buffer, int n) override { return catalogue_gets(buffer, n, &fp_) != nullptr; }
    // With skipping off this does nothing, so the same class also serves as the plain reading of a
    // real file.
    void before_header_scan(int device_number) override {
        if (skipping_) skip_to_header_line(&fp_, static_cast<int16_t>(device_number));
    }
    // A fresh back-off each time: the pass-over is tried before every record, at every place
    // the search could try it.
    void between_records(const char* search) override {
        skip_backoff fresh;
        if (skipping_)
            skip_unmatched_records(&fp_, search, record_format::separator_pattern, &fresh);
    }

private:
    catalogue_stream fp_;
    bool skipping_;
};

// One line per match, so that a failed comparison prints readable lists. It covers only device and
// name, so the test below also compares the matches themselves.
std::string shown(const std::vector<reference_catalogue::match_shown>& matches) {
    std::string out;
    for (const auto& m : matches) out += m.device + " | " + m.name + "\n";
    return out;
}

// The expected results come from the bytes in memory, the others from the file through the real
// stream. Each query runs without skipping first: a failure there lies in the stream's own
// reading, while one with skipping alone points at the pass-over.
TEST(catalogue_skip, finds_what_the_plain_reading_finds) {
    work_dir::scoped_dir dir;
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        const catalogue_damage::catalogue_case c = catalogue_damage::make_case(seed);
        dir.write("DEVICE.DOC", c.bytes);
        for (const int number : c.numbers) {
            const auto expected = reference_catalogue::lookup(c.bytes, number);
            for (const bool skipping : {false, true}) {
                // Reading moves the stream, so each run opens its own and starts at the first
                // byte.
                stream_source in("DEVICE.DOC", skipping);
                EXPECT_TRUE(reference_catalogue::lookup(in, number) == expected)
                    << "seed " << seed << " number " << number << " skipping " << skipping;
            }
        }
        for (const std::string& text : c.searches) {
            const auto expected = reference_catalogue::search(c.bytes, text);
            for (const bool skipping : {false, true}) {
                stream_source in("DEVICE.DOC", skipping);
                const auto got = reference_catalogue::search(in, text);
                EXPECT_EQ(shown(got), shown(expected))
                    << "seed " << seed << " search " << text << " skipping " << skipping;
                EXPECT_TRUE(got == expected) << "seed " << seed << " search " << text;
            }
        }
    }
}

// Catalogues built to catch a wrong pass-over: each holds one trap before the record to find.
struct trap_case {
    const char* what;
    std::string bytes;
    const char* search;  // or nullptr for a lookup
    // Read only when search is nullptr; the search cases put 0 here.
    int number;
};

// Builds the header, the name and three filler lines, but no separator: rest must bring it. That
// lets a case cut the rule, move it or put something in front of it.
std::string record(const std::string& header, const std::string& name, const std::string& rest) {
    return header + "\r\n" + name + "\r\nprice\r\nfirst\r\nunshown\r\n" + rest;
}

// Must stay above plain_records, which is built from it when the program starts; constants in one
// file are initialised in the order they are written.
const std::string rule = "\xC4\xC4\xC4\r\n";
const std::string plain_records =
    record("Device #1", "one", "a\r\n" + rule) + record("Device #2", "two", "b\r\nc\r\n" + rule);

TEST(catalogue_skip, is_not_fooled_by_traps) {
    // The counts place the cuts. A read into 100 bytes takes 99 characters, so after 97 dashes
    // only two of the three rule bytes, or the HI of HIT, fit in the first piece. The NUL case
    // works because string functions stop at the zero byte and never see the rule behind it. In
    // "xyDevice #7" the ninth character is the space, where "Device #7" has its 7.
    const trap_case cases[] = {
        {"a rule cut by a piece end does not end the record",
         plain_records +
             record("Device #3", "three", std::string(97, '-') + rule + "the HIT\r\n" + rule),
         "HIT", 0},
        {"a rule after a NUL byte does not end the record",
         plain_records + record("Device #3", "three", "x\r\n" + std::string(1, '\0') + rule) +
             "Device #8\r\nthe HIT\r\n" + rule,
         "HIT", 0},
        {"a rule read as a name does not end the record",
         plain_records + record("Device #3", rule.substr(0, 3), "the HIT\r\n" + rule), "HIT", 0},
        {"a rule that is also a header starts a record",
         plain_records + "\xC4\xC4\xC4 Device #9\r\nthe HIT\r\np\r\nf\r\nu\r\n" + rule, "HIT", 0},
        {"a header cut by a piece end is no header",
         plain_records + std::string(80, '.') + "Device #7\r\n" +
             record("Device #7", "seven", rule),
         nullptr, 7},
        {"a header's number is read from its ninth character",
         plain_records + "xyDevice #7\r\n" + record("Device #7", "seven", rule), nullptr, 7},
        {"a header joined by a carriage return", plain_records + "Dev\rice #7\r\nseven\r\n",
         nullptr, 7},
        {"a hit joined by a carriage return",
         plain_records + record("Device #3", "the H\rIT", rule), "HIT", 0},
        {"a hit cut by a piece end is no hit",
         plain_records + record("Device #3", "x", std::string(97, '-') + "HIT\r\n" + rule) +
             record("Device #4", "HIT", rule),
         "HIT", 0},
    };
    work_dir::scoped_dir dir;
    for (const trap_case& c : cases) {
        dir.write("DEVICE.DOC", c.bytes);
        stream_source in("DEVICE.DOC", true);
        if (c.search == nullptr) {
            const auto got = reference_catalogue::lookup(in, c.number);
            EXPECT_TRUE(got == reference_catalogue::lookup(c.bytes, c.number)) << c.what;
        } else {
            const auto expected = reference_catalogue::search(c.bytes, c.search);
            EXPECT_EQ(shown(reference_catalogue::search(in, c.search)), shown(expected)) << c.what;
            // Two empty lists would agree as well, so a search case must have something to find or
            // it would prove nothing.
            EXPECT_FALSE(expected.empty()) << c.what;
        }
    }
}

// The first record holds the search text, twenty after it do not, the last does again.
std::string backoff_catalogue() {
    std::string bytes = record("Device #1", "HIT", "a\r\n" + rule);
    // Records 2 to 21 are the twenty without the text; their numbers let a test tell from the next
    // line read how far the stream has moved.
    for (int i = 2; i <= 21; ++i)
        bytes += record("Device #" + std::to_string(i), "none", "a\r\n" + rule);
    return bytes + record("Device #22", "HIT", "a\r\n" + rule);
}

// Reads lines up to and including the first separator: the first record, as the search reads it.
void read_first_record(catalogue_stream* fp) {
    // Leaves the stream at the line after the separator, or at the end of the file if there is
    // none.
    char buffer[100];
    while (catalogue_gets(buffer, sizeof buffer, fp) != nullptr)
        if (std::strstr(buffer, record_format::separator_pattern) != nullptr) return;
}

// Lines come back with a bare line feed although the file holds CR LF, hence the "\n" in the
// expected values. "<end>" stands for a failed read, so running out shows as a mismatch.
std::string next_line(catalogue_stream* fp) {
    char buffer[100];
    return catalogue_gets(buffer, sizeof buffer, fp) != nullptr ? buffer : "<end>";
}

// One skip_backoff goes through all three calls, because it carries the wait from one to the next.
// The first try fails, the second call is the wait, and the third may move again.
TEST(catalogue_skip, a_try_that_moves_nothing_waits_a_record_before_the_next) {
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", backoff_catalogue());
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
    // After the header is read the stream stands on the name line "HIT", so the first try meets
    // the text at once.
    ASSERT_EQ(next_line(&fp), "Device #1\n");
    skip_backoff backoff;
    skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
    read_first_record(&fp);  // the try found the text in the first record and moved nothing
    // The position itself is compared, since a line read to check it would move the stream.
    const char* after_first = catalogue_peek(&fp).from;
    // Twenty records without the text lie ahead, so a try made here would move; an unchanged
    // position shows that none was made.
    skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
    EXPECT_EQ(catalogue_peek(&fp).from, after_first) << "the record after a failed try is read";
    skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
    EXPECT_EQ(next_line(&fp), "Device #22\n") << "the next try passes over the twenty";
}

TEST(catalogue_skip, a_query_with_another_separator_pattern_is_left_to_the_reading) {
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", backoff_catalogue());
    // Shorter and longer runs of the rule byte are tried as well as another character, so a
    // pattern that merely resembles the separator must also leave the stream alone.
    for (const char* line : {"---", "\xC4\xC4", "\xC4\xC4\xC4\xC4", "\xC4\xC4\xC4"}) {
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        // Gets past the HIT in the first record; from here the next one is in record 22, so a
        // pass-over lands on "Device #22" and no pass-over leaves "Device #2".
        read_first_record(&fp);
        // A new back-off for each pattern keeps a wait left by one from hiding what the next does.
        skip_backoff fresh;
        skip_unmatched_records(&fp, "HIT", line, &fresh);
        const bool known = std::strcmp(line, record_format::separator_pattern) == 0;
        EXPECT_EQ(next_line(&fp), known ? "Device #22\n" : "Device #2\n") << line;
    }
}

}  // namespace
