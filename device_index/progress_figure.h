// The figure a busy query shows in the " Searching... " panel on the frames presented while it
// works: how much of the catalogue has been looked through, such as "37% of 64.0 GB".
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/backend.h"
#include "device_index/reader/catalogue.h"

// Writes the figure for passed bytes of a catalogue of size bytes (size > 0) into out, of n
// bytes: the whole percent passed, rounded down and at most 99 (the query is still busy, also
// over a file that grew), "of", and the size in units of 1024 bytes with one decimal, rounded
// down, such as "37% of 64.0 GB", or in bytes below one KB.
void progress_figure(char* out, std::size_t n, std::int64_t passed, std::int64_t size);

// The note of a query reading fp: the figure centred on the middle row of the result panel, in
// its colours, while fp is open on a file of a known size; nothing otherwise.
class query_progress final : public console::busy_note {
public:
    explicit query_progress(const catalogue_stream* fp) : fp_(fp) {}
    bool note(console::busy_line& line) const override;

private:
    const catalogue_stream* fp_;
};

// Has the current backend show fp's query_progress on its busy frames for as long as it lives.
class query_progress_shown {
public:
    explicit query_progress_shown(const catalogue_stream* fp);
    query_progress_shown(const query_progress_shown&) = delete;
    query_progress_shown& operator=(const query_progress_shown&) = delete;
    ~query_progress_shown();

private:
    query_progress note_;
};
