// The search's look: the first possible match, header mark or stop in one look through the bytes
// (the joint probe), then the pieces it leaves the reading to pass over.
#include <algorithm>
#include <cstring>

#include "device_index/reader/pass_look.h"
#include "device_index/reader/record_format.h"

namespace {

using record_format::header_mark;
using record_format::header_mark_length;

// Whether the header mark stands whole at `at` (nullptr: no) in text that ends at `to`.
bool is_mark_at(const char* at, const char* to) {
    return at != nullptr && to - at >= mark_length &&
           std::memcmp(at, header_mark, header_mark_length) == 0;
}

// The first possible match or stop in [from, to), and in *mark the first header mark whole before
// it, or nullptr. *line_feed as for text_mark_or_stop_find, but true past a mark (not known there).
const char* first_match(const search_query& q, const char* from, const char* to, const char** mark,
                        bool* line_feed) {
    const char* first = text_mark_or_stop_find(from, to, q.text, q.length, true, header_mark,
                                               header_mark_length, line_feed);
    *mark = nullptr;
    if (!is_mark_at(first, to)) return first;
    if (line_feed != nullptr) *line_feed = true;
    const char* hit = text_or_stop_find(first, to, q.text, q.length, true);
    if ((hit != nullptr ? hit : to) - first >= mark_length) *mark = first;
    return hit;
}

// The look where the line's pieces are not known: the places themselves, no line feed looked for.
pass_answer look_in_unknown_line(const search_query& q, const stretch& s) {
    const auto length = static_cast<std::ptrdiff_t>(q.length);
    pass_answer a;
    const char* mark = nullptr;
    const char* hit =
        first_match(q, s.from, reach_end(s, std::max(length, mark_length)), &mark, nullptr);
    if (mark != nullptr && mark < s.upto) a.mark = mark;
    if (hit != nullptr && hit < s.upto)
        a.stop = a.place = hit;
    else
        a.passed = s.upto;
    return a;
}

}  // namespace

pass_answer search_query::look(const stretch& s, scratch* /*unused*/) const {
    if (s.known == line_known::unknown) return look_in_unknown_line(*this, s);
    bool line_feed = true;
    const char* mark = nullptr;
    const char* hit = first_match(*this, s.from, s.upto, &mark, &line_feed);
    const char* stop = hit != nullptr ? hit : s.upto;
    // Before a match (or the end) with no line feed before it, the pieces count from `from`.
    const char* limit =
        line_feed ? piece_start(s.from, stop, piece) : piece_on_grid(s.from, stop, piece);
    pass_answer a;
    a.place = hit;
    (hit != nullptr ? a.stop : a.passed) = limit;
    if (mark != nullptr) a.mark = piece_start(s.from, mark, piece);
    // From between records with no mark, a record end before limit lets the reading no further:
    // it is looked for only after a mark, so a long unmarked stretch is not looked through again.
    const bool between = s.known == line_known::between_records;
    if (mark != nullptr || !between) a.record_end = record_end_before(s.from, limit, between);
    if (s.closed_up)
        if (const char* r = records_by_piece(s.from, limit);
            r != nullptr && (a.record_end == nullptr || r > a.record_end))
            a.record_end = r;
    return a;
}
