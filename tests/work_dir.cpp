// A temporary working directory for tests that read files from the current directory.
#include "work_dir.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace work_dir {

// Gives a test a fresh current directory and restores the old one on destruction. The current
// directory belongs to the whole process, so nested objects must end in reverse order.
scoped_dir::scoped_dir() : previous_(std::filesystem::current_path()) {
    // mkdtemp replaces the six X's in place, so the pattern must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "device_index.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    std::filesystem::current_path(path_);
}

scoped_dir::~scoped_dir() {
    std::error_code ignored;
    // Leaves the directory before deleting it; the error_code overloads report failures without
    // throwing.
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void scoped_dir::write(const std::string& name, std::string_view bytes) const {
    std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + name);
}

}  // namespace work_dir
