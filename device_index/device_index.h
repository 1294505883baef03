// The device index: the query screen and the query loop that hands each query to the lookup by
// number or to the text search.
#pragma once

// Runs queries until the user leaves. Returns 0 after F2 in a query field, "Exit" in the match
// menu or "Exit" in the end-of-query menu (the screen cleared each time), and 1 after writing the
// two-line message on standard error when the catalogue cannot be opened (the screen kept).
int device_index();
