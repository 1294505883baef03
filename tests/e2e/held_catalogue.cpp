// Linked into the tests' build of the program alone: the catalogue's open waits while a file
// DEVICE.DOC.hold stands beside the catalogue, as an open on a slow disk would, so that a query
// stays busy for as long as a test looks at it. The link wraps catalogue_open with this.
#include <chrono>
#include <cstdio>
#include <thread>

#include "device_index/reader/catalogue.h"

// The wrapped function and its wrapper, by the names the linker gives them.
extern "C" bool __real__Z14catalogue_openP16catalogue_stream(catalogue_stream* fp);
extern "C" bool __wrap__Z14catalogue_openP16catalogue_stream(catalogue_stream* fp);

namespace {

constexpr char hold_file[] = "DEVICE.DOC.hold";
// A test that forgets the file fails by its own deadline long before this lets the query go.
constexpr auto longest_hold = std::chrono::minutes(2);

bool held() {
    std::FILE* f = std::fopen(hold_file, "rb");
    if (!f) return false;
    std::fclose(f);
    return true;
}

}  // namespace

extern "C" bool __wrap__Z14catalogue_openP16catalogue_stream(catalogue_stream* fp) {
    const auto until = std::chrono::steady_clock::now() + longest_hold;
    while (held() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return __real__Z14catalogue_openP16catalogue_stream(fp);
}
