// Realistic device catalogues for benchmarks and differential tests, deterministic from a seed:
// CRLF lines, code page 437 letters, long lines, odd records and optional stray carriage returns.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace catalogue_generator {

struct options {
    std::uint64_t seed = 1;
    long records = 1000;
    // Regular records carry numbers from low_number to high_number; the closing marker record
    // carries marker_number, which no other record has.
    int low_number = 1000;
    int high_number = 30000;
    int marker_number = 999;
    // About one line in this many gets a carriage return somewhere inside it (0: none).
    int stray_cr_every = 0;
};

// Texts the generator never writes except where stated, for queries with known answers.
inline constexpr const char* marker_text = "Quixotic Zephyr";  // only in the marker record
inline constexpr const char* absent_text = "Wyvern Jukebox";   // nowhere
inline constexpr int absent_number = 998;                      // carried by no header

// Appends the whole catalogue to out: records in order, then the marker record last.
void append_catalogue(const options& opt, std::string& out);
// Writes the whole catalogue to file in chunks and returns the number of bytes written, or -1
// when writing fails.
long long write_catalogue(const options& opt, std::FILE* file);

}  // namespace catalogue_generator
