// The pass-over on several cores. The rest of the file is cut into segments taken in file order
// by the calling thread and the workers. A segment holds the lines that start in it: its reader
// looks at the text before its first line start with the query's look for a line whose pieces
// are not known, then at the lines from there as the one-core pass-over does (a block that ends
// inside a line keeps the piece it cut for the next block), reading on past the segment's end
// until the piece there ends. A read error or the file's end inside a piece is a stop too. Once a
// segment holds a stop, no later one is taken, and those being read are given up.
#include "device_index/reader/parallel_pass.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "device_index/reader/pass_geometry.h"
#include "device_index/reader/system.h"

namespace {

constexpr std::size_t block_size = catalogue_stream::block_size;

// Below this much file after the position the workers were measured no faster than one core (at
// 15.6 MB about even, at 31 MB faster).
constexpr std::int64_t least_size = std::int64_t{16} << 20;
// Each worker gets at least this much of the file, and the segments are no smaller than this.
constexpr std::int64_t least_share = std::int64_t{2} << 20;
// The calling thread reads the first segment alone, this long, before any worker starts: a stop
// there costs no thread.
constexpr std::int64_t first_segment = std::int64_t{1} << 20;
// The later segments: the rest cut into about eight for each reader, at most this long.
constexpr std::int64_t most_segment = std::int64_t{16} << 20;
// What a segment's reader asks for past the segment's end at first, while its last piece goes
// on (twice as much at each read after).
constexpr std::size_t tail_read = 256;

// What the reader of one segment found in the lines that start in it.
struct segment_look {
    bool stopped = false;          // the pass-over stops at `stop`, the start of a piece
    bool raw = false;              // or somewhere in the piece holding `stop`
    std::int64_t stop = 0;         //
    std::int64_t next = -1;        // the first piece start at or after the segment's end, if read
    std::int64_t last_line = -1;   // the last line start before the segment's end
    std::int64_t clean_to = -1;    // with no line start in it, where it was looked through to
    bool mark_raw = false;         // the search: the first header mark, before the stop (-1:
    std::int64_t mark = -1;        // none), at the start of its piece or somewhere in it
    std::int64_t record_end = -1;  // the search: the last sure record end before the stop
};

// The segments and the readers' shared progress.
template <class Query>
struct pass_plan {
    const catalogue_stream* fp;
    const Query* query;
    std::int64_t start;              // the pass-over's start: a piece start, between records
    catalogue_unread held;           // the stream's unread text from start, read already
    std::vector<std::int64_t> ends;  // segment i is [i ? ends[i - 1] : start, ends[i])
    std::vector<segment_look> looks;
    std::atomic<std::size_t> next_segment{0};
    std::atomic<std::size_t> first_stopped{0};  // the lowest segment known to hold a stop
    std::vector<std::atomic<bool>> finished;    // segment i's look is in looks[i]
    std::atomic<std::size_t> folded{0};         // the segments published as passed over
};

template <class Query>
std::int64_t segment_start(const pass_plan<Query>& plan, std::size_t i) {
    return i == 0 ? plan.start : plan.ends[i - 1];
}

// A reader's block and the text it looks at: the file's bytes from `base`, `length` of them,
// starting a line (once the segment's first line start is found). The text is in the block, or
// at first for the first segment where the stream holds it.
struct reader_block {
    char* text;
    const char* view = text;
    std::int64_t base = 0;
    std::size_t length = 0;
};

// Reads more of the file after what the block holds, at most `most`; the count, 0 at the end or
// for a full block, -1 on an error.
template <class Query>
std::ptrdiff_t read_more(const pass_plan<Query>& plan, reader_block* b, std::size_t most) {
    const std::size_t room = block_size - b->length;
    const std::size_t size = most < room ? most : room;
    if (size == 0) return 0;
    return catalogue_read_at(plan.fp, b->text + b->length, size,
                             b->base + static_cast<std::int64_t>(b->length));
}

// Bytes kept from one read to the next while the text before a segment's first line start is
// looked through, so that what stands across two reads is seen whole.
constexpr std::size_t kept_across = 32;

// Fills the block from the segment's first line start: just after the first line feed at or
// after the byte before the segment, the text before it looked through for a place that might
// stop the pass-over (*look stopped there, raw) and, for the search, for its first header mark
// (*look's mark, raw). False when the look is over: such a place, or no line start in the segment
// (its first line feed at its end or later, or the file ends first).
template <class Query>
bool find_first_line(const pass_plan<Query>& plan, std::int64_t from, std::int64_t end,
                     reader_block* b, segment_look* look) {
    b->base = from - 1;
    b->length = 0;
    std::int64_t looked_to = from;    // the text before it is looked through
    std::int64_t lf_from = from - 1;  // the look for a line feed goes on from here
    for (;;) {
        const std::int64_t read_to = b->base + static_cast<std::int64_t>(b->length);
        const std::int64_t left = end > read_to ? end - read_to : 0;
        const std::ptrdiff_t got = read_more(plan, b, static_cast<std::size_t>(left) + tail_read);
        const bool at_end = got <= 0;
        if (!at_end) b->length += static_cast<std::size_t>(got);
        const char* text = b->text;
        const std::int64_t length = static_cast<std::int64_t>(b->length);
        const auto offset_of = [&](std::int64_t at) { return at - b->base; };
        const void* lf = std::memchr(text + offset_of(lf_from), '\n',
                                     static_cast<std::size_t>(length - offset_of(lf_from)));
        const std::int64_t line =
            lf != nullptr ? b->base + (static_cast<const char*>(lf) - text) + 1 : -1;
        if (lf == nullptr) lf_from = b->base + length;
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
            const auto after = static_cast<std::size_t>(offset_of(line));
            std::memmove(b->text, b->text + after, b->length - after);
            b->base = line;
            b->length -= after;
            return true;
        }
        if (at_end || looked_to >= end) return false;
        // Only the bytes not yet looked through are kept.
        const auto drop = static_cast<std::size_t>(offset_of(looked_to));
        std::memmove(b->text, b->text + drop, b->length - drop);
        b->base = looked_to;
        b->length -= drop;
    }
}

// Looks through the lines that start in segment i, in the reader's block given (empty).
template <class Query>
segment_look look_through(pass_plan<Query>& plan, std::size_t i, reader_block b) {
    segment_look look;
    const std::int64_t from = segment_start(plan, i);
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
        // The last piece goes on: it moves to the block's start and the block is read on.
        const auto kept = static_cast<std::size_t>(to - whole);
        std::memmove(b.text, whole, kept);
        b.view = b.text;
        b.base = at(whole);
        b.length = kept;
        between = between && a.mark == nullptr;  // the reading stays so over unmarked pieces
        const bool given_up = plan.first_stopped.load(std::memory_order_relaxed) < i;
        const bool past_end = b.base + static_cast<std::int64_t>(b.length) >= end;
        const std::size_t want =
            past_end ? tail : static_cast<std::size_t>(end - b.base) - b.length + tail_read;
        if (past_end && tail < block_size) tail *= 2;
        const std::ptrdiff_t got = given_up ? 0 : read_more(plan, &b, want);
        if (got <= 0) {  // the file's end or a read error
            look.stopped = true;
            look.stop = b.base;
            return look;
        }
        b.length += static_cast<std::size_t>(got);
    }
}

// Segment i's look is done: the segments done in file order before the first that holds a stop
// are published as passed over, by whichever reader finishes the one the others waited for.
template <class Query>
void fold_finished(pass_plan<Query>& plan, std::size_t i) {
    plan.finished[i].store(true, std::memory_order_release);
    std::size_t n = plan.folded.load(std::memory_order_relaxed);
    while (n < plan.ends.size() && plan.finished[n].load(std::memory_order_acquire) &&
           !plan.looks[n].stopped)
        if (plan.folded.compare_exchange_weak(n, n + 1, std::memory_order_relaxed))
            catalogue_passed(plan.fp, plan.ends[n++]);
}

// Takes segments in order until none is left or one before the next holds a stop.
template <class Query>
void take_segments(pass_plan<Query>& plan, char* text) {
    for (;;) {
        const std::size_t i = plan.next_segment.fetch_add(1, std::memory_order_relaxed);
        if (i >= plan.ends.size() || i > plan.first_stopped.load(std::memory_order_relaxed)) return;
        plan.looks[i] = look_through(plan, i, reader_block{text});
        fold_finished(plan, i);
        if (!plan.looks[i].stopped) continue;
        std::size_t known = plan.first_stopped.load(std::memory_order_relaxed);
        while (i < known && !plan.first_stopped.compare_exchange_weak(known, i)) {
        }
    }
}

// The readers the program may run at once: the calling thread and the workers.
unsigned readers_allowed(const pass_options& options) {
    if (options.workers != 0) return options.workers + 1;
    static const unsigned processors = sys::usable_processors();
    return processors;
}

// The workers that pay for rest bytes of file: one reader for each share, at most one per
// processor; the calling thread is one of them.
unsigned workers_for(std::int64_t rest, const pass_options& options) {
    if (options.workers != 0) return options.workers;
    const std::int64_t readers = rest / least_share;
    const std::int64_t most = readers_allowed(options);
    const std::int64_t workers = (readers < most ? readers : most) - 1;
    return workers > 0 ? static_cast<unsigned>(workers) : 0;
}

// The segment ends from start to size: a first one read alone, then about eight for each reader.
std::vector<std::int64_t> segment_ends(std::int64_t start, std::int64_t size, unsigned workers,
                                       const pass_options& options) {
    std::vector<std::int64_t> ends;
    std::int64_t length = options.segment != 0 ? static_cast<std::int64_t>(options.segment)
                                               : (size - start) / (8 * (std::int64_t{workers} + 1));
    if (options.segment == 0) {
        if (length < least_share) length = least_share;
        if (length > most_segment) length = most_segment;
        length = (length + 65535) / 65536 * 65536;
    }
    std::int64_t at = start + (options.segment != 0 ? length : first_segment);
    for (; at < size; at += length) ends.push_back(at);
    ends.push_back(size);
    return ends;
}

// The workers' blocks, aligned on cache lines as the stream's is.
struct worker_block {
    std::unique_ptr<char[]> storage;
    char* text() const {
        char* s = storage.get();
        return s + (-reinterpret_cast<std::uintptr_t>(s) & 63);
    }
};

worker_block new_block() { return {std::unique_ptr<char[]>(new char[block_size + 63])}; }

// Runs the readers over the plan: the calling thread takes the first segment alone, then the
// workers join it. Their blocks are freed when it returns, and their threads have ended.
template <class Query>
void run_readers(pass_plan<Query>& plan, char* own_block, unsigned workers) {
    plan.next_segment.store(1, std::memory_order_relaxed);
    plan.looks[0] = look_through(plan, 0, reader_block{own_block});
    fold_finished(plan, 0);
    if (plan.looks[0].stopped || plan.ends.size() == 1) return;
    std::vector<worker_block> blocks;
    std::vector<std::thread> threads;
    try {
        blocks.reserve(workers);
        threads.reserve(workers);
        for (unsigned w = 0; w < workers; ++w) {
            blocks.push_back(new_block());
            char* block = blocks.back().text();
            threads.push_back(
                sys::start_worker_thread([&plan, block] { take_segments<Query>(plan, block); }));
        }
    } catch (const std::exception&) {
        // Fewer workers than asked for (no memory or no thread): the others read the rest.
    }
    take_segments(plan, own_block);
    for (std::thread& t : threads) t.join();
}

}  // namespace

bool parallel_pass_pays(const catalogue_stream* fp) {
    const std::int64_t at = catalogue_position(fp);
    if (at < 0) return false;
    // A file that was small when it was opened is taken as small: no processor is asked for,
    // and no system call is made at every block.
    const pass_options& options = fp->options.pass;
    if (!options.at_every_pass && fp->opened_size - at < least_size) return false;
    // A block that held carriage returns inside lines was closed up for the one-core pass-over
    // (its offsets are not the file's); the next most likely holds them too, and the workers stop
    // at each: it is passed over on one core as well.
    if (catalogue_closed_up(fp)) return false;
    if (readers_allowed(options) < 2) return false;
    const std::int64_t size = sys::regular_file_size(fp->fd);
    if (options.at_every_pass) return size > at;
    return size - at >= least_size && workers_for(size - at, options) > 0;
}

template <pass_query Query>
bool parallel_pass(catalogue_stream* fp, const Query& query) {
    const std::int64_t start = catalogue_position(fp);
    const std::int64_t size = start < 0 ? -1 : sys::regular_file_size(fp->fd);
    if (size <= start) return false;
    const pass_options& options = fp->options.pass;
    if (options.during_pass != nullptr) options.during_pass();
    const unsigned workers = workers_for(size - start, options);
    pass_plan<Query> plan{
        fp, &query, start, catalogue_peek(fp), segment_ends(start, size, workers, options), {}, {},
        {}, {},     {}};
    plan.looks.resize(plan.ends.size());
    plan.finished = std::vector<std::atomic<bool>>(plan.ends.size());
    plan.first_stopped.store(plan.ends.size(), std::memory_order_relaxed);
    worker_block own;
    try {
        own = new_block();
    } catch (const std::bad_alloc&) {
        return false;  // the one-core reading goes on
    }
    run_readers(plan, own.text(), workers);
    // The first stop in file order, else where the last segment's lines ended; for the search,
    // the first header mark and the last sure record end before it.
    std::int64_t to = -1;
    std::int64_t record_end = -1;
    std::int64_t mark = -1;
    std::int64_t line = start;  // the last line start known (or the start, a piece start)
    // A place before a segment's first line start is taken at the start of its piece.
    const auto piece_of = [&](std::int64_t at) { return piece_on_grid(line, at, Query::piece); };
    for (const segment_look& look : plan.looks) {
        if (look.record_end >= 0) record_end = look.record_end;
        if (mark < 0 && look.mark >= 0) mark = look.mark_raw ? piece_of(look.mark) : look.mark;
        if (look.stopped) {
            to = look.raw ? piece_of(look.stop) : look.stop;
            break;
        }
        if (look.last_line > line) line = look.last_line;
        if (look.next > to) to = look.next;
        // A segment inside one line, looked through to its end (or the file's): no stop there.
        if (look.last_line < 0 && look.clean_to >= 0 && piece_of(look.clean_to) > to)
            to = piece_of(look.clean_to);
    }
    to = pass_end<std::int64_t>(to, mark, record_end, -1);
    catalogue_move_to(fp, to > start ? to : start);
    return to > start;
}

template bool parallel_pass(catalogue_stream* fp, const lookup_query& query);
template bool parallel_pass(catalogue_stream* fp, const search_query& query);
