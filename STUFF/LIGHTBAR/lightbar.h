// The bar menu: up to four labels on a bar; Left and Right move the highlight, Enter or a
// label's first character chooses.
#pragma once

#include <cstdint>

// Shows the labels (trailing ones may be empty) as a bar from (x, y) and returns the number of
// the chosen label, 1 to 4. The cells under the bar and the caller's attribute are restored.
int16_t lightbar(int16_t x, int16_t y, const char* one, const char* two, const char* three,
                 const char* four);
