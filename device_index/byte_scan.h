// The fast scans over a block of catalogue text, the one home of the processor's vector code:
// finding a short text (a to z matched in either case where asked) 32 or 16 bytes at a time, the
// last separator of a stretch, and dropping carriage returns. The readers use them to pass over
// text that cannot hold what they want and to clean what they read. The block still holds its
// carriage returns: one inside a line can join two halves of a text.
#pragma once

#include <cstddef>

// The first place in [from, to) where the k bytes of text (1 <= k) stand whole before to, or
// nullptr. With any_case, letters of text match either case; every other byte only itself.
const char* text_find(const char* from, const char* to, const char* text, std::size_t k,
                      bool any_case);

// The first place in [from, to) where text (as for text_find) starts or where a carriage return
// stands that is not followed by a line feed (one in the last byte counts too), or nullptr. Text
// before it holds the text as a reading sees it no more than it does with its carriage returns.
const char* text_or_stray_cr_find(const char* from, const char* to, const char* text, std::size_t k,
                                  bool any_case);

// The last place in [from, to) where the separator pattern stands whole before to, or nullptr.
const char* separator_find_last(const char* from, const char* to);

// Drops every carriage return of the n bytes at text, closing up the rest in place; returns how
// many bytes remain.
std::size_t drop_carriage_returns(char* text, std::size_t n);

// Whether the text finders may go 32 bytes at a time where the processor can (the default); the
// tests turn it off to check the 16-byte way too.
void text_find_allow_wide(bool allowed);
