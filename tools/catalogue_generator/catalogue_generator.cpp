// Catalogue generation: records of header, name, price, description and separator lines, with
// the variety a real catalogue shows (long lines, many or no description lines, two separators).
#include "tools/catalogue_generator/catalogue_generator.h"

#include <array>
#include <cstring>
#include <string_view>

namespace catalogue_generator {
namespace {

// splitmix64: small, fast and the same on every platform.
struct random_source {
    std::uint64_t state;
    std::uint64_t next() {
        std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    std::uint64_t below64(std::uint64_t n) { return next() % n; }
    bool one_in(int n) { return n > 0 && below(n) == 0; }
};

// No word holds a 'q' or a 'j', so the marker and absent texts cannot arise by chance.
constexpr std::array<std::string_view, 48> words = {
    "analog",  "board",   "cable",   "digital", "encoder", "filter", "gauge",   "housing",
    "input",   "keypad",  "lamp",    "module",  "network", "output", "panel",   "relay",
    "sensor",  "timer",   "unit",    "valve",   "wire",    "yoke",   "adapter", "bracket",
    "circuit", "display", "engine",  "fuse",    "gear",    "heater", "switch",  "meter",
    "monitor", "port",    "power",   "supply",  "serial",  "tested", "rated",   "volt",
    "amp",     "channel", "station", "control", "remote",  "stereo", "mono",    "tuner"};
// Code page 437 letters: e acute, u and o diaeresis, A and O diaeresis, n tilde, c cedilla.
constexpr std::array<std::string_view, 7> foreign = {"Caf\x82",
                                                     "M\x81nchen",
                                                     "K\x94ln",
                                                     "\x8E"
                                                     "ra",
                                                     "\x99l",
                                                     "Espa\xA4"
                                                     "a",
                                                     "Fa\x87"
                                                     "ade"};
constexpr char rule = '\xC4';

void append_word(random_source& rng, std::string& out) {
    if (rng.one_in(25)) {
        out += foreign[rng.below(foreign.size())];
    } else if (rng.one_in(60)) {
        out += "model #" + std::to_string(rng.below(90) + 1);
    } else {
        std::string_view w = words[rng.below(words.size())];
        out += w;
        if (rng.one_in(8)) out[out.size() - w.size()] -= 'a' - 'A';
    }
}

// Words up to about `length` characters.
std::string sentence(random_source& rng, int length) {
    std::string s;
    while (static_cast<int>(s.size()) < length) {
        if (!s.empty()) s += ' ';
        append_word(rng, s);
    }
    return s;
}

int description_length(random_source& rng, bool long_lines) {
    if (long_lines) return 100 + rng.below(160);
    if (rng.one_in(30)) return 100 + rng.below(160);  // read in several pieces
    if (rng.one_in(10)) return 74 + rng.below(10);    // around the 78-character trim
    return 12 + rng.below(50);
}

int description_count(random_source& rng) {
    if (rng.one_in(50)) return 11 + rng.below(6);  // more than the ten rows shown
    if (rng.one_in(20)) return 0;                  // separator follows the skipped line
    return 1 + rng.below(3);
}

std::string separator(random_source& rng) {
    if (rng.one_in(3)) {
        return std::string(23, rule) + " Available for Purchase at Port " + std::string(23, rule);
    }
    return std::string(rng.one_in(40) ? 120 : 78, rule);
}

std::string price(random_source& rng) {
    if (rng.one_in(12)) return "Call for price";
    if (rng.one_in(15)) return "\x9C" + std::to_string(rng.below(900) + 10);
    return "$" + std::to_string(rng.below(4000) + 1) + "." + std::to_string(10 + rng.below(90));
}

// What may stand before a header's digits, and after them; a lead ending in '-' is followed by
// digits whose negative has the number's 16-bit value.
constexpr std::array<std::string_view, 7> leads = {" ", "   ", "\t", "+", " +", "-", "\t-"};
constexpr std::array<std::string_view, 7> remarks = {
    " (discontinued)", " rev B", "/2", ", new", "a", "\tsee below", " 12"};

// 65,536 times a number of 1 to 8 digits: added to a number, it leaves its low 16 bits alone.
std::uint64_t wrap_multiple(random_source& rng) {
    std::uint64_t low = 1;
    for (int digits = 1 + rng.below(8); digits > 1; --digits) low *= 10;
    return 65536 * (low + rng.below64(9 * low));
}

// The header of number (below 65,536) in one of the forms opt asks for; what the reading takes
// from it is number's 16-bit value whatever the form.
std::string header(random_source& rng, const options& opt, int number) {
    std::string h = "Device #";
    std::string_view lead;
    if (opt.lead_every > 0) {
        if (rng.one_in(opt.lead_every)) lead = leads[rng.below(leads.size())];
    } else if (rng.one_in(40)) {
        lead = " ";
    }
    std::uint64_t written = static_cast<std::uint64_t>(number);
    if (opt.wrapped_every > 0 && rng.one_in(opt.wrapped_every)) written += wrap_multiple(rng);
    h += lead;
    if (!lead.empty() && lead.back() == '-')
        written =
            (written / 65536 + 1 + static_cast<std::uint64_t>(rng.below(1000))) * 65536 - written;
    h += std::to_string(written);
    if (opt.remark_every > 0) {
        if (rng.one_in(opt.remark_every)) h += remarks[rng.below(remarks.size())];
    } else if (rng.one_in(25)) {
        h += " (discontinued)";
    }
    return h;
}

struct writer {
    const options& opt;
    random_source& rng;
    std::string& out;
    long long written = 0;       // bytes of every line so far
    bool cr_only = opt.cr_only;  // until the marker record
    // A line as stored: its text, maybe with a stray carriage return, then CR LF, LF or CR.
    void line(std::string text) {
        if (opt.stray_cr_every > 0 && !text.empty() && rng.one_in(opt.stray_cr_every))
            text.insert(text.begin() + rng.below(static_cast<int>(text.size())), '\r');
        const char* end = cr_only ? "\r" : opt.crlf ? "\r\n" : "\n";
        out += text;
        out += end;
        written += static_cast<long long>(text.size() + std::strlen(end));
    }
    // The lines ended by carriage returns alone end here, with a line feed.
    void end_cr_only_lines() {
        if (!cr_only) return;
        cr_only = false;
        out += '\n';
        ++written;
    }
    std::string description() { return sentence(rng, description_length(rng, opt.long_lines)); }
    void record(int number, const std::string& name, const std::string& last_description) {
        // The marker's header is plain, for the peers that look for it as text.
        const std::string h = header(rng, opt, number);
        line(last_description.empty() ? h : "Device #" + std::to_string(number));
        // A short record holds 3 to 15 lines in all: as many of the fixed lines as fit, then
        // description lines, then its separator.
        const bool cut = opt.short_records && last_description.empty();
        const int lines = cut ? 1 + rng.below(13) : 1000;  // between header and separator
        line(name);
        if (lines > 1) line(price(rng));
        if (lines > 2) line(description());
        if (lines > 3) line(sentence(rng, 10 + rng.below(40)));  // the line that is never shown
        // The marker's own line must stay within the ten description lines that are searched.
        const int count = cut ? lines - 4 : last_description.empty() ? description_count(rng) : 2;
        for (int i = 0; i < count; ++i) line(description());
        if (!last_description.empty()) line(last_description);
        line(separator(rng));
        if (rng.one_in(30)) line("");
    }
    std::string name() {
        if (rng.one_in(40)) return sentence(rng, 75);  // longer than the name read takes
        return sentence(rng, 8 + rng.below(30));
    }
};

constexpr std::size_t chunk_bytes = std::size_t{1} << 20;

// The run of a shape without records, least_bytes long and without a line feed, then its line
// end; handed to flush a megabyte at a time.
template <typename Flush>
bool filler_line(writer& w, Flush flush) {
    long long left = w.opt.least_bytes;
    while (left > 0) {
        const std::size_t n = left < static_cast<long long>(chunk_bytes)
                                  ? static_cast<std::size_t>(left)
                                  : chunk_bytes;
        if (w.opt.filler == options::filler_kind::nul_bytes) {
            w.out.append(n, '\0');
        } else {
            const std::size_t end = w.out.size() + n;
            while (w.out.size() < end) {
                append_word(w.rng, w.out);
                w.out += ' ';
            }
            w.out.resize(end);
        }
        left -= static_cast<long long>(n);
        w.written += static_cast<long long>(n);
        if (!flush()) return false;
    }
    w.line("");
    return true;
}

// Writes the catalogue into chunk, handing it to flush whenever it passes a megabyte and at the
// end.
template <typename Flush>
bool generate(const options& opt, std::string& chunk, Flush flush) {
    random_source rng{opt.seed};
    writer w{opt, rng, chunk};
    if (opt.filler != options::filler_kind::none) {
        if (!filler_line(w, flush)) return false;
    } else {
        w.line("WEXBRIDGE DEVICE CATALOGUE");
        w.line("");
        const int span = opt.high_number - opt.low_number + 1;
        for (long i = 0; i < opt.records; ++i) {
            if (opt.least_bytes > 0 && w.written >= opt.least_bytes) break;
            w.record(opt.low_number + rng.below(span), w.name(), "");
            if (chunk.size() > chunk_bytes && !flush()) return false;
        }
    }
    w.end_cr_only_lines();
    w.record(opt.marker_number, "Wexbridge marker unit",
             std::string("the one ") + marker_text + " in stock");
    return flush();
}

}  // namespace

void append_catalogue(const options& opt, std::string& out) {
    generate(opt, out, [] { return true; });
}

bool generate_in_chunks(const options& opt, const std::function<bool(std::string_view)>& take) {
    std::string chunk;
    return generate(opt, chunk, [&] {
        const bool taken = take(chunk);
        chunk.clear();
        return taken;
    });
}

long long write_catalogue(const options& opt, std::FILE* file) {
    std::string chunk;
    long long total = 0;
    const bool written = generate(opt, chunk, [&] {
        if (std::fwrite(chunk.data(), 1, chunk.size(), file) != chunk.size()) return false;
        total += static_cast<long long>(chunk.size());
        chunk.clear();
        return true;
    });
    if (!written || std::fflush(file) != 0) return -1;
    return total;
}

}  // namespace catalogue_generator
