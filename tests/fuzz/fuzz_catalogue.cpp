// Fuzz target for the catalogue reader: any bytes, delivered in blocks of any size, read in line
// pieces of any size, give exactly what a DOS text stream gives, and nothing is written past the
// end of a caller's buffer.
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "device_index/reader/catalogue.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct input : fuzz::bytes {
    std::vector<int> list(int most, int lo, int span) {
        std::vector<int> v(static_cast<std::size_t>(byte() % most + 1));
        for (int& x : v) x = lo + byte() % span;
        return v;
    }
};

void require(bool ok) {
    if (!ok) std::abort();
}

// What a text stream holds: the bytes before the first 0x1A, carriage returns dropped.
std::string text_stream(const uint8_t* data, std::size_t size) {
    std::string text;
    for (std::size_t i = 0; i < size && data[i] != 0x1A; ++i)
        if (data[i] != '\r') text.push_back(static_cast<char>(data[i]));
    return text;
}

// A socket of packets, so that every read(2) of the reader gets one block of the chosen size:
// the first 64 blocks as chosen, the rest of the file in one (all fit the socket's buffer).
int packet_source(const uint8_t* data, std::size_t size, const std::vector<int>& blocks) {
    int ends[2];
    require(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends) == 0);
    std::size_t at = 0;
    for (std::size_t i = 0; at < size; ++i) {
        std::size_t n = size - at;
        if (i < 64)
            n = std::min<std::size_t>(static_cast<std::size_t>(blocks[i % blocks.size()]), n);
        require(send(ends[1], data + at, n, 0) == static_cast<ssize_t>(n));
        at += n;
    }
    close(ends[1]);
    return ends[0];
}

// One read of size n against the expected text from pos; returns the new position.
std::size_t check_read(catalogue_stream* fp, int n, const std::string& text, std::size_t pos) {
    constexpr char untouched = '\x5A';
    std::vector<char> buffer(static_cast<std::size_t>(n > 0 ? n : 1), untouched);
    char* got = catalogue_gets(buffer.data(), n, fp);
    if (n < 2 || pos == text.size()) {
        require(got == nullptr);
        for (char c : buffer) require(c == untouched);
        return pos;
    }
    require(got == buffer.data());
    std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n) - 1, text.size() - pos);
    const std::size_t lf = text.find('\n', pos);
    if (lf != std::string::npos && lf - pos + 1 < take) take = lf - pos + 1;
    require(std::memcmp(buffer.data(), text.data() + pos, take) == 0);
    require(buffer[take] == '\0');
    for (std::size_t i = take + 1; i < buffer.size(); ++i) require(buffer[i] == untouched);
    return pos + take;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    input in{data, size};
    const std::vector<int> sizes = in.list(16, -1, 130);
    const std::vector<int> blocks = in.list(8, 1, 256);
    const uint8_t* file = data + in.at;
    const std::size_t file_size = size - in.at;
    if (file_size > 32768) return 0;  // one packet must fit a block of the reader
    const std::string text = text_stream(file, file_size);

    auto fp = std::make_unique<catalogue_stream>();
    catalogue_attach(fp.get(), packet_source(file, file_size, blocks));
    std::size_t pos = 0;
    // Every size of at least 2 consumes a byte, so this many reads reach the end and go past it.
    const std::size_t reads = (text.size() + 2) * sizes.size() + 4;
    for (std::size_t i = 0; i < reads; ++i)
        pos = check_read(fp.get(), sizes[i % sizes.size()], text, pos);
    const bool progress = std::any_of(sizes.begin(), sizes.end(), [](int n) { return n >= 2; });
    require(pos == (progress ? text.size() : 0));
    return 0;  // fp closes its descriptor
}
