// Every fast path against the plain reading on random layouts: long lines with header marks at
// every distance from their end, lines longer than a segment, marks and texts across block and
// segment edges, quiet 64-byte steps, lines ended by carriage returns alone, NUL runs and 0x1A;
// the lookups and searches read at every lane width on one core, and on several cores with the
// workers and segment sizes each seed forces. A failure names its seed, the layout, the query and
// the forcing; DEVICE_INDEX_AGREEMENT_SEEDS=first[:count] runs those seeds instead.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/catalogue_layout.h"
#include "tests/support/fast_reading.h"
#include "tests/support/work_dir.h"

namespace {

using catalogue_layout::choices;
using catalogue_layout::seeded_choices;

struct seed_range {
    std::uint64_t first = 1;
    std::uint64_t count = 0;
};

// The seeds the environment names (DEVICE_INDEX_AGREEMENT_SEEDS=first[:count]), if it does.
bool asked_seeds(seed_range* range) {
    const char* asked = std::getenv("DEVICE_INDEX_AGREEMENT_SEEDS");
    if (asked == nullptr || *asked == '\0') return false;
    char* rest = nullptr;
    range->first = std::strtoull(asked, &rest, 10);
    range->count = *rest == ':' ? std::strtoull(rest + 1, nullptr, 10) : 1;
    return true;
}

// One layout in four reaches past a block (256 KiB), the others are small.
std::size_t most_bytes(std::uint64_t seed) {
    return seed % 4 == 0 ? std::size_t{700} << 10 : std::size_t{48} << 10;
}

// Segments of 16 bytes to some tens of thousands: shorter and longer than the layouts' long
// lines, so that segments start inside them, before and after their marks. A layout is cut into
// a few hundred at most, as each pass-over reads every segment of the rest of the file.
std::size_t segment_size(choices& c, std::size_t bytes) {
    const std::size_t size = 16 + c.below(1u << (4 + c.below(12)));
    return size > bytes / 256 ? size : bytes / 256;
}

// Every lane width on one core; or on several cores, one to three workers in a segment size of
// the seed's, the lanes taken by turns (each pass-over there starts its workers anew).
std::vector<reading_forcing> forcings(std::uint64_t seed, bool several, std::size_t bytes) {
    const std::vector<scan_lanes> widths = lane_widths();
    if (!several) {
        std::vector<reading_forcing> out;
        for (const scan_lanes lanes : widths) out.push_back({lanes});
        return out;
    }
    seeded_choices c(seed * 0x9E3779B97F4A7C15u);
    const scan_lanes lanes = widths[seed % widths.size()];
    const unsigned workers = 1 + c.below(3);
    return {{lanes, workers, segment_size(c, bytes)}};
}

void report(std::uint64_t seed, const catalogue_layout::query& q, const std::string& forcing,
            const catalogue_layout::layout& layout, const std::string& bytes,
            const std::string& difference) {
    ADD_FAILURE() << "seed " << seed << ", " << describe(q) << ", " << forcing << ":\n"
                  << difference << "\nlayout (" << bytes.size() << " bytes): " << describe(layout);
}

std::string pieces_by_width(const std::vector<reading_forcing>& forced,
                            const std::vector<std::size_t>& pieces) {
    std::string out = "the reading read";
    for (std::size_t i = 0; i < forced.size(); ++i)
        out += " " + std::to_string(pieces[i]) + " pieces at " + describe(*forced[i].lanes) + ";";
    return out;
}

// The queries of the seed's layout read under each forcing give what the plain reading gives;
// on one core also with the search's back-off carried as the search carries it. Returns false
// after a failure.
bool agrees(std::uint64_t seed, bool several) {
    seeded_choices c(seed);
    const catalogue_layout::layout layout = catalogue_layout::make_layout(c, most_bytes(seed));
    const std::string bytes = catalogue_layout::render(layout);
    work_dir::scoped_dir dir;
    dir.write("DEVICE.DOC", bytes);
    const std::vector<reading_forcing> forced = forcings(seed, several, bytes.size());
    for (const catalogue_layout::query& q : catalogue_layout::queries_of(layout, c)) {
        const std::string expected = plain_answer(bytes, q);
        std::vector<std::size_t> pieces;
        for (const reading_forcing& f : forced) {
            const std::string difference = first_difference(
                expected, fast_answer("DEVICE.DOC", q, f, false, &pieces.emplace_back()));
            if (difference.empty()) continue;
            report(seed, q, describe(f), layout, bytes, difference);
            return false;
        }
        // On one core the pass-overs end where the text says, whatever the lanes: a width that
        // leaves more or fewer pieces to the reading looks otherwise than the others.
        if (!several && std::adjacent_find(pieces.begin(), pieces.end(), std::not_equal_to<>()) !=
                            pieces.end()) {
            report(seed, q, "lanes of each width", layout, bytes, pieces_by_width(forced, pieces));
            return false;
        }
        if (several || q.number > 0) continue;
        const std::string difference =
            first_difference(expected, fast_answer("DEVICE.DOC", q, {}, true));
        if (difference.empty()) continue;
        report(seed, q, "the back-off carried", layout, bytes, difference);
        return false;
    }
    return true;
}

// At most this many seeds are reported, so that a fault everywhere reads as a few failures.
constexpr int most_failures = 5;

// A block of seeds read on one core or on several; the blocks run side by side.
struct seed_block {
    bool several;
    seed_range seeds;
};

// How a block shows in the test's listing.
void PrintTo(const seed_block& block, std::ostream* out) {
    *out << "seeds " << block.seeds.first << " to " << block.seeds.first + block.seeds.count - 1
         << (block.several ? " on several cores" : " on one core");
}

class agreement : public testing::TestWithParam<seed_block> {};

TEST_P(agreement, TheFastReadingShowsWhatThePlainReadingShows) {
    seed_range range = GetParam().seeds;
    if (asked_seeds(&range) && GetParam().seeds.first != 1) GTEST_SKIP() << "the seeds asked for";
    int failures = 0;
    for (std::uint64_t seed = range.first; seed < range.first + range.count; ++seed)
        if (!agrees(seed, GetParam().several) && ++failures == most_failures) return;
}

// 1,500 seeds on one core and 1,500 on several, in blocks of 500.
constexpr std::uint64_t block_seeds = 500;

std::vector<seed_block> blocks(bool several) {
    std::vector<seed_block> out;
    for (std::uint64_t first = 1; first <= 3 * block_seeds; first += block_seeds)
        out.push_back({several, {first, block_seeds}});
    return out;
}

std::string block_name(const testing::TestParamInfo<seed_block>& info) {
    const seed_range& r = info.param.seeds;
    return "seeds_" + std::to_string(r.first) + "_to_" + std::to_string(r.first + r.count - 1);
}

INSTANTIATE_TEST_SUITE_P(OnOneCoreAtEveryLaneWidth, agreement, testing::ValuesIn(blocks(false)),
                         block_name);
INSTANTIATE_TEST_SUITE_P(OnSeveralCores, agreement, testing::ValuesIn(blocks(true)), block_name);

}  // namespace
