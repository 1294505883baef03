// The pass-overs on one core. A carriage return inside a line stops the scans, since dropping it
// may join the halves of a text and shifts the pieces: the block is closed up and looked at again.
#include "device_index/reader/catalogue_skip.h"

#include <cstring>
#include <string_view>

#include "device_index/reader/parallel_pass.h"
#include "device_index/reader/record_format.h"

namespace {

// Both marks are found inside one line of the block: neither may hold a line end.
constexpr bool within_a_line(std::string_view mark) {
    return mark.find_first_of("\r\n") == std::string_view::npos;
}
static_assert(within_a_line(record_format::header_mark), "the header mark lies within one line");
static_assert(within_a_line(record_format::separator_pattern),
              "the separator pattern lies within one line");

// Whether the scans stopped at a carriage return inside a line. One in the block's last byte may
// come before a line feed (a CR LF across the block's edge): it stays a stop.
bool at_stray_carriage_return(const char* stop, const char* to) {
    return stop != nullptr && *stop == '\r' && stop + 1 < to && stop[1] != '\n';
}

// The lookup's places are gathered again when they no longer hold for the unread text: from
// another block, up to a place the reading has passed, beyond a 0x1A, or before a close-up.
void keep_gathered(header_places* ahead, const catalogue_unread& unread, bool afresh) {
    if (afresh || ahead->block != unread.block || ahead->looked_to == nullptr ||
        ahead->looked_to < unread.from || ahead->looked_to > unread.to) {
        ahead->next = ahead->count = 0;
        ahead->looked_to = unread.from;
        ahead->stop = nullptr;
        ahead->block = unread.block;
    }
}
void keep_gathered(search_query::scratch*, const catalogue_unread&, bool) {}

// The query's look at the unread text between records, block after block; true when fp moved.
template <pass_query Query>
bool pass_on_one_core(catalogue_stream* fp, const Query& query, typename Query::scratch* ahead) {
    if (fp->options.pass.at_every_pass && parallel_pass_pays(fp)) return parallel_pass(fp, query);
    bool moved = false;
    bool afresh = false;
    for (;;) {
        const catalogue_unread unread = catalogue_peek(fp);
        keep_gathered(ahead, unread, afresh);
        const pass_answer a = query.look({unread.from, unread.to, unread.to,
                                          line_known::between_records, catalogue_closed_up(fp)},
                                         ahead);
        afresh = at_stray_carriage_return(a.place, unread.to) && catalogue_close_up(fp);
        if (afresh) continue;
        if (a.stop == nullptr && parallel_pass_pays(fp)) return parallel_pass(fp, query) || moved;
        const char* end = a.stop != nullptr ? a.stop : a.passed;
        moved |= catalogue_pass_over(fp, pass_end<const char*>(end, a.mark, a.record_end, nullptr));
        if (a.stop != nullptr || a.mark != nullptr ||
            !catalogue_read_on(fp, static_cast<std::size_t>(Query::piece)))
            return moved;
    }
}

}  // namespace

void skip_to_header_line(catalogue_stream* fp, int16_t device_number, header_places* ahead) {
    pass_on_one_core(fp, lookup_query{device_number}, ahead);
}

void skip_unmatched_records(catalogue_stream* fp, const char* search, const char* line,
                            skip_backoff* backoff) {
    if (std::strcmp(line, record_format::separator_pattern) != 0) return;
    if (backoff->wait > 0) {
        --backoff->wait;
        return;
    }
    search_query::scratch none;
    const std::size_t length = std::strlen(search);
    const bool moved = length != 0 && pass_on_one_core(fp, search_query{search, length}, &none);
    backoff->wait = moved ? 0 : backoff->next_wait;
    const int16_t doubled = backoff->next_wait < 1024 ? backoff->next_wait * 2 : 1024;
    backoff->next_wait = moved ? 1 : doubled;
}
