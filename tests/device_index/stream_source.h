// The real catalogue stream as a line source for the plain reading's checks, passing over text
// at the two places the readers allow when skipping is on, with the stream's options; and the
// options that force the pass-over on several cores, with small segments.
#pragma once

#include <cstddef>

#include <gtest/gtest.h>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/catalogue_skip.h"
#include "device_index/reader/record_format.h"
#include "tests/support/reference_catalogue.h"

class stream_source final : public reference_catalogue::line_source {
public:
    stream_source(const char* path, bool skipping, const catalogue_options& options = {})
        : skipping_(skipping) {
        fp_.options = options;
        EXPECT_TRUE(catalogue_open_path(&fp_, path));
    }
    bool gets(char* buffer, int n) override { return catalogue_gets(buffer, n, &fp_) != nullptr; }
    void before_header_scan(int device_number) override {
        if (skipping_) skip_to_header_line(&fp_, static_cast<int16_t>(device_number), &ahead_);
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
    header_places ahead_;
    bool skipping_;
};

// Options under which every pass-over of a stream runs on several cores in segments of `segment`
// bytes, whatever the file's size: three workers besides the calling thread.
inline catalogue_options several_cores(std::size_t segment, void (*during_pass)() = nullptr) {
    catalogue_options options;
    options.pass.workers = 3;
    options.pass.segment = segment;
    options.pass.at_every_pass = true;
    options.pass.during_pass = during_pass;
    return options;
}
