// The text search: every record whose name or description contains the search text, ignoring
// the case of a to z, shown one at a time with the match menu.
#pragma once

#include <cstdint>

#include "catalogue.h"

// Walks fp from where it stands, showing each matching record and its menu. "Continue" goes on
// (*ex = ex_go_on); "New Prameter" returns false with *ex = ex_new_query; the end of the file shows
// " End of file " and returns false. "Exit" clears the screen and returns true: the program is to
// end. search is upper-cased already; line is the separator pattern that ends a record.
bool text_search(catalogue_stream* fp, const char* search, const char* line, int16_t* ex);
