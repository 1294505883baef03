// Passing over catalogue text that a reader would read to no effect: pieces without a header for
// the lookup by number, records that cannot match and pieces between records for the text
// search. The block at hand is looked at, and where it holds nothing that stops the pass-over the
// rest of a large file on several cores (parallel_pass.h); every read after a move gives the
// pieces it would have given without it.
#pragma once

#include <cstdint>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/pass_look.h"

// For the lookup's scan for a header (reads of record_format::scan_read_size): moves fp over the
// scan pieces before the next piece that holds the header mark and may carry device_number, or a
// stop (block after block when none does, or over the rest of a large file on several cores).
// ahead carries what was gathered from one call to the next.
void skip_to_header_line(catalogue_stream* fp, int16_t device_number, header_places* ahead);

// The search's pass-over is tried again, after a try that moved nothing, only after twice as many
// records as the last time: a stretch it cannot pass (no separator there surely ends a record)
// would otherwise be looked through once for every record in it.
struct skip_backoff {
    int16_t wait = 0;       // records still to be read before the next try
    int16_t next_wait = 1;  // the wait after the next try that moves nothing
};

// For the text search before each record (the next read looks for a header, reads of
// record_format::line_read_size): moves fp over records whose name and description cannot contain
// search (upper-cased), and over pieces without the header mark between records, block after
// block; the records after the move are read and matched exactly as before. line
// is the query's separator pattern: any other than the one this pass-over knows leaves every
// record to the reading. backoff carries the tries from one record to the next.
void skip_unmatched_records(catalogue_stream* fp, const char* search, const char* line,
                            skip_backoff* backoff);
