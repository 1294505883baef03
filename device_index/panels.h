// The two framed panels every screen of the device index is made of, the found device and the
// description lines drawn in them, the two menus on the result panel's edges, and the short tone.
#pragma once

#include <cstdint>

#include "console/backend.h"

// The labels of the end-of-query menu and of the match menu, choice 1 first.
inline constexpr const char* end_menu_labels[] = {"Next Search", "Exit"};
inline constexpr const char* match_menu_labels[] = {"Continue", "New Prameter", "Exit"};

// Draws the query panel, rows 8 to 11, cleared, with its title, in yellow on blue; yellow on blue
// stays the current colour.
void query_panel();

// Draws the result panel, rows 12 to 24, cleared, with title centred on row 12, in yellow on
// black; yellow on black stays the current colour.
void result_panel(const char* title);

// Places the text of line centred on the middle row of the result panel, row 18, in the panel's
// yellow on black: for a line shown over the panel, not drawn on the screen.
void result_panel_line(console::busy_line& line);

// Draws the result panel cleared and without a title, wiping one that stood on row 12; black
// becomes the current background, the current text colour stays.
void untitled_result_panel();

// The found device in the query panel, drawn afresh: in white on blue, device at (5, 9), name
// after "Device:  " at (5, 10) and price right-aligned in 20 columns after two blanks at (50, 10).
// A line feed in them moves the cursor down a row; white on blue stays the current colour.
void device_panel(const char* device, const char* name, const char* price);

// Writes a description line from column 3 of row, in the current colours.
void description_line(int16_t row, const char* text);

// The end-of-query menu on the result panel's lower edge, from (1, 24): the choice, 1 or 2.
int16_t end_menu();

// The match menu on the result panel's upper edge, from (25, 12): the choice, 1 to 3.
int16_t match_menu();

// Sounds the tone that ends a query or shows a match: 50 Hz for 10 milliseconds.
void tone();
