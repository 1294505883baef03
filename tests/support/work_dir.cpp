// A temporary working directory for tests that read files from the current directory.
#include "tests/support/work_dir.h"

#include <fstream>
#include <random>
#include <stdexcept>

namespace work_dir {

scoped_dir::scoped_dir() : previous_(std::filesystem::current_path()) {
    // A name nobody has taken: creating the directory fails when it exists.
    std::random_device seed;
    std::mt19937_64 pick(seed());
    for (int tries = 0; path_.empty(); ++tries) {
        if (tries == 100) throw std::runtime_error("no temporary directory could be made");
        const auto candidate =
            std::filesystem::temp_directory_path() / ("device_index." + std::to_string(pick()));
        if (std::filesystem::create_directory(candidate)) path_ = candidate;
    }
    std::filesystem::current_path(path_);
}

scoped_dir::~scoped_dir() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void scoped_dir::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

}  // namespace work_dir
