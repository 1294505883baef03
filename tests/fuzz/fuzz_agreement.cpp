// Fuzz target for the fast reading against the plain one: the input is a forcing, a query and a
// catalogue layout (tests/support/catalogue_layout.h), field by field; the layout's catalogue read
// by the lookup or the search, forced so, must show what the plain reading shows, else the target
// aborts with the layout, the query and the forcing written out. On one core the reading must also
// read as many pieces as it does at 16 lanes: the pass-overs end where the text says.
//
// The input, each field taken by catalogue_layout::choices::below from as many bytes as its range
// needs (little-endian, one byte for a range of up to 256, two up to 65,536, three up to 2^24,
// four beyond):
//   lanes       below(4), an index into the lanes the processor runs (modulo their count), the
//               widest first and the emulated 64 last
//   workers     below(4): 0 reads on one core, else that many workers at every pass-over
//   segment     below(4096): segments of 16 more bytes than that, no fewer than the file's 1/256
//   query       below(2): 0 a lookup, number 1 + below(256); 1 a search, length 1 + below(8),
//               each character ' ' + below(65) (blank to '`', as the search's upper-casing gives)
//   text        the layout's text, the same way: length 1 + below(7), each character ' ' +
//   below(65) parts       to the input's end, at most 24: kind below(8) (catalogue_layout::kind's
//   order),
//               size below(2^18), distance below(2^17), number below(256), salt below(2^32);
//               records take size modulo 64, cr_lines modulo 4096, quiet_steps 1 + size modulo 8
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/fuzz/fuzz_input.h"
#include "tests/support/catalogue_layout.h"
#include "tests/support/fast_reading.h"

namespace {

using catalogue_layout::kind;

// The choices of a layout from the fuzzer's bytes: 0 past their end.
class byte_choices final : public catalogue_layout::choices {
public:
    explicit byte_choices(fuzz::bytes& in) : in_(in) {}
    std::uint32_t below(std::uint32_t n) override {
        std::uint64_t value = 0;
        int shift = 0;
        for (std::uint64_t range = 1; range < n; range <<= 8, shift += 8)
            value |= std::uint64_t{in_.byte()} << shift;
        return static_cast<std::uint32_t>(value % n);
    }

private:
    fuzz::bytes& in_;
};

std::string text_of(catalogue_layout::choices& c, std::uint32_t longest) {
    std::string text(1 + c.below(longest), ' ');
    for (char& ch : text) ch = static_cast<char>(' ' + c.below(65));
    return text;
}

catalogue_layout::part part_of(catalogue_layout::choices& c) {
    catalogue_layout::part p;
    p.what = static_cast<kind>(c.below(8));
    p.size = static_cast<int>(c.below(1u << 18));
    p.distance = static_cast<int>(c.below(1u << 17));
    p.number = static_cast<int>(c.below(256));
    p.salt = c.below(0xFFFFFFFFu);
    if (p.what == kind::records) p.size %= 64;
    if (p.what == kind::cr_lines) p.size %= 4096;
    if (p.what == kind::quiet_steps) p.size = 1 + p.size % 8;
    return p;
}

char work_dir[] = "/tmp/fuzz_agreement.XXXXXX";
std::string catalogue_path;

void remove_work_dir() {
    ::unlink(catalogue_path.c_str());
    ::rmdir(work_dir);
}

bool write_catalogue(const std::string& bytes) {
    std::FILE* f = std::fopen(catalogue_path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (::mkdtemp(work_dir) == nullptr) std::abort();
    catalogue_path = std::string(work_dir) + "/DEVICE.DOC";
    std::atexit(remove_work_dir);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    fuzz::bytes in{data, size};
    byte_choices c(in);
    const std::vector<scan_lanes> widths = lane_widths();
    reading_forcing forcing;
    forcing.lanes = widths[c.below(4) % widths.size()];
    forcing.workers = c.below(4);
    forcing.segment = 16 + c.below(4096);
    catalogue_layout::query q;
    if (c.below(2) == 0)
        q.number = 1 + static_cast<int>(c.below(256));
    else
        q.search = text_of(c, 8);
    catalogue_layout::layout layout;
    layout.text = text_of(c, 7);
    while (!in.done() && layout.parts.size() < 24) layout.parts.push_back(part_of(c));
    const std::string bytes = catalogue_layout::render(layout);
    if (bytes.size() > std::size_t{1} << 20) return 0;
    if (forcing.segment < bytes.size() / 256) forcing.segment = bytes.size() / 256;
    if (!write_catalogue(bytes)) std::abort();
    std::size_t pieces = 0;
    std::string difference = first_difference(
        plain_answer(bytes, q), fast_answer(catalogue_path.c_str(), q, forcing, false, &pieces));
    if (difference.empty() && forcing.workers == 0 && forcing.lanes != scan_lanes::sse2_16) {
        std::size_t narrow = 0;
        fast_answer(catalogue_path.c_str(), q, {scan_lanes::sse2_16}, false, &narrow);
        if (narrow != pieces)
            difference = "the reading read " + std::to_string(pieces) + " pieces, at 16 lanes " +
                         std::to_string(narrow);
    }
    if (difference.empty()) return 0;
    std::fprintf(stderr, "%s, %s:\n%s\nlayout (%zu bytes): %s\n", describe(q).c_str(),
                 describe(forcing).c_str(), difference.c_str(), bytes.size(),
                 describe(layout).c_str());
    std::abort();
}
