// The lengths and copies of the lines the screens show, written once for the lookup by number
// and the text search.
#include "device_index/shown_lines.h"

#include <cstring>

namespace {

using shown_lines::longest_shown;

int at_most_shown(std::size_t length) {
    return length > longest_shown ? longest_shown : static_cast<int>(length);
}

}  // namespace

int trimmed_length(const char* text) {
    std::size_t length = std::strlen(text);
    if (std::strchr(text, '\n') != nullptr) --length;
    return at_most_shown(length);
}

int display_length(const char* text) {
    const std::size_t length = std::strlen(text);
    return length == 0 ? 0 : at_most_shown(length - 1);
}

void bounded_copy(char* destination, std::size_t size, const char* text, int count) {
    if (size == 0) return;
    std::memset(destination, 0, size);
    std::size_t n = count > 0 ? static_cast<std::size_t>(count) : 0;
    const std::size_t length = strnlen(text, n);
    if (n > length) n = length;
    if (n > size - 1) n = size - 1;
    std::memcpy(destination, text, n);
}
