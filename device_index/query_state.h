// The query loop's state `ex`, which the text search sets too: the values both compare it with.
#pragma once

#include <cstdint>

inline constexpr int16_t ex_go_on = 0;      // every query starts so; "Continue" keeps it
inline constexpr int16_t ex_leave = 1;      // "Exit" in the end-of-query menu: the program ends
inline constexpr int16_t ex_new_query = 3;  // "New Prameter": a new query, no end-of-query menu
