// Fuzz target for the key decoder: any bytes, arriving in any chunks at any times, with any key
// strings in the terminal's entry, give only keys the console can deliver, and nothing is held
// once the Esc wait has passed. Plain ASCII text comes through byte for byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/terminal/key_decoder.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct input : fuzz::bytes {
    std::string text(std::size_t most) {
        std::string s;
        for (std::size_t n = byte() % (most + 1); n > 0 && !done(); --n)
            s.push_back(static_cast<char>(byte()));
        return s;
    }
};

void require(bool ok) {
    if (!ok) std::abort();
}

// The terminal entry's key strings for this run, one a capability of the key table.
std::array<std::string, std::size(console::key_bindings)> entry_keys;

const char* entry_capability(const char* name) {
    for (std::size_t i = 0; i < std::size(console::key_bindings); ++i)
        if (const char* cap = console::key_bindings[i].capability; cap && std::string(cap) == name)
            return entry_keys[i].empty() ? nullptr : entry_keys[i].c_str();
    return nullptr;
}

bool known_scan(int scan) {
    for (const console::key_binding& b : console::key_bindings)
        if (b.result.byte == 0 && b.result.scan == scan) return true;
    return false;
}

bool deliverable(console::key k) {
    if (k.byte == 0) return known_scan(k.scan);
    return k.byte > 0 && k.byte <= 0xFF && k.scan == 0;
}

// What plain ASCII without Esc decodes to: NUL dropped, DEL and BS as 8, LF and CR as 13.
std::vector<int> plain_keys(const std::string& typed) {
    std::vector<int> out;
    for (unsigned char c : typed) {
        if (c == 0) continue;
        out.push_back(c == 0x7F || c == '\b' ? 8 : c == '\n' || c == '\r' ? 13 : c);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    input in{data, size};
    const uint8_t flags = in.byte();
    for (std::string& s : entry_keys) s = (flags & 2) && (in.byte() & 1) ? "\x1b" + in.text(6) : "";
    console::key_decoder decoder(console::key_sequences(flags & 2 ? entry_capability : nullptr),
                                 (flags & 1) != 0);

    // Chunks of bytes, each after a pause of 0 to 255 ms.
    std::vector<std::string> chunks;
    std::vector<std::int64_t> times;
    std::int64_t now = 0;
    while (!in.done()) {
        now += in.byte();
        times.push_back(now);
        chunks.push_back(in.text(32));
    }
    std::vector<console::timed_bytes> arrivals;
    std::string typed;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        arrivals.push_back({chunks[i], times[i]});
        typed += chunks[i];
    }
    const std::int64_t end = now + console::escape_wait_ms;
    const std::vector<console::key> keys = console::decode_keys(decoder, arrivals, end);
    for (const console::key& k : keys) require(deliverable(k));
    require(decoder.wait_ms(end) == -1);

    bool plain = true;
    for (unsigned char c : typed) plain = plain && c != 0x1B && c < 0x80;
    if (plain) {
        std::vector<int> got(keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) got[i] = keys[i].byte;
        require(got == plain_keys(typed));
    }
    return 0;
}
