// The lookup by device number. Reads after the header stop at the end of the file: a record cut
// short shows its missing lines as empty.
#include "device_index/lookup.h"

#include <cstdio>
#include <cstring>

#include "console/conio.h"
#include "device_index/glyph_text.h"
#include "device_index/panels.h"
#include "device_index/reader/catalogue_skip.h"
#include "device_index/reader/lines.h"
#include "device_index/reader/record_format.h"
#include "device_index/shown_lines.h"

namespace {

using record_format::line_read_size;

// Reads lines until a header carries device_number; false at the end of the file. Lines without
// the header mark are passed over unread: they cannot be headers.
bool find_header(catalogue_stream* fp, int16_t device_number, char* buffer) {
    header_places ahead;
    for (;;) {
        skip_to_header_line(fp, device_number, &ahead);
        if (catalogue_gets(buffer, record_format::scan_read_size, fp) == nullptr) return false;
        if (!is_header(buffer)) continue;
        const int16_t number = header_number(buffer);
        if (number == device_number) return true;
    }
}

// The query panel redrawn with the device's number, name and price; the line feeds of name and
// price only move the cursor down.
void show_device(int16_t device_number, const char* name, const char* price) {
    char device[sizeof "Device #-32768."];
    std::snprintf(device, sizeof device, "Device #%d.", device_number);
    device_panel(device, name, price);
}

// Shows one description line cut to 78 characters at row y + 12; a separator is shown only when
// it offers the device for purchase.
void show_line(const char* buffer, const char* line, int16_t y) {
    char string[120];
    const int16_t return_value = static_cast<int16_t>(display_length(buffer));
    bounded_copy(string, sizeof string, buffer, return_value);
    if (is_separator(buffer, line) && !std::strstr(buffer, record_format::purchase_words)) return;
    description_line(static_cast<int16_t>(y + 12), string);
}

// The first description line whole in cyan on row 13 (a long one wraps on), the next line
// skipped, then up to ten lines in yellow until the separator.
void show_description(catalogue_stream* fp, char* buffer, const char* line) {
    textcolor(CYAN);
    textbackground(BLACK);
    int16_t y = 1;
    const char* ptr = record_line(buffer, line_read_size, fp);
    gotoxy(2, 13);
    glyph_printf(" %s", buffer);
    if (ptr == nullptr || record_line(buffer, line_read_size, fp) == nullptr) return;
    textcolor(YELLOW);
    do {
        ++y;
        if (record_line(buffer, line_read_size, fp) == nullptr) return;
        show_line(buffer, line, y);
    } while (y <= shown_lines::description_lines && !is_separator(buffer, line));
}

}  // namespace

void lookup_by_number(catalogue_stream* fp, int16_t device_number, const char* line) {
    char buffer[512] = {};
    char name[200] = {};
    char price[200] = {};
    if (!find_header(fp, device_number, buffer)) {
        result_panel(" Device # not listed! ");
        return;
    }
    result_panel(" Device Found ");
    record_line(name, record_format::name_read_size, fp);
    record_line(price, record_format::name_read_size, fp);
    show_device(device_number, name, price);
    show_description(fp, buffer, line);
}
