// The field editor: edits a text in a one-row field and returns the key that ended the edit.
#pragma once

#include <cstdint>

// Edits string in a field lenght columns wide at (x, y), drawn in text on background.
// Returns the key code that ended the edit (1-6, 12-15 or 68). For codes below 27 string gets
// the edited text; after 68 (F3) it keeps its text of entry. On return the field shows string in
// the caller's colours, the caller's attribute is current and the cursor stands after the text.
int16_t zeb_gets(int16_t x, int16_t y, int16_t lenght, char* string, int16_t background,
                 int16_t text);
