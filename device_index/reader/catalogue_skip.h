// Passing over catalogue text that a reader would read to no effect, on one core or several
// (parallel_pass.h): every read after a move gives the pieces it would have given without it.
#pragma once

#include <cstdint>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/pass_look.h"

// Moves fp, for the lookup's scan for a header (reads of record_format::scan_read_size), to the
// next piece that holds the header mark and may carry device_number, or to a stop; ahead carries
// what was gathered from one call to the next.
void skip_to_header_line(catalogue_stream* fp, int16_t device_number, header_places* ahead);

// The search's pass-over is tried again, after a try that moved nothing, only after twice as many
// records as the last time: a stretch it cannot pass (no separator there surely ends a record)
// would otherwise be looked through once for every record in it.
struct skip_backoff {
    int16_t wait = 0;       // records still to be read before the next try
    int16_t next_wait = 1;  // the wait after the next try that moves nothing
};

// Moves fp, for the text search before each record (reads of record_format::line_read_size),
// over records whose name and description cannot contain search (upper-cased) and over pieces
// between records; a separator pattern `line` other than record_format's leaves all to the
// reading.
void skip_unmatched_records(catalogue_stream* fp, const char* search, const char* line,
                            skip_backoff* backoff);
