// Each part is written from its own fields alone (its salt drives a small generator of its own), so
// a layout written out by describe() is the whole of what made the bytes.
#include "tests/support/catalogue_layout.h"

#include <algorithm>
#include <array>
#include <set>

namespace catalogue_layout {
namespace {

constexpr std::size_t block_size = std::size_t{256} * 1024;  // the catalogue stream's block
constexpr int piece = 99;                                    // the search's pieces
constexpr int scan_piece = 84;                               // the lookup's scan pieces
constexpr int absent_number = 998;                           // no part writes it
// Filler that no search text holds (texts are blank to '`', upper-cased) and that holds no
// byte of the header mark, the separator or a stop.
constexpr char filler = '~';
const std::string rule = "\xC4\xC4\xC4";

// A part being written: the bytes so far and the part's own choices.
struct writer {
    std::string& bytes;
    std::mt19937 rng;
    std::string end;  // the line end of the part

    int below(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
    void line(const std::string& text) { bytes += text + end; }
};

writer writer_for(std::string& bytes, const part& p) {
    writer w{bytes, std::mt19937(p.salt), ""};
    w.end = w.below(5) < 3 ? "\r\n" : "\n";
    return w;
}

// The text with each letter in either case.
std::string cased(const std::string& text, writer& w) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'A' && c <= 'Z' && w.below(2) == 0) c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// A header of number in one of the forms the readers meet: plain, after blanks and a sign, with a
// remark, the mark inside the line, the number wrapped past 16 bits.
std::string header(int number, writer& w) {
    const std::string n = std::to_string(number);
    switch (w.below(8)) {
        case 0:
            return "Device #  +" + n;
        case 1:
            return "Device #" + n + " (discontinued)";
        case 2:
            return "xyDevice #" + n;
        case 3:
            return "Device #" + std::to_string(number + 65536);
        default:
            return "Device #" + n;
    }
}

// A line of a record: mostly as given, sometimes filled out to a piece's length give or take a
// byte (98 to 100 or 197 to 199 bytes before its line end), so that the pieces of the lines before
// a separator are counted at their edges.
std::string record_line(const std::string& text, writer& w) {
    if (w.below(6) != 0) return text;
    const int length = piece * (1 + w.below(2)) - 1 + w.below(3);
    const auto size = static_cast<std::size_t>(length);
    return text.size() < size ? text + std::string(size - text.size(), filler) : text;
}

// A record's separator line: the pattern alone, twice inside a longer line, across the first
// piece's end (no separator to the reading), at the end of that piece, or after a NUL byte.
std::string separator_line(writer& w) {
    switch (w.below(10)) {
        case 0:
            return "-- " + rule + rule + " --";
        case 1:
            return std::string(piece - 2, filler) + rule;
        case 2:
            return std::string(piece - 3, filler) + rule;
        case 3:
            return std::string(1, '\0') + rule;
        default:
            return rule;
    }
}

// A record; now and then one with a separator as one of its four fixed lines, which the reading
// does not take for the record's end, and more lines after it.
void write_record(int number, bool with_text, const std::string& text, writer& w) {
    const int early_rule = w.below(6) == 0 ? w.below(4) : -1;
    w.line(header(number, w));
    const std::array<std::string, 4> fixed = {
        with_text && w.below(2) == 0 ? "name " + cased(text, w) : "name",
        "$" + std::to_string(w.below(900)), "first", "unshown"};
    for (int i = 0; i < 4; ++i) w.line(i == early_rule ? rule : record_line(fixed[i], w));
    for (int lines = w.below(4) + (early_rule >= 0 ? 1 : 0); lines > 0; --lines)
        w.line(
            record_line(with_text && w.below(2) == 0 ? "a " + cased(text, w) + " b" : "desc", w));
    w.line(separator_line(w));
}

void write_records(const part& p, const std::string& text, std::string& bytes) {
    writer w = writer_for(bytes, p);
    for (int i = 0; i < p.size; ++i) write_record(p.number + i, w.below(3) == 0, text, w);
}

// A long line holding a mark (and perhaps a separator after it), then lines that the piece with the
// mark makes a record of, the text among them, and a separator.
void write_long_line(const part& p, const std::string& text, std::string& bytes) {
    writer w = writer_for(bytes, p);
    const bool words = w.below(2) == 0;
    std::string line;
    while (static_cast<int>(line.size()) < p.size) line += words ? "lorem ipsum " : "w";
    line.resize(static_cast<std::size_t>(p.size));
    const std::string mark = "Device #" + std::to_string(p.number);
    const int at = p.size - p.distance;
    if (at >= 0) {
        line.resize(std::max(line.size(), static_cast<std::size_t>(at) + mark.size()));
        line.replace(static_cast<std::size_t>(at), mark.size(), mark);
        // A separator some pieces after the mark's piece, within a piece or across its end: the
        // pieces between decide whether it ends the record the mark starts.
        if (w.below(3) == 0) {
            const int offset = w.below(2) == 0 ? w.below(piece) : piece - 4 + w.below(3);
            const int place = at / piece * piece + (1 + w.below(6)) * piece + offset;
            if (place + static_cast<int>(rule.size()) <= p.size)
                line.replace(static_cast<std::size_t>(place), rule.size(), rule);
        }
    }
    if (w.below(4) == 0 && p.size > 50) {
        const std::string t = cased(text, w);
        const auto place = static_cast<std::size_t>(w.below(p.size));
        line.replace(place, std::min(t.size(), line.size() - place), t);
    }
    // A stray carriage return, at the last byte of a piece give or take one, or anywhere.
    if (w.below(4) == 0 && p.size > 2 * piece) {
        const int near_end = piece * (1 + w.below(p.size / piece - 1)) - 2 + w.below(3);
        line[static_cast<std::size_t>(w.below(2) == 0 ? near_end : w.below(p.size))] = '\r';
    }
    w.line(line);
    w.line("the " + cased(text, w));
    w.line("p");
    w.line(rule);
}

// Lines ended by carriage returns alone: to the reading one line, read in pieces.
void write_cr_lines(const part& p, const std::string& text, std::string& bytes) {
    writer w = writer_for(bytes, p);
    const std::array<std::string, 7> lines = {"Device #" + std::to_string(p.number),
                                              "name " + cased(text, w),
                                              "price",
                                              "first",
                                              "unshown",
                                              "desc",
                                              rule};
    for (int i = 0; i < p.size; ++i)
        bytes += lines[static_cast<std::size_t>(w.below(3) == 0 ? w.below(7) : i % 7)] + "\r";
    bytes += "\n";
}

void write_nul_run(const part& p, std::string& bytes) {
    writer w = writer_for(bytes, p);
    if (w.below(2) == 0) bytes += "before ";
    bytes += std::string(static_cast<std::size_t>(p.size), '\0');
    if (w.below(2) == 0) bytes += w.end;
}

// A record whose name holds the text split by a stray carriage return in the last lane of
// `steps` 64-byte steps from the record's start.
void write_split_across_steps(int number, int steps, const std::string& text, writer& w) {
    const std::string head = "Device #" + std::to_string(number) + w.end + "name ";
    const std::string t = cased(text, w);
    const auto split = t.size() < 2
                           ? std::size_t{0}
                           : 1 + static_cast<std::size_t>(w.below(static_cast<int>(t.size()) - 1));
    std::size_t cr = static_cast<std::size_t>(64 * steps) - 1;
    while (cr < head.size() + split) cr += 64;
    w.bytes += head + std::string(cr - head.size() - split, filler) + t.substr(0, split) + "\r" +
               t.substr(split) + w.end;
    for (const char* line : {"price", "first", "unshown"}) w.line(line);
    w.line(rule);
}

// A record that the search reads (it holds the text), so that a pass-over starts just after its
// separator. Then, by the salt, a line whose line feed is `size` steps of 64 bytes from there, its
// carriage return (if any) in the last lane of the step before, which holds a place the mark's
// probe looks at; then a header line with the text before its mark, far enough in that the
// pieces of its line and of the text from the step's start differ, and no line feed in the 64
// bytes after the text (one there would be seen in its step). Or a record whose text is split by
// a stray carriage return in the last lane of a step.
void write_quiet_steps(const part& p, const std::string& text, std::string& bytes) {
    writer w = writer_for(bytes, p);
    const int variant = w.below(3);
    if (variant < 2) w.end = variant == 0 ? "\n" : "\r\n";
    w.line("Device #" + std::to_string(p.number));
    w.line("name " + cased(text, w));
    for (const char* line : {"price", "first", "unshown"}) w.line(line);
    w.line(rule);
    if (variant == 2) {
        write_split_across_steps(p.number + 1, p.size, text, w);
        return;
    }
    std::string quiet(static_cast<std::size_t>(64 * p.size) - (w.end.size() - 1), filler);
    const int decoy_at = 64 * (p.size - 1) + w.below(48);
    const auto decoy = static_cast<std::size_t>(decoy_at);
    quiet.replace(decoy, 8, "D~~~~~~#");
    w.line(quiet);
    w.line(std::string(static_cast<std::size_t>(p.distance), filler) + cased(text, w) +
           std::string(static_cast<std::size_t>(64 + w.below(120)), filler) + "Device #" +
           std::to_string(p.number + 1));
    w.line("name " + cased(text, w));
    for (const char* line : {"price", "first", "unshown"}) w.line(line);
    w.line(rule);
}

// Records without the text up to `distance` bytes before the next block edge, then the text or a
// header across the edge.
void write_block_edge(const part& p, const std::string& text, std::string& bytes) {
    writer w = writer_for(bytes, p);
    const std::size_t edge = (bytes.size() / block_size + 1) * block_size;
    const std::size_t to = edge - static_cast<std::size_t>(p.distance);
    // Records that no search text matches (their names and descriptions hold none of the texts'
    // bytes), so that the readings go through them quickly.
    std::string pad_record;
    for (const char* line : {"Device #2000", "mop", "~", "~", "~", "~~~ mop ~~~"})
        pad_record += line + w.end;
    pad_record += rule + w.end;
    while (bytes.size() + pad_record.size() + 200 < to) bytes += pad_record;
    if (to > bytes.size() + w.end.size())
        w.line(std::string(to - bytes.size() - w.end.size(), filler));
    if (w.below(2) == 0) {
        w.line("Device #" + std::to_string(p.number));
        w.line("name");
    } else {
        w.line(cased(text, w) + " Device #" + std::to_string(p.number));
        w.line("name " + cased(text, w));
    }
    for (const char* line : {"price", "first", "unshown"}) w.line(line);
    w.line(rule);
}

// A record whose text, and a header before it, are split by carriage returns.
void write_split_text(const part& p, const std::string& text, std::string& bytes) {
    writer w = writer_for(bytes, p);
    const std::string number = std::to_string(p.number);
    w.line(w.below(2) == 0 ? "Dev\rice #" + number : "Device #" + number + "\r\r");
    std::string t = cased(text, w);
    t.insert(static_cast<std::size_t>(w.below(static_cast<int>(t.size()) + 1)), "\r");
    w.line("name " + t);
    w.line("pr\rice");
    w.line("first");
    w.line("unshown\r");
    w.line(rule);
}

void write_part(const part& p, const std::string& text, std::string& bytes) {
    switch (p.what) {
        case kind::records:
            write_records(p, text, bytes);
            break;
        case kind::long_line:
            write_long_line(p, text, bytes);
            break;
        case kind::cr_lines:
            write_cr_lines(p, text, bytes);
            break;
        case kind::nul_run:
            write_nul_run(p, bytes);
            break;
        case kind::end_mark:
            bytes += '\x1A';
            break;
        case kind::quiet_steps:
            write_quiet_steps(p, text, bytes);
            break;
        case kind::block_edge:
            write_block_edge(p, text, bytes);
            break;
        case kind::split_text:
            write_split_text(p, text, bytes);
            break;
    }
}

// A search text of 1 to 7 characters, each end a letter or not.
std::string make_text(choices& c) {
    static const std::string letters = "ABCDEHIKTXZ";
    static const std::string others = " #-.0123456789()/:@[]";
    std::string text(1 + c.below(7), ' ');
    for (char& ch : text) {
        const std::string& from = c.below(2) == 0 ? letters : others;
        ch = from[c.below(static_cast<std::uint32_t>(from.size()))];
    }
    return text;
}

// A distance from a line's end: a multiple of a piece's length give or take a few bytes, the
// 198 of a known missed match, or anything.
int make_distance(choices& c, int size) {
    const int near = static_cast<int>(c.below(21)) - 10;
    switch (c.below(4)) {
        case 0:
            return std::max(0, static_cast<int>(c.below(6)) * piece + near);
        case 1:
            return std::max(0, static_cast<int>(c.below(6)) * scan_piece + near);
        case 2:
            return 198;
        default:
            return static_cast<int>(c.below(static_cast<std::uint32_t>(size) + 1));
    }
}

int make_number(choices& c) { return 1 + static_cast<int>(c.below(200)); }

// A part of the kind, and roughly how many bytes it writes.
part make_part(kind what, choices& c, std::size_t* bytes) {
    part p{what, 0, 0, make_number(c), c.below(1u << 30)};
    switch (what) {
        case kind::records:
            p.size = 1 + static_cast<int>(c.below(30));
            *bytes = static_cast<std::size_t>(p.size) * 80;
            break;
        case kind::long_line:
            p.size = 20 + static_cast<int>(c.below(1u << (6 + c.below(10))));
            p.distance = make_distance(c, p.size);
            *bytes = static_cast<std::size_t>(p.size) + 40;
            break;
        case kind::cr_lines:
            p.size = 1 + static_cast<int>(c.below(1u << (2 + c.below(9))));
            *bytes = static_cast<std::size_t>(p.size) * 8;
            break;
        case kind::nul_run:
            p.size = 1 + static_cast<int>(c.below(1u << (3 + c.below(14))));
            *bytes = static_cast<std::size_t>(p.size);
            break;
        case kind::quiet_steps:
            p.size = 1 + static_cast<int>(c.below(8));
            p.distance = 1 + static_cast<int>(c.below(300));
            *bytes = static_cast<std::size_t>(64 * p.size + p.distance) + 200;
            break;
        case kind::block_edge:
            p.distance = static_cast<int>(c.below(c.below(2) == 0 ? 12 : 400));
            *bytes = block_size;
            break;
        default:
            *bytes = 60;
            break;
    }
    return p;
}

kind make_kind(choices& c) {
    static constexpr std::array<kind, 12> kinds = {
        kind::records,   kind::records,     kind::records,     kind::long_line,
        kind::long_line, kind::long_line,   kind::cr_lines,    kind::nul_run,
        kind::end_mark,  kind::quiet_steps, kind::quiet_steps, kind::split_text};
    if (c.below(16) == 0) return kind::block_edge;
    return kinds[c.below(kinds.size())];
}

const char* name_of(kind what) {
    switch (what) {
        case kind::records:
            return "records";
        case kind::long_line:
            return "long_line";
        case kind::cr_lines:
            return "cr_lines";
        case kind::nul_run:
            return "nul_run";
        case kind::end_mark:
            return "end_mark";
        case kind::quiet_steps:
            return "quiet_steps";
        case kind::block_edge:
            return "block_edge";
        case kind::split_text:
            return "split_text";
    }
    return "?";
}

// The numbers of the headers a part writes, as a lookup may ask for them.
void numbers_of(const part& p, std::vector<int>* numbers) {
    switch (p.what) {
        case kind::records:
            for (int i = 0; i < p.size; ++i) numbers->push_back(p.number + i);
            break;
        case kind::quiet_steps:
            numbers->push_back(p.number);
            numbers->push_back(p.number + 1);
            break;
        case kind::nul_run:
        case kind::end_mark:
            break;
        default:
            numbers->push_back(p.number);
            break;
    }
}

}  // namespace

layout make_layout(choices& c, std::size_t most_bytes) {
    layout l;
    l.text = make_text(c);
    std::size_t bytes = 0;
    const std::uint32_t parts = 2 + c.below(10);
    for (std::uint32_t i = 0; i < parts; ++i) {
        std::size_t more = 0;
        const part p = make_part(make_kind(c), c, &more);
        if (bytes + more > most_bytes) continue;
        bytes += more;
        l.parts.push_back(p);
    }
    if (c.below(3) != 0) {  // the text's record last, after whatever came before
        std::size_t more = 0;
        l.parts.push_back(make_part(kind::records, c, &more));
    }
    return l;
}

std::string render(const layout& l) {
    std::string bytes;
    for (const part& p : l.parts) write_part(p, l.text, bytes);
    return bytes;
}

std::string describe(const layout& l) {
    std::string out = "text \"" + l.text + "\";";
    for (const part& p : l.parts)
        out += std::string(" ") + name_of(p.what) + "(size " + std::to_string(p.size) +
               " distance " + std::to_string(p.distance) + " number " + std::to_string(p.number) +
               " salt " + std::to_string(p.salt) + ")";
    return out;
}

std::vector<query> queries_of(const layout& l, choices& c) {
    std::vector<int> numbers;
    for (const part& p : l.parts) numbers_of(p, &numbers);
    std::set<int> asked{absent_number};
    for (int i = 0; i < 3 && !numbers.empty(); ++i)
        asked.insert(numbers[c.below(static_cast<std::uint32_t>(numbers.size()))]);
    std::vector<query> queries;
    for (const int number : asked) queries.push_back({number, ""});
    queries.push_back({0, l.text});
    const std::uint32_t from = c.below(static_cast<std::uint32_t>(l.text.size()));
    queries.push_back(
        {0, l.text.substr(from, 1 + c.below(static_cast<std::uint32_t>(l.text.size() - from)))});
    queries.push_back({0, c.below(8) == 0 ? std::string("DEVICE #") : make_text(c)});
    return queries;
}

std::string describe(const query& q) {
    return q.number > 0 ? "lookup of " + std::to_string(q.number)
                        : "search for \"" + q.search + "\"";
}

}  // namespace catalogue_layout
