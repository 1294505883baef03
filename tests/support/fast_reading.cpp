// Every forcing goes through reading_forcing, so that a change in how the reader takes its lane
// width or its pass-over options changes this file alone.
#include "tests/support/fast_reading.h"

#include <algorithm>
#include <span>

#include "device_index/reader/byte_scan.h"
#include "device_index/reader/record_format.h"

stream_lines::stream_lines(const char* path, bool skipping, const catalogue_options& options,
                           bool backoff_carried)
    : skipping_(skipping), backoff_carried_(backoff_carried) {
    // The options are put into the handle first, so they are already in place when the path is
    // opened.
    fp_.options = options;
    opened_ = catalogue_open_path(&fp_, path);
}

bool stream_lines::gets(char* buffer, int n) {
    if (catalogue_gets(buffer, n, &fp_) == nullptr) return false;
    // Only reads that returned a piece are counted; the failing call that ends the reading is not.
    ++pieces_;
    return true;
}

void stream_lines::before_header_scan(int device_number) {
    // The cast keeps the low 16 bits of the number, so 65537 would be looked for as 1.
    if (skipping_) skip_to_header_line(&fp_, static_cast<int16_t>(device_number), &ahead_);
}

void stream_lines::between_records(const char* search) {
    // Unless the state is carried, each gap between records starts from a fresh backoff; otherwise
    // the skip goes on with what the previous call left in it.
    if (!backoff_carried_) backoff_ = {};
    if (skipping_)
        skip_unmatched_records(&fp_, search, record_format::separator_pattern, &backoff_);
}

catalogue_options options_of(const reading_forcing& forcing) {
    catalogue_options options;
    options.pass.workers = forcing.workers;
    options.pass.segment = forcing.segment;
    // Zero workers leaves this off.
    options.pass.at_every_pass = forcing.workers > 0;
    options.pass.during_pass = forcing.during_pass;
    return options;
}

forced_reading::forced_reading(const reading_forcing& forcing) : options_(options_of(forcing)) {
    // With no lane width in the forcing, nothing is emplaced and the reader's own choice stands.
    if (forcing.lanes) lanes_.emplace(*forcing.lanes);
}

std::vector<scan_lanes> lane_widths() {
    const std::span<const scan_lanes> here = scan_lanes_here();
    return {here.begin(), here.end()};
}

std::string describe(scan_lanes lanes) { return std::string(scan_lanes_name(lanes)) + " lanes"; }

std::string describe(const reading_forcing& forcing) {
    std::string out = forcing.lanes ? describe(*forcing.lanes) : "the widest lanes";
    if (forcing.workers == 0) return out + ", one core";
    return out + ", " + std::to_string(forcing.workers) + " workers in segments of " +
           std::to_string(forcing.segment);
}

namespace {

using reference_catalogue::lookup_shown;
using reference_catalogue::match_shown;

// A line's bytes, those that do not print escaped, so that answers compare as text.
std::string printable(const std::string& text) {
    // Line feeds and backslashes inside a field are escaped too, so a line feed in an answer
    // always comes from written(), and a backslash always starts an escape.
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : text) {
        // Taken as unsigned so that bytes from 0x80 up give valid digit indexes: 0xC4 gives 12 and
        // 4, written \xc4.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u < 127 && c != '\\') {
            out += c;
        } else {
            out += "\\x";
            out += digits[u >> 4];
            out += digits[u & 15];
        }
    }
    return out;
}

std::string written(const lookup_shown& shown) {
    if (!shown.found) return "not found\n";
    std::string out = "found\nname " + printable(shown.name) + "\nprice " + printable(shown.price) +
                      "\nfirst " + printable(shown.first) + "\n";
    for (const auto& row : shown.rows)
        out += "row " + std::to_string(row.row) + " " + printable(row.text) + "\n";
    return out;
}

std::string written(const std::vector<match_shown>& matches) {
    std::string out;
    for (const match_shown& m : matches) {
        out += "match " + printable(m.device) + " | " + printable(m.name) + " | " +
               printable(m.price) + "\n";
        for (const std::string& line : m.disc) out += "  " + printable(line) + "\n";
    }
    // The closing count makes an empty result "0 matches" rather than an empty string.
    return out + std::to_string(matches.size()) + " matches\n";
}

// Both readings run through this one template, so a difference between their answers comes from
// the source and not from the way it is asked.
template <class source>
std::string answer(source& in, const catalogue_layout::query& q) {
    return q.number > 0 ? written(reference_catalogue::lookup(in, q.number))
                        : written(reference_catalogue::search(in, q.search));
}

// The line of text that holds at, numbered.
std::string line_at(const std::string& text, std::size_t at, std::size_t number) {
    // The search back starts before at, so a line feed standing at at ends its line instead of
    // starting the next: in "ab\ncd", 2 gives "ab" and 4 gives "cd".
    const std::size_t start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t from = at == 0 || start == std::string::npos ? 0 : start + 1;
    const std::size_t end = text.find('\n', at);
    return "line " + std::to_string(number) + ": " +
           text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

std::string plain_answer(const std::string& bytes, const catalogue_layout::query& q) {
    reference_catalogue::text_stream in(bytes);
    return answer(in, q);
}

std::string fast_answer(const char* path, const catalogue_layout::query& q,
                        const reading_forcing& forcing, bool backoff_carried, std::size_t* pieces) {
    // Declared before the stream so that it is destroyed after it, and the forcing holds for the
    // whole reading.
    const forced_reading forced(forcing);
    stream_lines in(path, true, forced.options(), backoff_carried);
    // This text equals no written answer, so a failed open shows up as a difference; pieces is
    // left untouched.
    if (!in.opened()) return "the catalogue cannot be opened\n";
    std::string shown = answer(in, q);
    if (pieces != nullptr) *pieces = in.pieces();
    return shown;
}

// Returns an empty string when the answers are equal. When one is the start of the other, the
// difference lies at the shorter one's end.
std::string first_difference(const std::string& expected, const std::string& got) {
    std::size_t at = 0;
    while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
    if (at == expected.size() && at == got.size()) return "";
    const auto line =
        static_cast<std::size_t>(std::count(
            expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(at), '\n')) +
        1;
    return "the plain reading's " + line_at(expected, at, line) + "\nthe fast reading's " +
           line_at(got, at, line);
}
