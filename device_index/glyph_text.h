// Writing catalogue text: every byte a glyph, so that nothing read from DEVICE.DOC can sound the
// bell or move the cursor back over what is already on the screen.
#pragma once

// Formats like cprintf and writes the result at the cursor, showing BEL and BS as their code
// page 437 glyphs in cells of their own; a line feed still moves the cursor down one row.
// Nothing is cut, however long the output. Returns the number of bytes written.
int glyph_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
