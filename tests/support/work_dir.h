// A temporary directory that a test works in: the test runs with it as the current directory,
// and it is removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace work_dir {

class scoped_dir {
public:
    scoped_dir();
    ~scoped_dir();
    scoped_dir(const scoped_dir&) = delete;
    scoped_dir& operator=(const scoped_dir&) = delete;

    // Writes bytes, exactly as given, to the file name in the directory.
    void write(const std::string& name, std::string_view bytes) const;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
    std::filesystem::path previous_;
};

}  // namespace work_dir
