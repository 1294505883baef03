// Thousands of queries in one process on the sample catalogue: lookups and searches, found and
// not found. No query leaves a file open and memory stays flat from the first batch to the last.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "device_index/device_index.h"
#include "tests/support/open_files.h"
#include "tests/support/work_dir.h"

namespace {

namespace keys = console::keys;

// The queries of one round, each ending where the next query screen starts: "N" chooses
// "Next Search" in the end-of-query menu and "New Prameter" in the match menu; "C" goes on to
// the next match and means nothing to the end-of-query menu.
std::string one_round() {
    std::string r;
    r += "101\rN";                                  // the first device
    r += "150\rN";                                  // one further down
    r += "999\rN";                                  // a device that is not listed
    r += "0\rN";                                    // not a device number
    r += "\rmodem\r" + std::string(40, 'C') + "N";  // every match, then the end of the file
    r += "\rmouse\rN";                              // the first match, then a new query
    r += "\rzqxj\rN";                               // no match at all
    return r;
}
constexpr int queries_per_round = 7;
// A tone ends every query and sounds for every match shown: three modems and one mouse.
constexpr int tones_per_round = 7 + 3 + 1;

#if defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ASAN 1
#endif
#endif

#ifdef SOAK_UNDER_ASAN
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();  // the sanitizer's runtime
#endif

// What must stay flat, in bytes: the resident size; under AddressSanitizer, which keeps freed
// blocks back from reuse so that the resident size grows there, the heap it counts as in use.
long memory_in_use() {
#ifdef SOAK_UNDER_ASAN
    return static_cast<long>(__sanitizer_get_current_allocated_bytes());
#else
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * sysconf(_SC_PAGESIZE);
#endif
}

struct batch_result {
    int status;
    long tones;
    double seconds;
};

// One run of the program: rounds of queries, then F2.
batch_result run_batch(int rounds) {
    std::string script;
    for (int i = 0; i < rounds; ++i) script += one_round();
    script += keys::f2;
    console::reset_screen();
    console::scripted_backend backend(script);
    console::use_backend(&backend);
    const auto start = std::chrono::steady_clock::now();
    int status = -1;
    try {
        status = device_index();
    } catch (const console::script_exhausted&) {
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    console::use_backend(nullptr);
    EXPECT_FALSE(backend.keys_left());
    const auto& events = backend.events();
    return {status, std::count(events.begin(), events.end(), "tone 50"), took.count()};
}

TEST(soak, ThousandsOfQueriesLeaveNoFileOpenAndMemoryFlat) {
    work_dir::scoped_dir dir;
    std::filesystem::copy_file(DEVICE_INDEX_SAMPLE, dir.path() / "DEVICE.DOC");
    constexpr int batches = 10, rounds = 100;
    const int fds = open_files::count();
    long after_first = 0;
    for (int b = 0; b < batches; ++b) {
        const batch_result r = run_batch(rounds);
        ASSERT_EQ(r.status, 0) << "batch " << b;
        ASSERT_EQ(r.tones, rounds * tones_per_round) << "batch " << b;
        ASSERT_EQ(open_files::count(), fds) << "batch " << b;
        const long memory = memory_in_use();
        if (b == 0) after_first = memory;
        std::printf("batch %d: %d queries in %.3f s, memory in use %ld KiB\n", b,
                    rounds * queries_per_round, r.seconds, memory / 1024);
    }
    // After the first batch has touched everything (and started the output buffer), later
    // batches add nothing of their own; the program itself takes no heap at all.
    EXPECT_LE(memory_in_use() - after_first, 256 * 1024);
}

}  // namespace
