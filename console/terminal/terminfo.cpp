// The terminfo entry of the terminal in use, read once into ready strings. The only file that
// includes the terminfo headers; padding is applied here as the entry means it, since tputs
// without a screen pads whatever the entry says.
#include "console/terminal/terminfo.h"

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

padding_rules entry_padding(int baud) {
    padding_rules rules;
    rules.xon = tigetflag("xon") > 0;
    rules.padding_baud = tigetnum("pb") > 0 ? tigetnum("pb") : 0;
    rules.pad_exists = tigetflag("npc") <= 0;
    const char* pad = string_cap("pad");
    rules.pad = pad && *pad ? *pad : '\0';
    rules.baud = baud;
    return rules;
}

// A capability as the terminal is to get it, its delays made pad characters or dropped.
std::string padded_cap(const char* name, const padding_rules& rules, int affected = 1) {
    const char* s = string_cap(name);
    return s ? apply_padding(s, rules, affected) : std::string();
}

// A parameterised string: its own copy, expanded and padded on each use.
std::function<std::string(int, int)> with_two(const char* cap, const padding_rules& rules) {
    return [cap = std::string(cap), rules](int a, int b) {
        return apply_padding(tiparm(cap.c_str(), a, b), rules, 1);
    };
}

std::function<std::string(int)> with_one(const char* cap, const padding_rules& rules) {
    return [cap = std::string(cap), rules](int a) {
        return apply_padding(tiparm(cap.c_str(), a), rules, 1);
    };
}

int number_or_zero(const char* name) {
    const int n = tigetnum(name);
    return n > 0 ? n : 0;
}

// The entry's strings and flags other than cup and the keys, padded by rules.
void read_strings(const padding_rules& rules, terminal_caps& caps) {
    const auto cap = [&rules](const char* name) { return padded_cap(name, rules); };
    const char* setaf = string_cap("setaf");
    const char* setab = string_cap("setab");
    caps.colours = setaf && setab ? number_or_zero("colors") : 0;
    if (caps.colours > 0) {
        caps.foreground = with_one(setaf, rules);
        caps.background = with_one(setab, rules);
    }
    caps.default_cols = number_or_zero("cols");
    caps.default_rows = number_or_zero("lines");
    caps.reset = cap("sgr0");
    // Clearing affects every line, the count a delay marked * is for.
    caps.clear = padded_cap("clear", rules, caps.default_rows > 0 ? caps.default_rows : 24);
    caps.bold = cap("bold");
    caps.blink = cap("blink");
    caps.reverse = cap("rev");
    caps.hide_cursor = cap("civis");
    caps.show_cursor = cap("cnorm");
    caps.acs_on = cap("smacs");
    caps.acs_off = cap("rmacs");
    caps.acs_enable = caps.acs_on.empty() ? "" : cap("enacs");
    const char* acsc = string_cap("acsc");  // a map, never sent: no padding to apply
    caps.acs_pairs = caps.acs_on.empty() || !acsc ? "" : acsc;
    caps.keypad_on = cap("smkx");
    caps.keypad_off = cap("rmkx");
    caps.alert = cap("bel");
    caps.auto_margin = tigetflag("am") > 0;
    caps.late_wrap = tigetflag("xenl") > 0;
}

// Debian packages that hold the entries of terminals whose entry ncurses-term leaves out.
struct entry_package {
    std::string_view prefix;
    std::string_view package;
};
constexpr entry_package entry_packages[] = {
    {"xterm-kitty", "kitty-terminfo"},
    {"foot", "foot-terminfo"},
};

}  // namespace

std::string unknown_type_hint(std::string_view term) {
    std::string where = "Debian's ncurses-term has many";
    for (const entry_package& p : entry_packages)
        if (term.substr(0, p.prefix.size()) == p.prefix)
            where = "Debian package " + std::string(p.package);
    return "install its terminfo entry (" + where + ") or run with TERM=xterm-256color";
}

bool load_terminfo_caps(const char* term, int baud, terminal_caps& caps, std::string& reason) {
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
                             : "terminal type '" + std::string(type) + "' is not known\n" +
                                   unknown_type_hint(type);
        return false;
    }
    const char* cup = string_cap("cup");
    if (!cup || tigetflag("hc") > 0) {
        reason = "terminal type '" + std::string(type) + "' cannot address the cursor";
        return false;
    }
    const padding_rules rules = entry_padding(baud);
    caps.cursor_to = with_two(cup, rules);
    read_strings(rules, caps);
    caps.key_string = string_cap;
    return true;
}

}  // namespace console
