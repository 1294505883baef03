// A small language of catalogue layouts, drawn from a seed or a fuzzer's bytes, for the tests that
// hold the fast reading to the plain one: runs of records, lines longer than a segment with a
// header mark at a chosen distance from their end, stretches of lines ended by carriage returns
// alone, NUL runs, a 0x1A, lines whose line feed falls at the start of a 64-byte step, texts across
// a block's edge; and the queries that look at them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace catalogue_layout {

// Where the choices of a layout come from.
class choices {
public:
    virtual ~choices() = default;
    // A number from 0 to n - 1 (n >= 1).
    virtual std::uint32_t below(std::uint32_t n) = 0;
};

// Choices drawn from a seed.
class seeded_choices final : public choices {
public:
    explicit seeded_choices(std::uint64_t seed) : rng_(seed) {}
    std::uint32_t below(std::uint32_t n) override { return static_cast<std::uint32_t>(rng_() % n); }

private:
    std::mt19937_64 rng_;
};

// The kinds of part a layout is made of; each part's fields say what they mean for its kind.
enum class kind {
    records,      // `size` records (some with odd headers, lines of a piece's length, a separator
                  // among their fixed lines or cut by a piece's end), a third holding the text
    long_line,    // a line of `size` bytes, the header mark of `number` starting `distance` bytes
                  // before its end (none when the line is shorter), perhaps the text and a stray
                  // CR, then a record's lines
    cr_lines,     // `size` lines ended by carriage returns alone, headers among them, then a LF
    nul_run,      // `size` NUL bytes, ending a line or not
    end_mark,     // a 0x1A: the text ends here, whatever follows
    quiet_steps,  // a record holding the text, then a line whose line feed stands `size` 64-byte
                  // steps after its start (its CR, if any, in lane 63 before), then a line holding
                  // the text and a mark past its first piece; or then a record whose text a stray
                  // CR in lane 63 splits
    block_edge,   // records up to `distance` bytes before the next block edge, then the text or
                  // a header of `number` across it
    split_text,   // a record whose text is split by a carriage return, and stray carriage returns
};

struct part {
    kind what = kind::records;
    int size = 0;
    int distance = 0;
    int number = 0;
    std::uint32_t salt = 0;  // the part's own small choices: line ends, cases, forms
};

struct layout {
    std::vector<part> parts;
    std::string text;  // the text its records hold in any case, upper-cased
};

// A query: the lookup of number when number > 0, else the search for search (upper-cased).
struct query {
    int number = 0;
    std::string search;
};

// A layout of about most_bytes bytes at most (a block edge part only when that reaches one).
layout make_layout(choices& c, std::size_t most_bytes);

// The catalogue's bytes: the same for the same layout, always.
std::string render(const layout& l);

// The layout written out, enough to rebuild it by hand.
std::string describe(const layout& l);

// The queries for a layout: lookups of numbers it holds and of one it does not, searches for its
// text, a piece of it, the header mark and a text of the choices'.
std::vector<query> queries_of(const layout& l, choices& c);

// The query written out.
std::string describe(const query& q);

}  // namespace catalogue_layout
