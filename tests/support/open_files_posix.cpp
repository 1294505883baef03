// Open files counted as the process's descriptors in /proc.
#include <filesystem>

#include "tests/support/open_files.h"

namespace open_files {

int count() {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

}  // namespace open_files
