// The fast text finders against a byte-by-byte search, on random stretches of the bytes that
// matter to them (letters in both cases, carriage returns, line feeds, NUL, 0x1A, 0xC4), on every
// lanes the processor has and the emulated 64.
#include "device_index/reader/byte_scan.h"

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

bool same(char a, char b, bool any_case) {
    const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
    return any_case ? fold(a) == fold(b) : a == b;
}

bool is_stop(const std::string& s, std::size_t at) {
    return s[at] == '\x1A' || (s[at] == '\r' && (at + 1 == s.size() || s[at + 1] != '\n'));
}

std::size_t plain_find(const std::string& s, const std::string& text, bool any_case, bool stops) {
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (stops && is_stop(s, at)) return at;
        std::size_t i = 0;
        while (i < text.size() && at + i < s.size() && same(s[at + i], text[i], any_case)) ++i;
        if (i == text.size()) return at;
    }
    return std::string::npos;
}

std::size_t plain_last_rule(const std::string& s) {
    const std::size_t at = s.rfind("\xC4\xC4\xC4");
    return at;
}

std::size_t offset(const char* found, const std::string& s) {
    return found == nullptr ? std::string::npos : static_cast<std::size_t>(found - s.data());
}

TEST(text_find, AgreesWithAByteByByteSearch) {
    static const char alphabet[] = {'a',  'A',  'b', 'B',    'z', '\r',
                                    '\n', '\0', '#', '\xC4', ' ', '\x1A'};
    std::mt19937 rng(7);
    for (const scan_lanes wide : scan_lanes_here()) {
        const scan_lanes_guard lanes(wide);
        for (int round = 0; round < 20000; ++round) {
            std::string s(rng() % 150, ' ');
            for (char& c : s) c = alphabet[rng() % sizeof alphabet];
            std::string text(1 + rng() % 6, ' ');
            for (char& c : text) c = alphabet[rng() % 5];  // letters only: no CR or LF in a text
            const bool any_case = rng() % 2 == 0;
            const char* from = s.data();
            const char* to = s.data() + s.size();
            ASSERT_EQ(offset(text_find(from, to, text.data(), text.size(), any_case), s),
                      plain_find(s, text, any_case, false))
                << "round " << round << " lanes " << scan_lanes_name(wide);
            ASSERT_EQ(offset(text_or_stop_find(from, to, text.data(), text.size(), any_case), s),
                      plain_find(s, text, any_case, true))
                << "round " << round << " lanes " << scan_lanes_name(wide);
            ASSERT_EQ(offset(separator_find_last(from, to), s), plain_last_rule(s))
                << "round " << round;
            std::string mark(1 + rng() % 8, ' ');
            for (char& c : mark) c = alphabet[rng() % 5];
            bool line_feed = false;
            const std::size_t first =
                std::min(plain_find(s, text, any_case, true), plain_find(s, mark, false, false));
            ASSERT_EQ(offset(text_mark_or_stop_find(from, to, text.data(), text.size(), any_case,
                                                    mark.data(), mark.size(), &line_feed),
                             s),
                      first)
                << "round " << round << " lanes " << scan_lanes_name(wide) << " mark " << mark;
            // A line feed before the place found is never missed, and none is seen where none is.
            const std::size_t line_end = s.find('\n');
            if (line_end == std::string::npos) {
                ASSERT_FALSE(line_feed) << "round " << round;
            }
            if (line_end < first) {
                ASSERT_TRUE(line_feed) << "round " << round;
            }
            // Not asked for the line feeds, the finder finds the same place.
            ASSERT_EQ(offset(text_mark_or_stop_find(from, to, text.data(), text.size(), any_case,
                                                    mark.data(), mark.size(), nullptr),
                             s),
                      first)
                << "round " << round << " lanes " << scan_lanes_name(wide) << " mark " << mark;
        }
    }
}

// The places where the first and last byte of text stand with room for it, up to the first stop;
// the index of that stop (or npos) in *stop.
std::vector<std::size_t> plain_places(const std::string& s, const std::string& text,
                                      std::size_t* stop) {
    std::vector<std::size_t> places;
    *stop = std::string::npos;
    for (std::size_t at = 0; at < s.size(); ++at) {
        if (is_stop(s, at)) {
            *stop = at;
            break;
        }
        if (at + text.size() <= s.size() && s[at] == text.front() &&
            s[at + text.size() - 1] == text.back())
            places.push_back(at);
    }
    return places;
}

// All places of a stretch, gathered call after call as a caller does until a stop or the end.
std::vector<std::size_t> gathered_places(const std::string& s, const std::string& text,
                                         std::size_t* stop) {
    std::vector<std::size_t> got;
    const char* at = s.data();
    const char* to = s.data() + s.size();
    const char* stopped = nullptr;
    const char* places[places_room];
    while (stopped == nullptr && at < to) {
        const std::size_t n = text_places(&at, to, text.data(), text.size(), places, &stopped);
        for (std::size_t i = 0; i < n; ++i) got.push_back(offset(places[i], s));
    }
    *stop = offset(stopped, s);
    return got;
}

TEST(text_places, AgreeWithAByteByByteLook) {
    // Mostly one byte, so that stretches hold many places, more than one call has room for.
    static const char alphabet[] = {'D', 'D', 'D', '#', '#', 'x', '\r', '\n', '\n', '\x1A'};
    std::mt19937 rng(11);
    for (const scan_lanes wide : scan_lanes_here()) {
        const scan_lanes_guard lanes(wide);
        for (int round = 0; round < 3000; ++round) {
            const std::size_t length = round % 10 == 0 ? 5000 + rng() % 9000 : rng() % 300;
            std::string s(length, 'x');
            // Long stretches hold at most one stop, so that they are looked at across many calls.
            const std::size_t kinds = length > 1000 ? 6 : sizeof alphabet;
            for (char& c : s) c = alphabet[rng() % kinds];
            if (length > 1000 && round % 20 == 0) s[rng() % length] = "\r\x1A"[rng() % 2];
            const std::string text = round % 2 == 0 ? "Device #" : "D#";
            std::size_t stop = 0;
            std::size_t expected_stop = 0;
            const std::vector<std::size_t> got = gathered_places(s, text, &stop);
            ASSERT_EQ(got, plain_places(s, text, &expected_stop))
                << "round " << round << " lanes " << scan_lanes_name(wide);
            ASSERT_EQ(stop, expected_stop)
                << "round " << round << " lanes " << scan_lanes_name(wide);
        }
    }
}

// One text at every place of three steps of 64 bytes, and so across each step's and each lane's
// edge, in text without another (a line end at byte 60 where it does not meet the text), alone,
// then with a stop after it, then with a stop before it: every finder finds the text there, or
// the stop first, and nothing else.
TEST(byte_scans, FindATextOrAStopAtEveryPlaceAcrossTheEdges) {
    struct text_case {
        const char* text;
        const char* written;  // as it stands in the catalogue
        bool any_case;
    };
    const text_case cases[] = {{"Device #", "Device #", false},
                               {"D#", "D#", false},
                               {"WYVERN JUKEBOX", "wyvern JukeBox", true},
                               // A letter at one end alone: each end folded as its own byte asks.
                               {"ZIP 100", "Zip 100", true},
                               {"100 ZIP", "100 zIP", true}};
    constexpr std::size_t size = 3 * 64 + 40;
    for (const scan_lanes wide : scan_lanes_here()) {
        const scan_lanes_guard lanes(wide);
        for (const text_case& c : cases) {
            const std::string text = c.text;
            const std::string written = c.written;
            for (std::size_t at = 0; at + text.size() <= size; ++at) {
                for (const int stop_side : {0, 1, -1}) {
                    std::string s(size, '.');
                    if (at > 61 || at + text.size() <= 60) s.replace(60, 2, "\r\n");
                    s.replace(at, written.size(), written);
                    std::size_t stop = std::string::npos;
                    if (stop_side > 0 && at + text.size() + at % 7 < size)
                        stop = at + text.size() + at % 7;
                    if (stop_side < 0 && at >= 1 + at % 5) stop = at - 1 - at % 5;
                    if (stop != std::string::npos && (stop == 60 || stop == 61)) continue;
                    if (stop != std::string::npos) s[stop] = at % 2 == 0 ? '\x1A' : '\r';
                    const char* from = s.data();
                    const char* to = s.data() + s.size();
                    const std::string where = "lanes " + std::string(scan_lanes_name(wide)) +
                                              " text " + text + " at " + std::to_string(at) +
                                              " stop " + std::to_string(stop);
                    const bool stop_first = stop < at;
                    ASSERT_EQ(offset(text_find(from, to, text.data(), text.size(), c.any_case), s),
                              at)
                        << where;
                    ASSERT_EQ(
                        offset(text_or_stop_find(from, to, text.data(), text.size(), c.any_case),
                               s),
                        stop_first ? stop : at)
                        << where;
                    if (c.any_case) continue;
                    std::size_t stopped = 0;
                    const std::vector<std::size_t> expected =
                        stop_first ? std::vector<std::size_t>{} : std::vector<std::size_t>{at};
                    ASSERT_EQ(gathered_places(s, text, &stopped), expected) << where;
                    ASSERT_EQ(stopped, stop) << where;
                }
            }
        }
    }
}

// A line end (CR LF, or LF alone) or a stop (a lone CR, a 0x1A) at every place of three steps of
// 64 bytes, a carriage return at a step's last lane with its line feed at the next step's first
// among them, then a text: a line end is no stop, and the joint finder tells of its line feed
// wherever it stands in a step it passed over.
TEST(byte_scans, TellALineEndFromAStopAtEveryPlaceAcrossTheEdges) {
    struct end_case {
        const char* bytes;
        bool stop;
    };
    const end_case ends[] = {{"\r\n", false}, {"\n", false}, {"\r", true}, {"\x1A", true}};
    const std::string text = "Wyvern Jukebox";
    const std::string mark = "Device #";
    constexpr std::size_t size = 3 * 64 + 40;
    const std::size_t text_at = size - text.size();
    for (const scan_lanes wide : scan_lanes_here()) {
        const scan_lanes_guard lanes(wide);
        for (const end_case& e : ends) {
            const std::string item = e.bytes;
            for (std::size_t at = 0; at + item.size() < text_at; ++at) {
                std::string s(size, '.');
                s.replace(at, item.size(), item);
                s.replace(text_at, text.size(), text);
                const char* from = s.data();
                const char* to = s.data() + s.size();
                const std::size_t expected = e.stop ? at : text_at;
                const std::string where = "lanes " + std::string(scan_lanes_name(wide)) + " end " +
                                          std::to_string(item.size()) + " bytes at " +
                                          std::to_string(at) + (e.stop ? " (a stop)" : "");
                ASSERT_EQ(offset(text_find(from, to, text.data(), text.size(), true), s), text_at)
                    << where;
                ASSERT_EQ(offset(text_or_stop_find(from, to, text.data(), text.size(), true), s),
                          expected)
                    << where;
                bool line_feed = false;
                ASSERT_EQ(offset(text_mark_or_stop_find(from, to, text.data(), text.size(), true,
                                                        mark.data(), mark.size(), &line_feed),
                                 s),
                          expected)
                    << where;
                ASSERT_EQ(line_feed, item.back() == '\n') << where;
                std::size_t stopped = 0;
                const std::vector<std::size_t> places =
                    e.stop ? std::vector<std::size_t>{} : std::vector<std::size_t>{text_at};
                ASSERT_EQ(gathered_places(s, text, &stopped), places) << where;
                ASSERT_EQ(stopped, e.stop ? at : std::string::npos) << where;
            }
        }
    }
}

// The search text (any case), the header mark (exactly) and the two stops, each at every place of
// three steps of 64 bytes (across each step's and each lane's edge), alone, then with another of
// the kinds after it, then with one before it, among near misses (the first and last byte of
// either, the bytes between wrong) and a line end that is no stop: the joint finder gives the
// first of them, whichever kind it is, at every width of lanes.
TEST(text_mark_or_stop_find, FindsTheFirstOfTextMarkAndStopAtEveryPlaceAcrossTheEdges) {
    struct text_case {
        const char* text;
        const char* written;  // as it stands in the catalogue
        const char* near_miss;
    };
    const text_case texts[] = {{"WYVERN JUKEBOX", "wyvern JukeBox", "wyvern-jukebox"},
                               {"ab", "aB", "a"},
                               {"ZIP 100", "Zip 100", "Zip_100"}};
    const std::string mark = "Device #";
    constexpr std::size_t size = 3 * 64 + 40;
    for (const scan_lanes wide : scan_lanes_here()) {
        const scan_lanes_guard lanes(wide);
        for (const text_case& c : texts) {
            const std::string text = c.text;
            // What each kind writes: the text in another case, the mark, a lone carriage return,
            // a 0x1A.
            const std::string kinds[] = {c.written, mark, "\r", "\x1A"};
            for (std::size_t kind = 0; kind < 4; ++kind) {
                const std::string& item = kinds[kind];
                for (std::size_t at = 0; at + item.size() <= size; ++at) {
                    for (const int other_side : {0, 1, -1}) {
                        std::string s(size, '.');
                        s.replace(at, item.size(), item);
                        const std::string& other = kinds[(kind + 1 + at % 3) % 4];
                        std::size_t other_at = std::string::npos;
                        if (other_side > 0 && at + item.size() + at % 7 + other.size() <= size)
                            other_at = at + item.size() + at % 7;
                        if (other_side < 0 && at >= other.size() + at % 5)
                            other_at = at - other.size() - at % 5;
                        if (other_at != std::string::npos) s.replace(other_at, other.size(), other);
                        // Near misses of both and a line end, where they meet neither (nor touch
                        // the item's end, where a line feed would take a carriage return's stop).
                        const auto clear = [](std::size_t place, std::size_t n, std::size_t start,
                                              std::size_t length) {
                            return start == std::string::npos || place + n < start ||
                                   place > start + length;
                        };
                        const auto put = [&](std::size_t place, const std::string& bytes) {
                            if (clear(place, bytes.size(), at, item.size()) &&
                                clear(place, bytes.size(), other_at, other.size()))
                                s.replace(place, bytes.size(), bytes);
                        };
                        put(60, "\r\n");
                        put(110, "Device_#");
                        put(130, c.near_miss);
                        const std::size_t expected = other_at < at ? other_at : at;
                        const char* from = s.data();
                        const char* to = s.data() + s.size();
                        bool line_feed = false;
                        ASSERT_EQ(
                            offset(text_mark_or_stop_find(from, to, text.data(), text.size(), true,
                                                          mark.data(), mark.size(), &line_feed),
                                   s),
                            expected)
                            << "lanes " << scan_lanes_name(wide) << " text " << text << " kind "
                            << kind << " at " << at << " other at " << other_at;
                        // The line end at byte 61, when it stands before the place found.
                        if (s[61] == '\n' && expected > 61) {
                            ASSERT_TRUE(line_feed);
                        }
                        if (s[61] != '\n') {
                            ASSERT_FALSE(line_feed);
                        }
                    }
                }
            }
        }
    }
}

// Copying without carriage returns, to a buffer apart and in place, against a byte-by-byte copy.
TEST(copy_without_carriage_returns, AgreesWithAByteByByteCopy) {
    static const char alphabet[] = {'a', '\r', '\r', '\n', '\0', '\xC4'};
    std::mt19937 rng(5);
    for (int round = 0; round < 20000; ++round) {
        std::string s(rng() % 200, ' ');
        for (char& c : s) c = alphabet[rng() % sizeof alphabet];
        std::string expected;
        for (const char c : s)
            if (c != '\r') expected.push_back(c);
        std::string apart(s.size() + 16, '#');
        const std::size_t kept = copy_without_carriage_returns(apart.data(), s.data(), s.size());
        ASSERT_EQ(apart.substr(0, kept), expected) << "round " << round;
        // Only the byte just after those kept may be written, and none when none is kept.
        const std::size_t untouched_from = kept == 0 ? 0 : kept + 1;
        ASSERT_EQ(apart.substr(untouched_from), std::string(apart.size() - untouched_from, '#'))
            << "round " << round;
        std::string in_place = s;
        ASSERT_EQ(copy_without_carriage_returns(in_place.data(), in_place.data(), s.size()), kept);
        ASSERT_EQ(in_place.substr(0, kept), expected) << "round " << round;
    }
}

}  // namespace
