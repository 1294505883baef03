// The segments taken in file order by the calling thread and the workers; once one holds a stop,
// no later one is taken and those being read are given up.
#include "device_index/reader/parallel_pass.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "device_index/reader/segment_reader.h"
#include "device_index/system/system.h"

namespace {

constexpr std::size_t block_size = catalogue_stream::block_size;

// Below it the workers were measured no faster than one core (15.6 MB even, 31 MB faster).
constexpr std::int64_t least_size = std::int64_t{16} << 20;
constexpr std::int64_t least_share = std::int64_t{2} << 20;  // the least a worker or segment gets
// Read by the calling thread alone before any worker starts: a stop there costs no thread.
constexpr std::int64_t first_segment = std::int64_t{1} << 20;
constexpr std::int64_t most_segment = std::int64_t{16} << 20;

// Publishes the segments done in file order before the first stop as passed over, segment i now
// done. The flags are seq_cst: two readers finishing n and n + 1 each store their flag and load
// the other's, and with release and acquire both may load false, so n + 1 is folded by nobody.
template <class Query>
void fold_finished(pass_plan<Query>& plan, std::size_t i) {
    plan.finished[i].store(true, std::memory_order_seq_cst);
    std::size_t n = plan.folded.load(std::memory_order_relaxed);
    while (n < plan.ends.size() && plan.finished[n].load(std::memory_order_seq_cst) &&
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

// The workers for rest bytes: a reader per share, the calling thread too, one per processor.
unsigned workers_for(std::int64_t rest, const pass_options& options) {
    if (options.workers != 0) return options.workers;
    const std::int64_t workers =
        std::min<std::int64_t>(rest / least_share, readers_allowed(options)) - 1;
    return workers > 0 ? static_cast<unsigned>(workers) : 0;
}

// The segment ends from start to size: a first one read alone, then about eight per reader.
std::vector<std::int64_t> segment_ends(std::int64_t start, std::int64_t size, unsigned workers,
                                       const pass_options& options) {
    std::vector<std::int64_t> ends;
    const std::int64_t share = (size - start) / (8 * (std::int64_t{workers} + 1));
    const std::int64_t length =
        options.segment != 0
            ? static_cast<std::int64_t>(options.segment)
            : (std::clamp(share, least_share, most_segment) + 65535) / 65536 * 65536;
    std::int64_t at = start + (options.segment != 0 ? length : first_segment);
    for (; at < size; at += length) ends.push_back(at);
    ends.push_back(size);
    return ends;
}

// A reader's block, from a plain new[]: a type aligned on a cache line, from the aligned new,
// was measured 1.6 times as slow on 15 processors over a 200 MB line of words.
std::unique_ptr<char[]> new_block() { return std::unique_ptr<char[]>(new char[block_size + 63]); }

// The block's first byte on a cache line, as the stream's is.
char* on_cache_line(const std::unique_ptr<char[]>& block) {
    return block.get() + (-reinterpret_cast<std::uintptr_t>(block.get()) & 63);
}

// Runs the readers, the calling thread the first segment alone; on return the workers ended.
template <class Query>
void run_readers(pass_plan<Query>& plan, char* own_block, unsigned workers) {
    plan.next_segment.store(1, std::memory_order_relaxed);
    plan.looks[0] = look_through(plan, 0, reader_block{own_block});
    fold_finished(plan, 0);
    if (plan.looks[0].stopped || plan.ends.size() == 1) return;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::vector<std::thread> threads;
    try {
        blocks.reserve(workers);
        threads.reserve(workers);
        for (unsigned w = 0; w < workers; ++w) {
            blocks.push_back(new_block());
            char* block = on_cache_line(blocks.back());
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
    // A file small when opened is taken as small: no system call is made at every block.
    const pass_options& options = fp->options.pass;
    if (!options.at_every_pass && fp->opened_size - at < least_size) return false;
    // A closed-up block (its offsets are not the file's): the next most likely holds carriage
    // returns inside lines too, where the workers stop, so it is passed over on one core as well.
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
    std::unique_ptr<char[]> own;
    try {
        own = new_block();
    } catch (const std::bad_alloc&) {
        return false;  // the one-core reading goes on
    }
    run_readers(plan, on_cache_line(own), workers);
    // The first stop in file order, else where the last lines ended, with the search's answers.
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
        if (look.last_line < 0 && look.clean_to >= 0) to = std::max(to, piece_of(look.clean_to));
    }
    to = pass_end<std::int64_t>(to, mark, record_end, -1);
    catalogue_move_to(fp, to > start ? to : start);
    return to > start;
}

template bool parallel_pass(catalogue_stream* fp, const lookup_query& query);
template bool parallel_pass(catalogue_stream* fp, const search_query& query);
