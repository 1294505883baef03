// Damaged and awkward catalogues for the differential test: stray carriage returns (also inside
// the texts searched for), NUL and 0x1A bytes, lines cut at the read sizes, missing separators.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace catalogue_damage {

// Applies about `hits` random damages to file, driven by seed. Texts from `texts` are written into
// the file split by carriage returns and placed across the 69-, 84- and 99-byte piece ends.
void damage(std::string& file, std::uint64_t seed, int hits, const std::vector<std::string>& texts);

// Breaks each occurrence of text (matched without case) in file with a carriage return inside.
void split_by_carriage_returns(std::string& file, const std::string& text);

// A generated catalogue of one of the benchmark's shapes, damaged or not by its seed, with search
// texts and device numbers that exercise it: words and pieces of its own lines, fixed texts, and
// the numbers it may carry.
struct catalogue_case {
    std::string bytes;
    std::vector<std::string> searches;  // upper-cased
    std::vector<int> numbers;
};
catalogue_case make_case(std::uint64_t seed);

}  // namespace catalogue_damage
