// Fuzz target for the whole program on the scripted backend: a fuzzed DEVICE.DOC and a fuzzed key
// script. Every run ends, at the latest when the keys run out, with no file left open, the
// cursor inside the window and the catalogue unchanged.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "device_index/device_index.h"

namespace {

char work_dir[] = "/tmp/fuzz_query.XXXXXX";
int work_fd = -1;

void require(bool ok) {
    if (!ok) std::abort();
}

int open_fds() {
    DIR* dir = ::opendir("/proc/self/fd");
    require(dir != nullptr);
    int n = 0;
    while (::readdir(dir) != nullptr) ++n;
    ::closedir(dir);
    return n;
}

void write_catalogue(const uint8_t* data, std::size_t size) {
    const int fd = ::openat(work_fd, "DEVICE.DOC", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    require(fd >= 0);
    require(::write(fd, data, size) == static_cast<ssize_t>(size));
    ::close(fd);
}

std::vector<uint8_t> read_catalogue() {
    std::vector<uint8_t> bytes;
    const int fd = ::openat(work_fd, "DEVICE.DOC", O_RDONLY | O_CLOEXEC);
    require(fd >= 0);
    uint8_t chunk[4096];
    ssize_t n;
    while ((n = ::read(fd, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    ::close(fd);
    return bytes;
}

void remove_work_dir() {
    ::unlinkat(work_fd, "DEVICE.DOC", 0);
    ::rmdir(work_dir);
}

// Runs the program with the private directory as the current one; the fuzzer's own relative
// paths (corpus, artifacts) stay valid outside the run.
int run_in_work_dir() {
    const int here = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    require(here >= 0 && ::fchdir(work_fd) == 0);
    int status = -1;
    try {
        status = device_index();
    } catch (const console::script_exhausted&) {
    }
    require(::fchdir(here) == 0);
    ::close(here);
    return status;
}

}  // namespace

// A private directory, in which the program finds the fuzzed DEVICE.DOC.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    require(mkdtemp(work_dir) != nullptr);
    work_fd = ::open(work_dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    require(work_fd >= 0);
    std::atexit(remove_work_dir);
    return 0;
}

// The input: two bytes giving the length of the key script, the keys, then DEVICE.DOC.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t key_count = std::min<std::size_t>(data[0] | (data[1] << 8), size - 2);
    const std::string_view keys(reinterpret_cast<const char*>(data + 2), key_count);
    const uint8_t* catalogue = data + 2 + key_count;
    const std::size_t catalogue_size = size - 2 - key_count;
    write_catalogue(catalogue, catalogue_size);

    console::reset_screen();
    console::scripted_backend backend(keys);
    console::use_backend(&backend);
    const int fds = open_fds();
    const int status = run_in_work_dir();
    console::use_backend(nullptr);
    require(status == -1 || status == 0 || status == 1);
    require(open_fds() == fds);
    const console::screen_state& s = console::screen();
    require(s.left <= s.curx && s.curx <= s.right && s.top <= s.cury && s.cury <= s.bottom);
    const std::vector<uint8_t> after = read_catalogue();
    require(after == std::vector<uint8_t>(catalogue, catalogue + catalogue_size));
    return 0;
}
