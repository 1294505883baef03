// The segment reader: the text before the segment's first line start looked at as a line of
// unknown pieces, then its lines as the one-core pass-over does, up to the piece past its end.
#include "device_index/reader/segment_reader.h"

#include <algorithm>
#include <cstring>

#include "device_index/reader/pass_geometry.h"

namespace {

// Read past the segment's end at first while its last piece goes on (twice as much each time).
constexpr std::size_t tail_read = 256;

// Reads more of the file after what the block holds, at most `most`; the count, 0 at the end or
// for a full block, -1 on an error.
template <class Query>
std::ptrdiff_t read_more(const pass_plan<Query>& plan, reader_block* b, std::size_t most) {
    const std::size_t room = catalogue_stream::block_size - b->length;
    const std::size_t size = most < room ? most : room;
    if (size == 0) return 0;
    return catalogue_read_at(plan.fp, b->text + b->length, size,
                             b->base + static_cast<std::int64_t>(b->length));
}

// Drops the text's bytes before the file offset `at` in it: the rest moves to the block's start.
void drop_before(reader_block* b, std::int64_t at) {
    const auto n = static_cast<std::size_t>(at - b->base);
    std::memmove(b->text, b->view + n, b->length - n);
    b->view = b->text;
    b->base = at;
    b->length -= n;
}

// Kept from one read to the next before the first line start: what stands across is seen whole.
constexpr std::size_t kept_across = 32;

// Fills the block from the segment's first line start (after the first line feed from the byte
// before the segment), the text before it looked at for a stop and the search's first mark (raw
// in *look). False when the look is over: such a stop, or no line start in the segment.
template <class Query>
bool find_first_line(const pass_plan<Query>& plan, std::int64_t from, std::int64_t end,
                     reader_block* b, segment_look* look) {
    b->base = from - 1;
    b->length = 0;
    std::int64_t looked_to = from;  // the text before it is looked through
    for (;;) {
        const std::size_t read = b->length;  // the text before it holds no line feed
        const std::int64_t left = end - b->base - static_cast<std::int64_t>(read);
        const std::ptrdiff_t got = read_more(
            plan, b, static_cast<std::size_t>(std::max<std::int64_t>(left, 0)) + tail_read);
        const bool at_end = got <= 0;
        if (!at_end) b->length += static_cast<std::size_t>(got);
        const char* text = b->text;
        const std::int64_t length = static_cast<std::int64_t>(b->length);
        const auto offset_of = [&](std::int64_t at) { return at - b->base; };
        const void* lf = std::memchr(text + read, '\n', b->length - read);
        const std::int64_t line =
            lf != nullptr ? b->base + (static_cast<const char*>(lf) - text) + 1 : -1;
        // What lies before the line start, or all but the last bytes (seen whole next time).
        std::int64_t upto = line >= 0 ? line
                            : at_end  ? b->base + length
                                      : b->base + length - static_cast<std::int64_t>(kept_across);
        if (upto > end) upto = end;
        if (upto > looked_to) {
            typename Query::scratch scratch{};
            const pass_answer a =
                plan.query->look({text + offset_of(looked_to), text + offset_of(upto),
                                  text + length, line_known::unknown},
                                 &scratch);
            if (look->mark < 0 && a.mark != nullptr) {
                look->mark_raw = true;
                look->mark = b->base + (a.mark - text);
            }
            if (a.stop != nullptr) {
                look->stopped = look->raw = true;
                look->stop = b->base + (a.stop - text);
                return false;
            }
            looked_to = upto;
        }
        look->clean_to = looked_to;
        if (line >= 0) {
            if (line >= end) return false;
            drop_before(b, line);
            return true;
        }
        if (at_end || looked_to >= end) return false;
        drop_before(b, looked_to);  // only the bytes not yet looked through are kept
    }
}

}  // namespace

template <pass_query Query>
segment_look look_through(pass_plan<Query>& plan, std::size_t i, reader_block b) {
    segment_look look;
    const std::int64_t from = i == 0 ? plan.start : plan.ends[i - 1];
    const std::int64_t end = plan.ends[i];
    constexpr std::ptrdiff_t piece = Query::piece;
    if (i == 0) {  // the text the stream holds is taken as the one-core pass-over takes it
        b.view = plan.held.from;
        b.base = from;
        b.length = static_cast<std::size_t>(plan.held.to - plan.held.from);
    } else if (!find_first_line(plan, from, end, &b, &look)) {
        return look;
    }
    look.last_line = b.base;
    bool between = from == plan.start;  // the block starts where the records are known to end
    std::size_t tail = tail_read;
    for (;;) {
        const char* start = b.view;
        const char* to = b.view + b.length;
        const auto at = [&](const char* c) { return b.base + (c - start); };
        // The first piece start at or after the segment's end, when the block reaches it.
        const std::int64_t end_in = end - b.base;
        const char* next = nullptr;
        if (end_in <= static_cast<std::int64_t>(b.length))
            next = first_piece_start_from(start, to, start + (end_in > 0 ? end_in : 0), piece);
        const char* whole = next != nullptr ? next : last_piece_start(start, to, piece);
        typename Query::scratch scratch{};
        const pass_answer a = plan.query->look(
            {start, whole, whole, between ? line_known::between_records : line_known::piece_start},
            &scratch);
        if (look.mark < 0 && a.mark != nullptr) look.mark = at(a.mark);
        if (a.record_end != nullptr) look.record_end = at(a.record_end);
        // The last line start before the segment's end: after a line feed before end - 1.
        const std::int64_t looked = std::min<std::int64_t>(whole - start, end_in - 1);
        if (looked > 0)
            if (const char* line = line_start(start, start + looked); line > start)
                look.last_line = at(line);
        if (a.stop != nullptr) {
            look.stopped = true;
            look.stop = at(a.stop);
            return look;
        }
        if (next != nullptr) {
            look.next = at(next);
            return look;
        }
        // The last piece goes on into the next read: a line of any length is looked at in place.
        drop_before(&b, at(whole));
        between = between && a.mark == nullptr;  // the reading stays so over unmarked pieces
        const bool given_up = plan.first_stopped.load(std::memory_order_relaxed) < i;
        const bool past_end = b.base + static_cast<std::int64_t>(b.length) >= end;
        const std::size_t want =
            past_end ? tail : static_cast<std::size_t>(end - b.base) - b.length + tail_read;
        if (past_end && tail < catalogue_stream::block_size) tail *= 2;
        const std::ptrdiff_t got = given_up ? 0 : read_more(plan, &b, want);
        if (got <= 0) {  // the file's end or a read error
            look.stopped = true;
            look.stop = b.base;
            return look;
        }
        b.length += static_cast<std::size_t>(got);
    }
}

template segment_look look_through(pass_plan<lookup_query>& plan, std::size_t i, reader_block b);
template segment_look look_through(pass_plan<search_query>& plan, std::size_t i, reader_block b);
