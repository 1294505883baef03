// The two framed panels every screen of the device index is made of, and its short tone.
#pragma once

// Draws the query panel, rows 8 to 11, cleared, with its title, in yellow on blue; yellow on blue
// stays the current colour.
void query_panel();

// Draws the result panel, rows 12 to 24, cleared, with title centred on row 12, in yellow on
// black; yellow on black stays the current colour.
void result_panel(const char* title);

// Sounds the tone that ends a query or shows a match: 50 Hz for 10 milliseconds.
void tone();
