// The reader of one segment of the pass-over on several cores (parallel_pass.h): the lines that
// start in it looked through with the query's look, for the pass-over to fold in file order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/pass_look.h"

// What the reader of one segment found in the lines that start in it.
struct segment_look {
    bool stopped = false;          // the pass-over stops at `stop`, the start of a piece
    bool raw = false;              // or somewhere in the piece holding `stop`
    std::int64_t stop = 0;         //
    std::int64_t next = -1;        // the first piece start at or after the segment's end, if read
    std::int64_t last_line = -1;   // the last line start before the segment's end
    std::int64_t clean_to = -1;    // with no line start in it, where it was looked through to
    bool mark_raw = false;         // the search: the first header mark, before the stop (-1:
    std::int64_t mark = -1;        // none), at the start of its piece or somewhere in it
    std::int64_t record_end = -1;  // the search: the last sure record end before the stop
};

// The segments and the readers' shared progress.
template <class Query>
struct pass_plan {
    const catalogue_stream* fp;
    const Query* query;
    std::int64_t start;              // the pass-over's start: a piece start, between records
    catalogue_unread held;           // the stream's unread text from start, read already
    std::vector<std::int64_t> ends;  // segment i is [i ? ends[i - 1] : start, ends[i])
    std::vector<segment_look> looks;
    std::atomic<std::size_t> next_segment{0};
    std::atomic<std::size_t> first_stopped{0};  // the lowest segment known to hold a stop
    std::vector<std::atomic<bool>> finished;    // segment i's look is in looks[i]
    std::atomic<std::size_t> folded{0};         // the segments published as passed over
};

// A reader's block (a stream block's size, on a cache line) and the text it looks at: `length`
// bytes of the file from `base`, in the block or, for the first segment at first, the stream's.
struct reader_block {
    char* text;
    const char* view = text;
    std::int64_t base = 0;
    std::size_t length = 0;
};

// Looks through the lines that start in segment i of plan in block b; any reader may call it at
// once with another segment and block, and it gives up after a segment known to stop.
template <pass_query Query>
segment_look look_through(pass_plan<Query>& plan, std::size_t i, reader_block b);
