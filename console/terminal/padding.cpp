// Padding: the delays of a capability string parsed and filled with pad characters at the line's
// speed where the terminal needs them.
#include "console/terminal/padding.h"

#include <cstddef>

namespace console {
namespace {

// A delay in tenths of a millisecond, with its marks: * for each line affected, / mandatory.
struct delay {
    long tenths = 0;
    bool proportional = false, mandatory = false;
};

// Reads the delay at s, just after its "$<"; returns its length up to and with its ">", or 0
// where s holds no delay.
std::size_t parse_delay(std::string_view s, delay& d) {
    constexpr long longest = 100000;  // ten seconds: no real terminal asks for more
    std::size_t i = 0;
    long whole = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        if (whole < longest) whole = whole * 10 + (s[i] - '0');
    if (i == 0) return 0;
    long tenth = 0;
    if (i < s.size() && s[i] == '.') {
        ++i;
        if (i < s.size() && s[i] >= '0' && s[i] <= '9') tenth = s[i] - '0';
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    }
    for (; i < s.size() && (s[i] == '*' || s[i] == '/'); ++i)
        (s[i] == '*' ? d.proportional : d.mandatory) = true;
    if (i >= s.size() || s[i] != '>') return 0;
    d.tenths = whole * 10 + tenth;
    if (d.tenths > longest) d.tenths = longest;
    return i + 1;
}

// The pad characters that fill a delay on the line, or none where the terminal does not need it.
std::size_t pad_count(const delay& d, const padding_rules& rules, int affected) {
    const bool needed =
        d.mandatory ||
        (!rules.xon && (rules.padding_baud == 0 || rules.baud >= rules.padding_baud));
    if (!needed || !rules.pad_exists || rules.baud <= 0) return 0;
    const long long tenths =
        static_cast<long long>(d.tenths) * (d.proportional && affected > 1 ? affected : 1);
    // A character takes ten bits: start, eight data bits and stop.
    const long long per_char = 10LL * 10000;  // tenths of a millisecond a second, times ten bits
    return static_cast<std::size_t>((tenths * rules.baud + per_char - 1) / per_char);
}

}  // namespace

std::string apply_padding(std::string_view s, const padding_rules& rules, int affected) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        delay d;
        const std::size_t n = s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<'
                                  ? parse_delay(s.substr(i + 2), d)
                                  : 0;
        if (n == 0) {
            out += s[i];
            continue;
        }
        out.append(pad_count(d, rules, affected), rules.pad);
        i += 1 + n;
    }
    return out;
}

}  // namespace console
