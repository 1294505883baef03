// Passing over catalogue text that a reader would read to no effect, on one core or several
// (parallel_pass.h): every read after a move gives the pieces it would have given without it.
#pragma once

#include <cstdint>

#include "device_index/reader/catalogue.h"
#include "device_index/reader/pass_look.h"

// Moves fp, before the lookup's scan reads, to the next piece that may be a header of
// device_number, or to a stop; ahead carries what was gathered from one call to the next.
void skip_to_header_line(catalogue_stream* fp, int16_t device_number, header_places* ahead);

// After a try that moved nothing the search's pass-over waits twice as many records as the last
// time: a stretch it cannot pass (no sure record end) would be looked through once per record.
struct skip_backoff {
    int16_t wait = 0;       // records still to be read before the next try
    int16_t next_wait = 1;  // the wait after the next try that moves nothing
};

// Moves fp, before the search reads a record, over records that cannot contain search
// (upper-cased) and pieces between them; a `line` other than record_format's moves nothing.
void skip_unmatched_records(catalogue_stream* fp, const char* search, const char* line,
                            skip_backoff* backoff);
