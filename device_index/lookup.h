// The lookup by device number: the first record whose header carries the number, shown in the
// query panel (number, name, price) and the result panel (description).
#pragma once

#include <cstdint>

#include "device_index/reader/catalogue.h"

// Reads fp forward to the first header carrying device_number and shows that record, or shows
// " Device # not listed! ". line is the separator pattern that ends a record.
void lookup_by_number(catalogue_stream* fp, int16_t device_number, const char* line);
