// Each damage is small and local, so a damaged catalogue still has records around the damage
// and the readers are exercised on both the damaged and the ordinary parts.
#include "tests/support/catalogue_damage.h"

#include <array>
#include <random>

#include "tools/catalogue_generator/catalogue_generator.h"

namespace catalogue_damage {
namespace {

using random = std::mt19937_64;

constexpr int first_piece_number = 500;  // numbers only the headers in later pieces carry

std::size_t place(random& rng, const std::string& file) {
    return file.empty() ? 0 : std::uniform_int_distribution<std::size_t>(0, file.size())(rng);
}

// The start of the line holding at.
std::size_t line_start(const std::string& file, std::size_t at) {
    if (at == 0) return 0;
    const std::size_t lf = file.rfind('\n', at - 1);
    return lf == std::string::npos ? 0 : lf + 1;
}

// A line whose text starts `lead` bytes in: filler, then what, so what straddles a piece end.
std::string padded_line(std::size_t lead, const std::string& what, random& rng) {
    // Filler that no search text is made of, so the line itself is rarely a hit.
    std::string line(lead, rng() % 2 ? '-' : '.');
    return line + what + "\r\n";
}

std::string pick(random& rng, const std::vector<std::string>& texts, const std::string& other) {
    if (texts.empty() || rng() % 3 == 0) return other;
    return texts[rng() % texts.size()];
}

void damage_once(std::string& file, random& rng, const std::vector<std::string>& texts) {
    static constexpr std::array<std::size_t, 3> piece_ends = {69, 84, 99};
    const std::size_t at = place(rng, file);
    switch (rng() % 12) {
        case 0:
            file.insert(at, 1, '\r');
            break;
        case 1:
            file.insert(at, 1, '\0');
            break;
        case 2:
            if (rng() % 4 == 0) file.insert(at, 1, '\x1A');
            break;
        case 3: {  // a line cut short or lost: also loses separators and fixed lines
            const std::size_t start = line_start(file, at);
            const std::size_t lf = file.find('\n', start);
            file.erase(start, lf == std::string::npos ? std::string::npos : lf + 1 - start);
            break;
        }
        case 4: {  // a header, separator or text across a piece end
            static constexpr std::array<const char*, 3> marks = {"Device #7", "\xC4\xC4\xC4",
                                                                 "\xC4\xC4\xC4\xC4"};
            const std::string what = pick(rng, texts, marks[rng() % marks.size()]);
            const std::size_t end = piece_ends[rng() % piece_ends.size()];
            // Pieces hold `end` bytes: from just before a piece end to just after it.
            const std::size_t lead = end + 1 - rng() % (what.size() + 3);
            file.insert(line_start(file, at), padded_line(lead + (rng() % 3) * end, what, rng));
            break;
        }
        case 5: {  // a very long line, sometimes longer than a read block
            const std::size_t length = rng() % 4 == 0 ? 70000 + rng() % 70000 : 100 + rng() % 900;
            std::string line(length, 'w');
            for (std::size_t i = 0; i < length; i += 1 + rng() % 90) line[i] = ' ';
            file.insert(line_start(file, at), line + "\r\n");
            break;
        }
        case 6: {  // a stray carriage return inside a text that is searched for
            const std::string text = pick(rng, texts, "Device #");
            std::string split = text;
            split.insert(1 + rng() % (text.size() > 1 ? text.size() - 1 : 1), "\r");
            file.insert(line_start(file, at), "note " + split + "\r\n");
            break;
        }
        case 7: {  // a header, maybe with text before it, so its number is read from elsewhere
            const std::string lead = std::string("12345678Device #").substr(0, rng() % 9);
            file.insert(line_start(file, at),
                        lead + "Device #" + std::to_string(rng() % 60) + "\r\n");
            break;
        }
        case 8:
            file.insert(at, "\n");
            break;
        case 9:
            if (!file.empty() && file.back() == '\n') file.resize(file.size() - 2);
            break;
        case 10: {  // a header starting a later piece of a long line, with a number of its own
            const std::size_t end = piece_ends[rng() % piece_ends.size()];
            const std::string number = std::to_string(first_piece_number + rng() % 20);
            file.insert(line_start(file, at),
                        padded_line(end * (1 + rng() % 2), "Device #" + number, rng));
            break;
        }
        default:
            file.insert(at, 1, static_cast<char>(rng() % 256));
            break;
    }
}

}  // namespace

void damage(std::string& file, std::uint64_t seed, int hits,
            const std::vector<std::string>& texts) {
    random rng(seed);
    for (int i = 0; i < hits; ++i) damage_once(file, rng, texts);
}

void split_by_carriage_returns(std::string& file, const std::string& text) {
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    if (text.size() < 2) return;
    for (std::size_t at = 0; at + text.size() <= file.size(); ++at) {
        std::size_t i = 0;
        while (i < text.size() && upper(file[at + i]) == upper(text[i])) ++i;
        if (i == text.size()) {
            file.insert(at + text.size() / 2, 1, '\r');
            at += text.size();
        }
    }
}

namespace {

std::string upper_ascii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// Search texts: words and word pairs of the catalogue, pieces of its lines, and fixed texts.
std::vector<std::string> search_texts(const std::string& bytes, std::uint64_t seed) {
    std::vector<std::string> texts = {
        "QUIXOTIC ZEPHYR", "WYVERN JUKEBOX", "<NONE>", "DEVICE #",     "AVAILABLE FOR", "$1",
        "CAF\x82",         "M\x81NCHEN",     "E",      "\xC4\xC4\xC4", "METER"};
    for (int i = 0; i < 6 && !bytes.empty(); ++i) {
        const std::size_t at = (seed * 7919 + i * 104729) % bytes.size();
        std::string piece = bytes.substr(at, 3 + (seed + i) % 12);
        if (piece.find_first_of("\r\n", 0) == std::string::npos)
            texts.push_back(upper_ascii(piece));
    }
    return texts;
}

}  // namespace

catalogue_case make_case(std::uint64_t seed) {
    catalogue_generator::options opt;
    opt.seed = seed;
    // Every fifth catalogue, some 850 KB, spans several of the reader's blocks.
    opt.records = seed % 5 == 0 ? 2600 : 20 + static_cast<long>(seed % 90);
    opt.low_number = 1;
    opt.high_number = 12 + static_cast<int>(seed % 40);
    opt.stray_cr_every = seed % 3 == 0 ? 6 : 0;
    // The benchmark's shapes by turns: header numbers wrapped past 16 bits, blanks or signs before
    // them and remarks after, LF lines, short records, long lines, all of them at once, and one
    // line longer than the reader's block (NUL bytes, or words) before one record.
    const std::uint64_t shape = seed / 5 % 10;
    opt.wrapped_every = shape == 1 || shape == 7 ? 2 : 0;
    opt.lead_every = shape == 2 || shape == 7 ? 2 : 0;
    opt.remark_every = shape == 3 || shape == 7 ? 2 : 0;
    opt.crlf = shape != 4 && shape != 7;
    // Lines ended by carriage returns alone (the whole catalogue one line to the reading, but for
    // the marker record) in every shape with records now and then.
    opt.cr_only = seed % 7 == 3;
    opt.short_records = shape == 5 || shape == 7;
    opt.long_lines = shape == 6 || shape == 7;
    if (shape >= 8) {
        opt.filler = shape == 8 ? catalogue_generator::options::filler_kind::nul_bytes
                                : catalogue_generator::options::filler_kind::word_line;
        opt.least_bytes = 270000 + static_cast<long long>(seed * 7919 % 300000);
    }
    catalogue_case c;
    catalogue_generator::append_catalogue(opt, c.bytes);
    c.searches = search_texts(c.bytes, seed);
    damage(c.bytes, seed, static_cast<int>(seed % 4) * 12, c.searches);
    if (seed % 4 == 1) catalogue_damage::split_by_carriage_returns(c.bytes, "quixotic zephyr");
    for (int n = 1; n <= opt.high_number + 2; n += 1 + static_cast<int>(seed % 3))
        c.numbers.push_back(n);
    for (int n = first_piece_number; n < first_piece_number + 20; n += 3) c.numbers.push_back(n);
    c.numbers.push_back(catalogue_generator::absent_number);
    c.numbers.push_back(opt.marker_number);
    return c;
}

}  // namespace catalogue_damage
