// The fuzzer's bytes handed out one at a time, the reader every fuzz target builds its moves from.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// Past the end every read gives 0, so a short input still makes a whole, well-defined run.
struct bytes {
    const uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
};

}  // namespace fuzz
