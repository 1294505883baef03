// Linked into the tests' build of the program alone: the catalogue's open waits while a file
// DEVICE.DOC.hold stands beside the catalogue, as an open on a slow disk would, so that a query
// stays busy for as long as a test looks at it. The link wraps catalogue_open with this.
#include <chrono>
#include <cstdio>
#include <thread>

#include "device_index/reader/catalogue.h"

// The wrapped function and its wrapper, under the names the link gives them.
bool real_catalogue_open(catalogue_stream* fp) __asm__(
    "__real__Z14catalogue_openP16catalogue_stream");
bool held_catalogue_open(catalogue_stream* fp) __asm__(
    "__wrap__Z14catalogue_openP16catalogue_stream");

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

bool held_catalogue_open(catalogue_stream* fp) {
    const auto until = std::chrono::steady_clock::now() + longest_hold;
    while (held() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return real_catalogue_open(fp);
}
