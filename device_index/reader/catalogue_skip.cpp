// The pass-overs on one core: the query's look at the block at hand, the stream moved to where
// its answer lets the reading go. A carriage return inside a line (not just before its line feed)
// stops the scans, since dropping it may join the halves of a text and shifts the pieces: the
// block's text is then closed up as the reading sees it and looked at again.
#include "device_index/reader/catalogue_skip.h"

#include <cstring>

#include "device_index/reader/parallel_pass.h"
#include "device_index/reader/record_format.h"

namespace {

// Both marks are found inside one line of the block: neither may hold a line end.
constexpr bool within_a_line(const char* mark) {
    for (; *mark != '\0'; ++mark)
        if (*mark == '\n' || *mark == '\r') return false;
    return true;
}
static_assert(within_a_line(record_format::header_mark), "the header mark lies within one line");
static_assert(within_a_line(record_format::separator_pattern),
              "the separator pattern lies within one line");

// Whether the scans stopped at a carriage return inside a line: the reading drops it, so the
// block's text closed up reads as this one does. One in the block's last byte may come before a
// line feed (a CR LF across the block's edge): it stays a stop, the reading takes its piece.
bool at_stray_carriage_return(const char* stop, const char* to) {
    return stop != nullptr && *stop == '\r' && stop + 1 < to && stop[1] != '\n';
}

// The lookup's places gathered for the unread text, kept while they still hold for it: what was
// gathered in another block, or only up to a place the reading has passed, or beyond where a
// 0x1A has since ended the text, is gathered again (afresh: the text was closed up).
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

// The pass-over on one core, block after block: the query's look at the unread text, which
// starts a piece of the reading between records; the reading passes to where the answer lets it.
// A stop at a carriage return inside a line closes the block up and looks again; a block without
// a stop and with no header mark is passed over whole, and the next one read on; the rest of a
// large file is passed over on several cores when the block holds no stop. True when fp moved.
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
