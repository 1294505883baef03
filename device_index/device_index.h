// The device index: the query screen and the query loop that hands each query to the lookup by
// number or to the text search.
#pragma once

#include "device_index/reader/catalogue.h"

// Runs queries until the user leaves. Returns 0 after F2 in a query field, "Exit" in the match
// menu or "Exit" in the end-of-query menu (the screen cleared each time), and 1 after writing the
// two-line message on standard error when the catalogue cannot be opened (the screen kept). The
// catalogue is read with the options given (a test's), or as the program reads it.
int device_index(const catalogue_options& options);
int device_index();
