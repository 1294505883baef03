// The real catalogue stream as a line source for the plain reading's checks, passing over text
// at the two places the readers allow when skipping is on, with the stream's options; and the
// options that force the pass-over on several cores, with small segments.
#pragma once

#include <cstddef>

#include <gtest/gtest.h>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/catalogue_skip.h"
#include "device_index/reader/record_format.h"
#include "tests/support/fast_reading.h"
#include "tests/support/reference_catalogue.h"

// The stream of stream_lines, the pass-over tried before every record; the file must open.
class stream_source final : public reference_catalogue::line_source {
public:
    stream_source(const char* path, bool skipping, const catalogue_options& options = {})
        : lines_(path, skipping, options) {
        EXPECT_TRUE(lines_.opened());
    }
    bool gets(char* buffer, int n) override { return lines_.gets(buffer, n); }
    void before_header_scan(int device_number) override {
        lines_.before_header_scan(device_number);
    }
    void between_records(const char* search) override { lines_.between_records(search); }

private:
    stream_lines lines_;
};

// Options under which every pass-over of a stream runs on several cores in segments of `segment`
// bytes, whatever the file's size: three workers besides the calling thread.
inline catalogue_options several_cores(std::size_t segment, void (*during_pass)() = nullptr) {
    return options_of({std::nullopt, 3, segment, during_pass});
}
