// The field editor: edits a text in a one-row field and returns the key that ended the edit.
#pragma once

#include <cstdint>

#include "STUFF/keycodes.h"

// Edits string in a field lenght columns wide at (x, y), drawn in text on background.
// Returns the key code of keycodes.h that ended the edit, Enter's or one of the table's. For a
// code below stuff::codes_handing_back_below string gets the edited text; after stuff::code_f3
// it keeps its text of entry. On return the field shows string in the caller's colours, the
// caller's attribute is current and the cursor stands after the text.
int16_t zeb_gets(int16_t x, int16_t y, int16_t lenght, char* string, int16_t background,
                 int16_t text);
