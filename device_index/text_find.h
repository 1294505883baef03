// Finding a short text in a block of catalogue text fast: sixteen bytes at a time, a to z matched
// in either case where asked, so the readers can pass over text that cannot hold what they want.
#pragma once

#include <cstddef>

// The first place in [from, to) where the k bytes of text (1 <= k) stand whole before to, or
// nullptr. With any_case, letters of text match either case; every other byte only itself.
const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case);

// The last place in [from, to) where three 0xC4 bytes stand whole before to, or nullptr.
const char* separator_find_last(const char* from, const char* to);
