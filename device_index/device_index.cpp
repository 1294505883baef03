// The query loop: the query screen, the two query fields, the catalogue opened for each query,
// the hand-off to the lookup by number or the text search, and the end-of-query menu.
#include "device_index/device_index.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "STUFF/ZEB_GETS/zeb_gets.h"
#include "STUFF/keycodes.h"
#include "console/conio.h"
#include "device_index/lookup.h"
#include "device_index/panels.h"
#include "device_index/progress_figure.h"
#include "device_index/reader/catalogue.h"
#include "device_index/reader/lines.h"
#include "device_index/reader/record_format.h"
#include "device_index/search.h"
#include "device_index/shown_lines.h"

namespace {

constexpr std::size_t string_size = 120;   // `string`: the text of the field, then scratch
constexpr std::size_t field_cleared = 79;  // the bytes of `string` cleared before each field
static_assert(field_cleared <= string_size);
constexpr char no_search_text[] = "<NONE>";  // stands for an empty search field
constexpr int16_t choice_exit = 2;           // "Exit" in the end-of-query menu

// The query loop's state `ex`.
constexpr int16_t ex_go_on = 0;      // every query starts so
constexpr int16_t ex_leave = 1;      // "Exit" in the end-of-query menu: the program ends
constexpr int16_t ex_new_query = 3;  // "New Prameter": a new query, no end-of-query menu

// The cleared screen with the query panel, its prompts and the exit hint, yellow on blue.
void draw_query_screen() {
    textcolor(YELLOW);
    textbackground(BLACK);
    clrscr();
    textbackground(BLUE);
    query_panel();
    gotoxy(15, 11);
    cprintf("<F2> to Exit");
    gotoxy(5, 10);
    cprintf("Device #:");
}

// The search field beside the emptied number field; an empty search stands as "<NONE>".
// False on F2.
bool read_search_text(char* string) {
    gotoxy(15, 10);
    cprintf(" - ");
    gotoxy(28, 10);
    cprintf("Search String:");
    std::memset(string, 0, field_cleared);
    if (zeb_gets(44, 10, 18, string, BLACK, YELLOW) == stuff::code_f2) return false;
    if (string[0] != '\0') {
        upper_cased(string, string_size, string);
        return true;
    }
    bounded_copy(string, string_size, no_search_text, sizeof no_search_text - 1);
    gotoxy(44, 10);
    cprintf("%15s   ", string);
    return true;
}

// Reads a device number, or when its field is left empty a search text into string (string is
// left empty after a number). False on F2.
bool read_query(char* string, int16_t* device_number) {
    std::memset(string, 0, field_cleared);
    if (zeb_gets(15, 10, 3, string, BLACK, YELLOW) == stuff::code_f2) return false;
    if (string[0] != '\0') {
        *device_number = decimal_value(string);
        std::memset(string, 0, field_cleared);
        return true;
    }
    *device_number = 0;
    return read_search_text(string);
}

void report_missing_file() {
    std::fputs("Cannot open input file.\n", stderr);
    std::fputs("Is this file in the same directory as DEVICE.DOC?\n", stderr);
}

}  // namespace

int device_index() { return device_index(catalogue_options{}); }

int device_index(const catalogue_options& options) {
    int16_t ex = ex_go_on;
    int16_t device_number = 0;
    char string[string_size] = {};
    char search[200] = {};
    // The separator pattern that ends a record: set for each query and handed to the lookup and
    // the search as a parameter, as the query loop has always passed it down, rather than read by
    // them from record_format. Either ends records at the pattern it is given; the fast
    // pass-overs leave any other pattern to the plain reading.
    char line[sizeof record_format::separator_pattern] = {};
    catalogue_stream fp;
    // While a query is busy, the frames presented show how far it has come through fp.
    const query_progress_shown progress(&fp);
    fp.options = options;
    do {
        draw_query_screen();
        ex = ex_go_on;
        std::memcpy(line, record_format::separator_pattern, sizeof line);
        if (!read_query(string, &device_number)) {
            clrscr();
            return 0;
        }
        bounded_copy(search, sizeof search, string, static_cast<int>(std::strlen(string)));
        result_panel(" Searching... ");
        if (!catalogue_open(&fp)) {
            report_missing_file();
            return 1;
        }
        if (device_number > 0) {
            lookup_by_number(&fp, device_number, line);
        } else if (search[0] != '\0') {
            const search_end end = text_search(&fp, search, line);
            if (end == search_end::exit_program) return 0;
            if (end == search_end::new_query) ex = ex_new_query;
        } else {
            result_panel(" Invalid Search Prameters! ");
        }
        catalogue_close(&fp);
        tone();
        if (ex != ex_new_query && end_menu() == choice_exit) ex = ex_leave;
    } while (ex != ex_leave);
    clrscr();
    return 0;
}
