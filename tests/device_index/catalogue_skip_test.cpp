// The readers' passing-over of text against the plain reading: on generated and damaged
// catalogues the lookup's scan and the search find exactly the records the plain reading finds.
#include "device_index/reader/catalogue_skip.h"

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/catalogue.h"
#include "device_index/reader/record_format.h"
#include "tests/device_index/stream_source.h"
#include "tests/support/catalogue_damage.h"
#include "tests/support/reference_catalogue.h"
#include "tests/support/work_dir.h"
#include "tools/catalogue_generator/catalogue_generator.h"

namespace {

std::string shown(const std::vector<reference_catalogue::match_shown>& matches) {
    std::string out;
    for (const auto& m : matches) out += m.device + " | " + m.name + "\n";
    return out;
}

// The segment size of the pass-over on several cores for a seed's catalogue: from a few dozen
// bytes (every line across some edge) to some thousands, so that each kind of line stands across
// a segment's edge at every place in it somewhere.
std::size_t segment_for(std::uint64_t seed) { return 23 + seed * 131 % 6000; }

// The lookups and searches of a seed's catalogue through the stream give what the plain reading
// gives: without skipping and skipping on one core, or (several) skipping on several cores in
// small segments, for one query in three by turns, as each pass-over starts its workers anew.
void expect_queries_as_plain_reading(std::uint64_t seed, bool several) {
    const catalogue_damage::catalogue_case c = catalogue_damage::make_case(seed);
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", c.bytes);
    const catalogue_options options =
        several ? several_cores(segment_for(seed)) : catalogue_options{};
    const std::vector<bool> skippings =
        several ? std::vector<bool>{true} : std::vector{false, true};
    std::size_t query = seed;
    for (const int number : c.numbers) {
        if (several && ++query % 3 != 0) continue;
        const auto expected = reference_catalogue::lookup(c.bytes, number);
        for (const bool skipping : skippings) {
            stream_source in("DEVICE.DOC", skipping, options);
            EXPECT_TRUE(reference_catalogue::lookup(in, number) == expected)
                << "seed " << seed << " number " << number << " skipping " << skipping
                << (several ? ", several cores" : "");
        }
    }
    for (const std::string& text : c.searches) {
        if (several && ++query % 3 != 0) continue;
        const auto expected = reference_catalogue::search(c.bytes, text);
        for (const bool skipping : skippings) {
            stream_source in("DEVICE.DOC", skipping, options);
            const auto got = reference_catalogue::search(in, text);
            EXPECT_EQ(shown(got), shown(expected))
                << "seed " << seed << " search " << text << " skipping " << skipping
                << (several ? ", several cores" : "");
            EXPECT_TRUE(got == expected) << "seed " << seed << " search " << text;
        }
    }
}

TEST(catalogue_skip, FindsWhatThePlainReadingFinds) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) expect_queries_as_plain_reading(seed, false);
}

// Every seventh seed: each shape of catalogue, large and small, with each count of damages.
TEST(catalogue_skip, FindsWhatThePlainReadingFindsOnSeveralCores) {
    for (std::uint64_t seed = 1; seed <= 300; seed += 7)
        expect_queries_as_plain_reading(seed, true);
}

// Catalogues built to catch a wrong pass-over: each holds one trap before the record to find.
struct trap_case {
    const char* what;
    std::string bytes;
    const char* search;  // or nullptr for a lookup
    int number;
};

std::string record(const std::string& header, const std::string& name, const std::string& rest) {
    return header + "\r\n" + name + "\r\nprice\r\nfirst\r\nunshown\r\n" + rest;
}

const std::string rule = "\xC4\xC4\xC4\r\n";
const std::string plain_records =
    record("Device #1", "one", "a\r\n" + rule) + record("Device #2", "two", "b\r\nc\r\n" + rule);

TEST(catalogue_skip, IsNotFooledByTraps) {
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
        {"a rule read as the unshown line, after a name of 98 bytes and its CR LF",
         plain_records + "Device #3\r\n" + std::string(98, 'n') + "\r\np\r\nf\r\n" + rule +
             "the HIT\r\n" + rule,
         "HIT", 0},
        {"a rule read as the unshown line, after a name of 98 bytes and its LF",
         plain_records + "Device #3\n" + std::string(98, 'n') + "\np\nf\n" + rule + "the HIT\r\n" +
             rule,
         "HIT", 0},
        {"a rule read as the unshown line, after a name and price in one line of 197 bytes",
         plain_records + "Device #3\r\n" + std::string(197, 'n') + "\r\nf\r\n" + rule +
             "the HIT\r\n" + rule,
         "HIT", 0},
        {"a rule across a piece end of a long separator line",
         plain_records + record("Device #3", "three",
                                std::string(97, '-') + "\xC4\xC4\xC4\xC4\r\nthe HIT\r\n" + rule),
         "HIT", 0},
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
            EXPECT_FALSE(expected.empty()) << c.what;
        }
    }
}

// The first record holds the search text, twenty after it do not, the last does again.
std::string backoff_catalogue() {
    std::string bytes = record("Device #1", "HIT", "a\r\n" + rule);
    for (int i = 2; i <= 21; ++i)
        bytes += record("Device #" + std::to_string(i), "none", "a\r\n" + rule);
    return bytes + record("Device #22", "HIT", "a\r\n" + rule);
}

// Reads lines up to and including the first separator: the first record, as the search reads it.
void read_first_record(catalogue_stream* fp) {
    char buffer[100];
    while (catalogue_gets(buffer, sizeof buffer, fp) != nullptr)
        if (std::strstr(buffer, record_format::separator_pattern) != nullptr) return;
}

std::string next_line(catalogue_stream* fp) {
    char buffer[100];
    return catalogue_gets(buffer, sizeof buffer, fp) != nullptr ? buffer : "<end>";
}

// Records whose lines run to several pieces each, none with the search text, then one with it:
// one pass-over goes past them all but the last in the block.
TEST(catalogue_skip, RecordsOfLongLinesArePassedOver) {
    for (const char* end : {"\r\n", "\n"}) {
        const std::string long_line(150, 'w');
        std::string bytes;
        for (int i = 1; i <= 200; ++i)
            bytes += "Device #" + std::to_string(i) + end + long_line + end + "p" + end +
                     long_line + end + long_line + end + long_line + end + long_line + end +
                     std::string(120, '\xC4') + end;
        bytes += std::string("Device #999") + end + "the HIT" + end + "p" + end + "f" + end;
        work_dir::scoped_dir dir;
        dir.write("DEVICE.DOC", bytes);
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        char buffer[record_format::line_read_size];
        ASSERT_NE(catalogue_gets(buffer, sizeof buffer, &fp), nullptr);  // "Device #1"
        read_first_record(&fp);
        skip_backoff backoff;
        skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
        EXPECT_STREQ(catalogue_gets(buffer, sizeof buffer, &fp), "Device #999\n");
    }
}

TEST(catalogue_skip, ATryThatMovesNothingWaitsARecordBeforeTheNext) {
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", backoff_catalogue());
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
    ASSERT_EQ(next_line(&fp), "Device #1\n");
    skip_backoff backoff;
    skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
    read_first_record(&fp);  // the try found the text in the first record and moved nothing
    const char* after_first = catalogue_peek(&fp).from;
    skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
    EXPECT_EQ(catalogue_peek(&fp).from, after_first) << "the record after a failed try is read";
    skip_unmatched_records(&fp, "HIT", record_format::separator_pattern, &backoff);
    EXPECT_EQ(next_line(&fp), "Device #22\n") << "the next try passes over the twenty";
}

TEST(catalogue_skip, AQueryWithAnotherSeparatorPatternIsLeftToTheReading) {
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", backoff_catalogue());
    for (const char* line : {"---", "\xC4\xC4", "\xC4\xC4\xC4\xC4", "\xC4\xC4\xC4"}) {
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        read_first_record(&fp);
        skip_backoff fresh;
        skip_unmatched_records(&fp, "HIT", line, &fresh);
        const bool known = std::strcmp(line, record_format::separator_pattern) == 0;
        EXPECT_EQ(next_line(&fp), known ? "Device #22\n" : "Device #2\n") << line;
    }
}

// Plain headers of other numbers, to be passed over where they stand, until the text is about
// `size` bytes long.
std::string plain_headers_up_to(std::size_t size) {
    std::string bytes;
    for (int i = 0; bytes.size() + 200 < size; ++i)
        bytes += record("Device #" + std::to_string(100 + i % 9000), "other", "a\r\n" + rule);
    return bytes;
}

// The lookups of numbers through the passing-over stream give what the plain reading gives, with
// the scans at every width of lanes; the catalogue is DEVICE.DOC of the current directory.
void expect_lookups_as_plain_reading(const std::string& bytes, const std::vector<int>& numbers,
                                     const std::string& what) {
    for (const int number : numbers) {
        const auto expected = reference_catalogue::lookup(bytes, number);
        for (const scan_lanes lanes : scan_lanes_here()) {
            const scan_lanes_guard use(lanes);
            stream_source in("DEVICE.DOC", true);
            EXPECT_TRUE(reference_catalogue::lookup(in, number) == expected)
                << what << ", number " << number << ", " << scan_lanes_name(lanes) << " lanes";
        }
    }
}

// The lookup of number as above, and the plain reading finds the record or not as the case says
// (so the case tests what it claims).
void expect_lookup_as_plain_reading(const std::string& bytes, int number, bool found,
                                    const std::string& what) {
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", bytes);
    EXPECT_EQ(reference_catalogue::lookup(bytes, number).found, found) << what;
    expect_lookups_as_plain_reading(bytes, {number}, what);
}

// A header line in each form the scan may meet, after headers it passes over in place: each is
// read as the plain reading reads it, whether its number is read in place or by the reading.
TEST(catalogue_skip, AHeaderInAnyFormIsReadAsThePlainReadingReadsIt) {
    struct header_form {
        const char* what;
        std::string line;  // stands where a header would, followed by a record's lines
        int number;
        bool found;
    };
    const header_form forms[] = {
        {"a blank before the digits", "Device # 12", 12, true},
        {"a tab before the digits", "Device #\t12", 12, true},
        {"a plus sign", "Device #+12", 12, true},
        {"a minus sign", "Device #-12", 12, false},
        {"leading zeros", "Device #0012", 12, true},
        {"many leading zeros", "Device #000000000012", 12, true},
        {"five digits that wrap 16 bits", "Device #65548", 12, true},
        {"six digits that wrap 16 bits", "Device #131084", 12, true},
        {"the largest plain number", "Device #32767", 32767, true},
        {"five digits of the number looked for", "Device #12345", 12345, true},
        {"four digits of another number", "Device #1234", 234, false},
        {"no digits", "Device #x12", 12, false},
        {"a carriage return inside the digits", "Device #1\r2", 12, true},
        {"a carriage return after the mark", "Device #\r12", 12, true},
        {"two carriage returns at the line end", "Device #12\r", 12, true},
        {"a carriage return inside the mark", "Devi\rce #12", 12, true},
        {"a 0x1A right after the digits", "Device #12\x1A", 12, true},
        {"a 0x1A right after the mark",
         "Device #\x1A"
         "12",
         12, false},
        {"a 0x1A inside the mark",
         "Dev\x1A"
         "ice #12",
         12, false},
        {"a 0x1A after the digits of another number", "Device #13\x1A", 12, false},
        {"the number before the mark", "........12Device #", 12, true},
        {"the number before the mark, another after it", "........12Device #13", 12, true},
        {"a second mark in the line", "Device #13 Device #12", 12, false},
        {"a second mark in the line's second scan piece",
         "Device #13" + std::string(74, 'x') + "Device #12", 12, true},
        {"a second mark across the first scan piece's end",
         "Device #13" + std::string(70, 'x') + "Device #12", 12, false},
        {"a NUL after the digits", std::string("Device #12\0x", 12), 12, true},
        {"a NUL before the mark", std::string("x\0Device #12", 12), 12, false},
        {"a blank and a minus sign that wrap to the number", "Device # -65524", 12, true},
        {"a tab and a plus sign", "Device #\t+12", 12, true},
        {"a vertical tab and a form feed", "Device #\v\f12", 12, true},
        {"two signs", "Device #+-12", 12, false},
        {"a sign and then a blank", "Device #- 12", 12, false},
        {"blanks, then the line's end", "Device #   \r\n12", 12, false},
        {"a remark after a wrapped number", "Device #65548 rev B", 12, true},
        {"another number above 32767", "Device #40000", 12, false},
        {"the number plus 32768", "Device #32780", 12, false},
        {"22 digits that wrap to the number", "Device #6553600000000000000012", 12, true},
        {"digits up to the scan piece's end", "Device #" + std::string(75, '0') + "12", 1, true},
        {"blanks up to the scan piece's end", "Device #" + std::string(76, ' ') + "12", 12, false},
        {"a signed mark at the second scan piece's start", std::string(84, '.') + "Device #-65524",
         12, true},
        {"a mark across the first scan piece's end", std::string(80, '.') + "Device #12", 12,
         false},
        {"the number read from the ninth character of the second piece",
         std::string(84, '.') + "........12Device #", 12, true},
    };
    const std::string before = plain_headers_up_to(3000);
    for (const header_form& f : forms) {
        const std::string bytes =
            before + f.line + "\r\nthe name\r\nprice\r\nfirst\r\nunshown\r\nmore\r\n" + rule +
            record("Device #" + std::to_string(f.number + 1), "after", "b\r\n" + rule);
        expect_lookup_as_plain_reading(bytes, f.number, f.found, f.what);
    }
}

// A header, or a stop, standing across the edge of a block at every offset: the scan of a block
// ends before the last line it does not hold whole, and the reading takes it on.
TEST(catalogue_skip, AHeaderAcrossABlockEdgeIsReadAsThePlainReadingReadsIt) {
    const std::string before = plain_headers_up_to(catalogue_stream::block_size - 100);
    const std::string target = record("Device #12", "twelve", "t\r\n" + rule);
    struct at_the_edge {
        const char* what;
        std::string line;
        bool found;  // whether the lookup of 12 finds the record after the line
    };
    const at_the_edge lines[] = {
        {"a header of another number", "Device #13\r\n", true},
        {"the header looked for", "Device #12\r\n", true},
        {"a stray carriage return", "Device #13\r\r\n", true},
        {"a 0x1A", "Device #13\x1A\r\n", false},
    };
    for (const at_the_edge& l : lines) {
        for (std::size_t back = 0; back <= 16; ++back) {
            // The line starts `back` bytes before the edge, behind a filler line that puts it
            // there.
            const std::size_t start = catalogue_stream::block_size - back;
            std::string bytes = before + std::string(start - before.size() - 2, '.') + "\r\n";
            bytes += l.line + "name\r\nprice\r\nfirst\r\nunshown\r\n" + rule + target;
            expect_lookup_as_plain_reading(
                bytes, 12, l.found,
                std::string(l.what) + ", " + std::to_string(back) + " bytes before the edge");
        }
    }
}

// A header of another number in each form, then the header looked for: one pass-over goes past
// the first, read where it stands, so the next read is the second.
TEST(catalogue_skip, AHeaderOfAnotherNumberInAnyFormIsPassedOverInPlace) {
    const std::string forms[] = {
        "Device #13",
        "Device # 13",
        "Device #\t\t13",
        "Device #+13",
        "Device # -13",
        "Device #-65523",
        "Device #65549",
        "Device #131085",
        "Device #6553600000000000000013",
        "Device #0000000000013",
        "Device #40000",
        "Device #65535",
        "Device #13 (discontinued)",
        "Device #13/2",
        "Device #13a",
        "Device #",
        "Device #x12",
        "Device #" + std::string(76, ' ') + "12",
        "Device #" + std::string(75, '0') + "12",
        "xyDevice #12",
        "........13Device #",
        std::string(80, '.') + "Device #12",
        std::string(84, '.') + "Device #-65523x",
        "Device #13" + std::string(74, 'x') + "Device # 14",
    };
    work_dir::scoped_dir dir;
    for (const std::string& form : forms) {
        for (const char* end : {"\r\n", "\n"}) {
            dir.write("DEVICE.DOC", std::string("catalogue") + end + form + end + "name" + end +
                                        "Device #12" + end + "twelve" + end);
            catalogue_stream fp;
            ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
            char buffer[record_format::scan_read_size];
            ASSERT_NE(catalogue_gets(buffer, sizeof buffer, &fp), nullptr);
            header_places ahead;
            skip_to_header_line(&fp, 12, &ahead);
            ASSERT_NE(catalogue_gets(buffer, sizeof buffer, &fp), nullptr);
            EXPECT_STREQ(buffer, "Device #12\n") << form;
        }
    }
}

// A header line of random form: filler before the mark (so that it stands at any offset, across
// a scan piece's end too), blanks, a sign, any count of digits, a remark.
std::string random_header(std::mt19937& rng) {
    static const char* const blanks[] = {"", "", " ", "  ", "\t", "\v", " \f"};
    static const char* const signs[] = {"", "", "+", "-"};
    static const char* const remarks[] = {"", "", " (discontinued)", "/2", "a", " 7"};
    std::string line;
    if (rng() % 4 == 0) line += std::string(rng() % 180, rng() % 2 ? '.' : '7');
    line += "Device #";
    line += blanks[rng() % std::size(blanks)];
    const std::string sign = signs[rng() % std::size(signs)];
    line += sign;
    // Mostly a small value, written plain or with 65,536 times a number added, or after a minus
    // sign as 65,536 times a number less the value.
    const unsigned long long value = 1 + rng() % 40;
    const unsigned long long wrap = 65536ull * (1 + (rng() % 2 ? rng() % 100 : rng()));
    std::string number = std::to_string(rng() % 3 == 0 ? value + wrap : value);
    if (sign == "-" && rng() % 2 == 0) number = std::to_string(wrap - value);
    if (rng() % 5 == 0) number = std::string(rng() % 90, '0') + number;
    if (rng() % 8 == 0) number = std::to_string(rng()) + std::to_string(rng());
    return line + number + remarks[rng() % std::size(remarks)];
}

TEST(catalogue_skip, HeadersOfRandomFormsAreReadAsThePlainReadingReadsThem) {
    std::mt19937 rng(11);
    work_dir::scoped_dir dir;
    for (int round = 0; round < 30; ++round) {
        std::string bytes;
        const std::string end = round % 2 ? "\r\n" : "\n";
        while (bytes.size() < 20000)
            bytes += random_header(rng) + end + "name" + end + "price" + end + "first" + end +
                     "unshown" + end + "\xC4\xC4\xC4" + end;
        dir.write("DEVICE.DOC", bytes);
        expect_lookups_as_plain_reading(bytes, {1, 7, 12, 25, 39, 40, 41, 999},
                                        "round " + std::to_string(round));
    }
}

// The search for search through the passing-over stream gives what the plain reading gives; the
// catalogue is DEVICE.DOC of the current directory.
void expect_search_as_plain_reading(const std::string& bytes, const char* search,
                                    const std::string& what) {
    stream_source in("DEVICE.DOC", true);
    EXPECT_TRUE(reference_catalogue::search(in, search) ==
                reference_catalogue::search(bytes, search))
        << what << ", search for " << search;
}

// Records of other numbers with lines ended by `end`, without the text HIT, then filler up to
// a multiple of the scan's pieces (84 bytes as read) and `lead` bytes more, so that what follows
// starts `lead` bytes into a piece of the reading.
std::string records_then_lead(const std::string& end, std::size_t lead) {
    std::string bytes;
    for (int i = 0; i < 30; ++i)
        bytes += "Device #" + std::to_string(100 + i) + end + "other" + end + "price" + end +
                 "first" + end + "unshown" + end + "\xC4\xC4\xC4" + end;
    const std::size_t piece = record_format::scan_read_size - 1;
    const bool one_line = end == "\r";  // the whole text before is one line, CRs dropped
    std::size_t read = 0;
    for (const char c : bytes) read += c != '\r';
    const std::size_t pad = one_line ? (piece - read % piece) % piece : 0;
    return bytes + std::string(pad + lead, 'x');
}

// Lines ended by carriage returns alone, and carriage returns inside lines, are passed over where
// they stand (the block's text closed up as the reading sees it), and read as the plain reading
// reads them: the header looked for and the search text split by a carriage return at every
// place, at every offset into a piece around its edges, in lines ended by CR LF and by CR alone.
TEST(catalogue_skip, TextSplitByCarriageReturnsIsReadAsThePlainReadingReadsIt) {
    const std::string header = "Device #12";
    const std::string name = "the HIT";
    work_dir::scoped_dir dir;
    for (const std::string end : {"\r\n", "\r"}) {
        for (const std::size_t lead : {0, 1, 76, 77, 83, 84, 85, 160}) {
            for (std::size_t at = 0; at <= header.size(); ++at) {
                std::string split = header;
                split.insert(at, "\r");
                std::string hit = name;
                hit.insert(4 + at % 4, "\r");
                const std::string bytes = records_then_lead(end, lead) + split + end + hit + end +
                                          "price" + end + "first" + end + "unshown" + end +
                                          "\xC4\xC4\xC4" + end;
                dir.write("DEVICE.DOC", bytes);
                const std::string what =
                    "lines ended by " + std::string(end.size() == 2 ? "CR LF" : "CR") + ", " +
                    std::to_string(lead) + " bytes into a piece, a CR at " + std::to_string(at);
                // The mark at a piece's start is the header looked for, anywhere else none.
                EXPECT_EQ(reference_catalogue::lookup(bytes, 12).found, lead % 84 == 0) << what;
                expect_lookups_as_plain_reading(bytes, {12, 13, 100, 129}, what);
                expect_search_as_plain_reading(bytes, "HIT", what);
            }
        }
    }
}

// Carriage returns at a block's edge (in its last byte, its first, or splitting the mark across
// it) and before a 0x1A, in lines ended by CR alone.
TEST(catalogue_skip, CarriageReturnsAtABlockEdgeAndBeforeA0x1AAreReadAsThePlainReadingReadsThem) {
    const std::size_t block = catalogue_stream::block_size;
    std::string lines;
    while (lines.size() < block - 200) lines += "Device #13\rname\rprice\r";
    const std::string target = "Device #12\rthe HIT\rprice\rfirst\runshown\r\xC4\xC4\xC4\r";
    work_dir::scoped_dir dir;
    for (std::size_t back = 0; back <= 12; ++back) {
        // The target starts `back` bytes before the block's edge: a CR ends the block at 1.
        std::string bytes = lines + std::string(block - back - lines.size(), 'x') + target;
        dir.write("DEVICE.DOC", bytes);
        const std::string what = std::to_string(back) + " bytes before a block's edge";
        expect_lookups_as_plain_reading(bytes, {12, 13}, what);
        expect_search_as_plain_reading(bytes, "HIT", what);
    }
    for (const std::string tail : {"\r\x1A", "\r\r\x1A\r", "\x1A\r"}) {
        const std::string bytes = lines + tail + target;
        dir.write("DEVICE.DOC", bytes);
        EXPECT_FALSE(reference_catalogue::lookup(bytes, 12).found) << "the text ends at the 0x1A";
        expect_lookups_as_plain_reading(bytes, {12, 13}, "a 0x1A");
        expect_search_as_plain_reading(bytes, "HIT", "a 0x1A");
    }
}

// A block of lines ended by CR alone is passed over in one pass-over, not left to the reading:
// the lookup goes to the block's last piece, the search (no header mark) through every block.
TEST(catalogue_skip, LinesEndedByCarriageReturnsArePassedOverWhereTheyStand) {
    const std::size_t block = catalogue_stream::block_size;
    for (const std::string line : {"name\rprice\rfirst\r", "the stray\r CR\r\n"}) {
        std::string bytes;
        while (bytes.size() < 3 * block) bytes += line;
        const auto size = static_cast<std::int64_t>(bytes.size());
        work_dir::scoped_dir dir;
        dir.write("DEVICE.DOC", bytes + "\n" + record("Device #12", "HIT", "t\r\n" + rule));
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "DEVICE.DOC"));
        char piece[record_format::scan_read_size];
        ASSERT_NE(catalogue_gets(piece, sizeof piece, &fp), nullptr);  // the first block read
        header_places ahead;
        skip_to_header_line(&fp, 12, &ahead);
        EXPECT_GT(catalogue_position(&fp), static_cast<std::int64_t>(block) - 85) << line;
        catalogue_stream search;
        ASSERT_TRUE(catalogue_open_path(&search, "DEVICE.DOC"));
        skip_backoff backoff;
        skip_unmatched_records(&search, "HIT", record_format::separator_pattern, &backoff);
        EXPECT_GT(catalogue_position(&search), size - record_format::line_read_size) << line;
    }
}
}  // namespace
