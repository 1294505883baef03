// Realistic device catalogues for benchmarks and differential tests, deterministic from a seed:
// CRLF, LF or CR lines, code page 437 letters, long lines, odd records, header numbers written in
// many forms and optional stray carriage returns; or one line longer than any block, then one
// record.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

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
    // Lines end in CR LF, else in LF alone.
    bool crlf = true;
    // The lines before the marker record end in a carriage return alone (an old Mac file: one
    // line to the reading), the last of them with a line feed after it; the marker record's
    // lines end as crlf says.
    bool cr_only = false;
    // The header forms. Every number keeps its 16-bit value (low_number to high_number) whatever
    // form it is written in. About one header in this many:
    //   wrapped_every: has 65,536 times a number of 1 to 8 digits added (5 to 13 digits in all);
    //   lead_every: has blanks, a tab or a sign before its digits (a minus sign before the digits
    //     of 65,536 times a number less the value);
    //   remark_every: has a remark after its number.
    // 0 for each leaves the forms of the first catalogues: one header in 40 with a blank before
    // the number, one in 25 with " (discontinued)" after it.
    int wrapped_every = 0;
    int lead_every = 0;
    int remark_every = 0;
    // Records of 3 to 15 lines (header, name, ..., separator), else of 6 lines and more.
    bool short_records = false;
    // Every description line 100 to 259 bytes long (read in several pieces).
    bool long_lines = false;
    // When above 0, records are written until the catalogue holds at least this many bytes
    // (records then counts only as an upper bound).
    long long least_bytes = 0;
    // The shapes without records: when not none, the catalogue is one run of least_bytes bytes
    // with no line feed in it, a line end, and the marker record alone.
    //   nul_bytes: the run is NUL bytes;
    //   word_line: the run is words and blanks, with no header mark in it.
    enum class filler_kind { none, nul_bytes, word_line };
    filler_kind filler = filler_kind::none;
};

// Texts the generator never writes except where stated, for queries with known answers.
inline constexpr const char* marker_text = "Quixotic Zephyr";  // only in the marker record
inline constexpr const char* absent_text = "Wyvern Jukebox";   // nowhere
inline constexpr int absent_number = 998;                      // carried by no header

// Appends the whole catalogue to out: records in order, then the marker record last.
void append_catalogue(const options& opt, std::string& out);
// Writes the whole catalogue to file and returns the number of bytes written, or -1 when writing
// fails.
long long write_catalogue(const options& opt, std::FILE* file);
// Hands the whole catalogue to take in order, in chunks of about a megabyte; stops and returns
// false as soon as take does.
bool generate_in_chunks(const options& opt, const std::function<bool(std::string_view)>& take);

}  // namespace catalogue_generator
