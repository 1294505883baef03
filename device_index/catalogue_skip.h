// Passing over catalogue text that a reader would read to no effect: lines without a header for
// the lookup by number, records that cannot match for the text search. Only the block at hand is
// looked at, and every read after a move gives the pieces it would have given without it.
#pragma once

#include <cstdint>

#include "catalogue.h"

// For the lookup's scan for a header (reads of size 85): moves fp over the whole lines of its
// block before the next line that holds "Device #" and may carry device_number (over every
// whole line of the block when none does).
void skip_to_header_line(catalogue_stream* fp, int16_t device_number);

// For the text search between records (the next read looks for a header, reads of size 100):
// moves fp over records whose name and description cannot contain search (upper-cased); the
// records after the move are read and matched exactly as before.
void skip_unmatched_records(catalogue_stream* fp, const char* search);
