// The delays ($<...>) written in a terminal's capability strings, made pad characters as the
// terminal's entry means them (terminfo(5), "Delays and Padding"), or dropped.
#pragma once

#include <string>
#include <string_view>

namespace console {

// What a terminal needs for the delays ($<...>) written in its entry's strings.
struct padding_rules {
    bool xon = false;        // xon: the terminal holds the line back itself
    int padding_baud = 0;    // pb: below this speed no padding; 0 where the entry has none
    bool pad_exists = true;  // false with npc: the terminal has no pad character
    char pad = '\0';         // the first character of the entry's pad, NUL where it has none
    int baud = 0;            // the line's output speed in bits a second; 0 where unknown
};

// s with each delay $<n[.d][*][/]> replaced by the pad characters that fill it at the line's
// speed (ten bits a character, rounded up), or by nothing where the terminal does not need it:
// a delay marked / is kept always, any other only without xon and at or above pb. affected is
// the number of lines that a delay marked * is counted for. Text that is not a delay stays.
std::string apply_padding(std::string_view s, const padding_rules& rules, int affected);

}  // namespace console
