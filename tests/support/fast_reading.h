// The fast reading as the tests drive it: the real catalogue stream as a line source for the plain
// reading, passing over text where the readers may; the one place where a test forces the scans'
// lane width and the pass-over's workers and segments; and the check that a query read so shows
// what the plain reading shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/catalogue.h"
#include "device_index/reader/catalogue_skip.h"
#include "tests/support/catalogue_layout.h"
#include "tests/support/reference_catalogue.h"

// The catalogue stream of the file at path with the options given, passing over text before each
// scan for a header and between records when skipping is on. The search's back-off starts afresh
// before every record, so the pass-over is tried at every place the search could try it, unless
// backoff_carried, when it is carried from record to record as the search carries it.
class stream_lines final : public reference_catalogue::line_source {
public:
    stream_lines(const char* path, bool skipping, const catalogue_options& options = {},
                 bool backoff_carried = false);
    bool opened() const { return opened_; }
    // The pieces read so far: what the pass-overs left to the reading.
    std::size_t pieces() const { return pieces_; }
    bool gets(char* buffer, int n) override;
    void before_header_scan(int device_number) override;
    void between_records(const char* search) override;

private:
    catalogue_stream fp_;
    header_places ahead_;
    skip_backoff backoff_;
    bool skipping_;
    bool backoff_carried_;
    bool opened_;
    std::size_t pieces_ = 0;
};

// How the fast reading is forced. With workers above 0 every pass-over runs on several cores,
// whatever the file's size: that many workers besides the calling thread, in segments of `segment`
// bytes (0: as measured).
struct reading_forcing {
    std::optional<scan_lanes> lanes;  // the lanes the scans run on (none: left as they are)
    unsigned workers = 0;
    std::size_t segment = 0;
    void (*during_pass)() = nullptr;  // called once in each pass-over on several cores
};

// The stream's options for the forcing's pass-over.
catalogue_options options_of(const reading_forcing& forcing);

// While it lives, the scans use the forcing's lanes; afterwards they are as the program has them.
// A stream opened with its options() passes over text as forced.
class forced_reading {
public:
    explicit forced_reading(const reading_forcing& forcing);
    forced_reading(const forced_reading&) = delete;
    forced_reading& operator=(const forced_reading&) = delete;
    const catalogue_options& options() const { return options_; }

private:
    catalogue_options options_;
    std::optional<scan_lanes_guard> lanes_;
};

// The lanes the scans run on on this processor, widest first, the emulated 64 among them.
std::vector<scan_lanes> lane_widths();

// The lanes' name, as messages give it.
std::string describe(scan_lanes lanes);

// The forcing written out.
std::string describe(const reading_forcing& forcing);

// What the plain reading of bytes shows for the query, written out whole.
std::string plain_answer(const std::string& bytes, const catalogue_layout::query& q);

// What the reading of the file at path, skipping and forced so, shows for the query, written out
// as plain_answer writes it; *pieces, where given, is how many pieces the reading read.
std::string fast_answer(const char* path, const catalogue_layout::query& q,
                        const reading_forcing& forcing, bool backoff_carried = false,
                        std::size_t* pieces = nullptr);

// Where two answers first differ, the line of each, or empty when they are the same.
std::string first_difference(const std::string& expected, const std::string& got);
