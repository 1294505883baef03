// The text search. Every read stops at the end of the file: a last record cut short, with or
// without its separator, is matched and shown with the lines that were read.
#include "device_index/search.h"

#include <cstring>

#include "console/conio.h"
#include "device_index/panels.h"
#include "device_index/reader/catalogue_skip.h"
#include "device_index/reader/lines.h"
#include "device_index/reader/record_format.h"
#include "device_index/shown_lines.h"

namespace {

using record_format::line_read_size;

constexpr std::size_t buffer_size = 512;  // the line just read, and the upper-cased copies
constexpr std::size_t field_size = 200;   // each line the record keeps

// The match menu's choices that go on; any other is "Exit".
constexpr int16_t choice_continue = 1;
constexpr int16_t choice_new_query = 2;

// One record as the search holds it: header, name and price trimmed, the first description line
// whole in disc[0] and up to ten more trimmed in disc[1] to disc[y].
struct record {
    char device[field_size];
    char name[field_size];
    char price[field_size];
    char disc[shown_lines::description_lines + 1][field_size];
    int16_t y;
};

void store_trimmed(char* destination, const char* buffer) {
    bounded_copy(destination, field_size, buffer, trimmed_length(buffer));
}

// Reads lines until a header; false at the end of the file.
bool find_next_header(catalogue_stream* fp, char* buffer) {
    while (catalogue_gets(buffer, line_read_size, fp) != nullptr)
        if (is_header(buffer)) return true;
    return false;
}

static_assert(record_format::fixed_lines == 4,
              "read_record reads the name, the price, the first description line and the unshown "
              "line before the further lines; the pass-over looks back over as many");

// Reads the record whose header is in buffer, up to and including its separator; lines past the
// tenth description row are read and dropped.
void read_record(catalogue_stream* fp, char* buffer, const char* line, record* r) {
    store_trimmed(r->device, buffer);
    record_line(buffer, line_read_size, fp);
    store_trimmed(r->name, buffer);
    record_line(buffer, line_read_size, fp);
    store_trimmed(r->price, buffer);
    record_line(buffer, line_read_size, fp);
    bounded_copy(r->disc[0], sizeof r->disc[0], buffer, static_cast<int>(std::strlen(buffer)));
    r->y = 0;
    record_line(buffer, line_read_size, fp);
    const char* ptr = record_line(buffer, line_read_size, fp);
    while (ptr != nullptr && !is_separator(buffer, line)) {
        if (r->y < shown_lines::description_lines) {
            ++r->y;
            store_trimmed(r->disc[r->y], buffer);
        }
        ptr = record_line(buffer, line_read_size, fp);
    }
}

// True when the upper-cased name or a description line contains search; buffer is the scratch
// for the upper-cased copies.
bool record_matches(const record& r, const char* search, char* buffer) {
    upper_cased(buffer, buffer_size, r.name);
    if (std::strstr(buffer, search)) return true;
    for (int16_t x = 0; x <= r.y; ++x) {
        upper_cased(buffer, buffer_size, r.disc[x]);
        if (std::strstr(buffer, search)) return true;
    }
    return false;
}

// The record in both panels: header, name and price in the query panel in white on blue, the
// first description line in cyan and the rest in yellow in the untitled result panel.
void show_match(const record& r) {
    device_panel(r.device, r.name, r.price);
    untitled_result_panel();
    textcolor(CYAN);
    description_line(13, r.disc[0]);
    textcolor(YELLOW);
    for (int16_t x = 1; x <= r.y; ++x) description_line(static_cast<int16_t>(x + 13), r.disc[x]);
}

}  // namespace

search_end text_search(catalogue_stream* fp, const char* search, const char* line) {
    char buffer[buffer_size] = {};
    record r = {};
    skip_backoff backoff;
    for (;;) {
        // Records that cannot hold the search text are passed over unread.
        skip_unmatched_records(fp, search, line, &backoff);
        if (!find_next_header(fp, buffer)) {
            result_panel(" End of file ");
            return search_end::end_of_file;
        }
        read_record(fp, buffer, line, &r);
        if (!record_matches(r, search, buffer)) continue;
        show_match(r);
        tone();
        const int16_t choice = match_menu();
        if (choice != choice_continue && choice != choice_new_query) {
            clrscr();
            return search_end::exit_program;
        }
        result_panel(" Searching... ");
        query_panel();
        if (choice == choice_new_query) return search_end::new_query;
    }
}
