// The terminfo entry of the terminal in use, read once into ready strings. The only file that
// includes the terminfo headers; padding is left to tputs, as the entry means it.
#include "terminfo.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include <term.h>  // last: it defines macros with common names

namespace console {

namespace {

const char* string_cap(const char* name) {
    char* s = tigetstr(name);
    return reinterpret_cast<std::intptr_t>(s) == -1 ? nullptr : s;  // -1: not a string capability
}

// Where tputs writes, for the one call in progress.
std::string* tputs_target = nullptr;

int append_to_target(int c) {
    tputs_target->push_back(static_cast<char>(c));
    return c;
}

// A capability string as the terminal is to get it: its padding ($<...>) turned by tputs into
// pad characters where the terminal needs them, and dropped where it does not.
std::string padded(const char* s) {
    std::string out;
    if (!s) return out;
    tputs_target = &out;
    tputs(s, 1, append_to_target);
    tputs_target = nullptr;
    return out;
}

std::string cap_or_empty(const char* name) { return padded(string_cap(name)); }

// A parameterised string: its own copy, expanded and padded on each use.
std::function<std::string(int, int)> with_two(const char* cap) {
    return [cap = std::string(cap)](int a, int b) { return padded(tiparm(cap.c_str(), a, b)); };
}

std::function<std::string(int)> with_one(const char* cap) {
    return [cap = std::string(cap)](int a) { return padded(tiparm(cap.c_str(), a)); };
}

int number_or_zero(const char* name) {
    const int n = tigetnum(name);
    return n > 0 ? n : 0;
}

}  // namespace

bool load_terminfo_caps(const char* term, terminal_caps& caps, std::string& reason) {
    const char* type = term ? term : std::getenv("TERM");
    if (!type || !*type) {
        reason = "TERM is not set";
        return false;
    }
    int error = 0;
    TERMINAL* const previous = cur_term;
    const int status = setupterm(type, STDOUT_FILENO, &error);
    // Everything is copied out of an entry, so one loaded before is no longer needed.
    if (previous && previous != cur_term) del_curterm(previous);
    if (status != 0) {
        reason = error == -1 ? "the terminfo database cannot be found"
                             : "terminal type '" + std::string(type) + "' is not known";
        return false;
    }
    const char* cup = string_cap("cup");
    if (!cup || tigetflag("hc") > 0) {
        reason = "terminal type '" + std::string(type) + "' cannot address the cursor";
        return false;
    }
    caps.cursor_to = with_two(cup);
    const char* setaf = string_cap("setaf");
    const char* setab = string_cap("setab");
    caps.colours = setaf && setab ? number_or_zero("colors") : 0;
    if (caps.colours > 0) {
        caps.foreground = with_one(setaf);
        caps.background = with_one(setab);
    }
    caps.reset = cap_or_empty("sgr0");
    caps.clear = cap_or_empty("clear");
    caps.bold = cap_or_empty("bold");
    caps.blink = cap_or_empty("blink");
    caps.reverse = cap_or_empty("rev");
    caps.hide_cursor = cap_or_empty("civis");
    caps.show_cursor = cap_or_empty("cnorm");
    caps.acs_on = cap_or_empty("smacs");
    caps.acs_off = cap_or_empty("rmacs");
    caps.acs_enable = caps.acs_on.empty() ? "" : cap_or_empty("enacs");
    const char* acsc = string_cap("acsc");  // a map, never sent: no padding to apply
    caps.acs_pairs = caps.acs_on.empty() || !acsc ? "" : acsc;
    caps.keypad_on = cap_or_empty("smkx");
    caps.keypad_off = cap_or_empty("rmkx");
    caps.alert = cap_or_empty("bel");
    caps.auto_margin = tigetflag("am") > 0;
    caps.late_wrap = tigetflag("xenl") > 0;
    caps.default_cols = number_or_zero("cols");
    caps.default_rows = number_or_zero("lines");
    caps.key_string = string_cap;
    return true;
}

}  // namespace console
