// The figure of a busy query, from what the catalogue reader publishes as it reads.
#include "device_index/progress_figure.h"

#include <cinttypes>
#include <cstdio>

#include "device_index/panels.h"

namespace {

// The whole percent of size that passed is, rounded down, at most 99.
int percent_passed(std::int64_t passed, std::int64_t size) {
    if (passed >= size) return 99;
    if (passed <= 0) return 0;
    // passed * 100 fits for any file under 92 PB; a larger one is counted in hundredths.
    constexpr std::int64_t largest = INT64_MAX / 100;
    const std::int64_t percent = size <= largest ? passed * 100 / size : passed / (size / 100);
    return percent < 99 ? static_cast<int>(percent) : 99;
}

}  // namespace

void progress_figure(char* out, std::size_t n, std::int64_t passed, std::int64_t size) {
    static constexpr const char* units[] = {"KB", "MB", "GB", "TB", "PB"};
    const int percent = percent_passed(passed, size);
    if (size < 1024) {
        std::snprintf(out, n, "%d%% of %" PRId64 " bytes", percent, size);
        return;
    }
    std::int64_t unit = 1024;
    std::size_t u = 0;
    while (u + 1 < sizeof units / sizeof units[0] && size / 1024 >= unit) {
        unit *= 1024;
        ++u;
    }
    const std::int64_t tenths = size % unit * 10 / unit;
    std::snprintf(out, n, "%d%% of %" PRId64 ".%" PRId64 " %s", percent, size / unit, tenths,
                  units[u]);
}

bool query_progress::note(console::busy_line& line) const {
    const catalogue_progress now = catalogue_progress_of(fp_);
    if (now.size <= 0) return false;
    progress_figure(line.text, sizeof line.text, now.passed, now.size);
    result_panel_line(line);
    return true;
}

query_progress_shown::query_progress_shown(const catalogue_stream* fp) : note_(fp) {
    console::current_backend().note_busy(&note_);
}

query_progress_shown::~query_progress_shown() { console::current_backend().note_busy(nullptr); }
