// The text search: every record whose name or description contains the search text, ignoring
// the case of a to z, shown one at a time with the match menu.
#pragma once

#include "device_index/reader/catalogue.h"

// How a text search ended: at the end of the file, on "New Prameter", or on "Exit", after which
// the program is to end.
enum class search_end { end_of_file, new_query, exit_program };

// Walks fp from where it stands, showing each matching record and its menu; "Continue" goes on to
// the next match. Returns end_of_file after showing " End of file ", new_query on "New Prameter"
// with both panels cleared of the record, and exit_program on "Exit" with the screen cleared.
// search is upper-cased already; line is the separator pattern that ends a record.
search_end text_search(catalogue_stream* fp, const char* search, const char* line);
