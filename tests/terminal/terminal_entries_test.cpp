// The renderer on the terminal types people use, from their installed terminfo entries, in a
// UTF-8 and a plain ASCII locale: the query screen and a lookup are written with nothing but the
// entry's own strings (delays never printed, pad characters only where the entry needs them) and
// text, and a small terminal model fed those bytes shows the screen cell for cell, frames in the
// entry's line-drawing bytes.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/terminal/terminal_render.h"
#include "console/terminal/terminfo.h"
#include "tests/support/app_check.h"

namespace {

using console::charset;
using console::terminal_caps;

constexpr const char* entries[] = {
    "vt100", "vt220",      "ansi",           "linux",         "screen",       "screen-256color",
    "xterm", "xterm-mono", "xterm-256color", "tmux-256color", "rxvt-unicode", "putty",
};

// A terminfo string value as infocmp writes it, in the bytes it stands for.
std::string unescape(std::string_view v) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == '^' && i + 1 < v.size()) {
            const char n = v[++i];
            out += n == '?' ? '\x7f' : static_cast<char>(n & 0x1f);
        } else if (c == '\\' && i + 1 < v.size()) {
            const char n = v[++i];
            if (n >= '0' && n <= '7') {
                int value = 0;
                int digits = 0;
                for (; digits < 3 && i < v.size() && v[i] >= '0' && v[i] <= '7'; ++digits, ++i)
                    value = value * 8 + (v[i] - '0');
                --i;
                out += static_cast<char>(value == 0 ? 0x80 : value);  // \0 stands for 0x80
            } else {
                const std::string_view from = "EenlrtbfsE";
                const std::string_view to = "\x1b\x1b\n\n\r\t\b\f \x1b";
                const std::size_t at = from.find(n);
                out += at == std::string_view::npos ? n : to[at];
            }
        } else {
            out += c;
        }
    }
    return out;
}

// The entry's string capabilities by name, read with infocmp, so the test does not take the
// program's own reading of the database on trust.
std::map<std::string, std::string> entry_strings(const std::string& name) {
    std::map<std::string, std::string> caps;
    std::FILE* p = ::popen(("infocmp -1 " + name + " 2>/dev/null").c_str(), "r");
    if (!p) return caps;
    char line[4096];
    while (std::fgets(line, sizeof line, p)) {
        std::string_view l(line);
        if (l.empty() || l[0] != '\t') continue;
        l.remove_prefix(1);
        while (!l.empty() && (l.back() == '\n' || l.back() == ',')) l.remove_suffix(1);
        const std::size_t eq = l.find('=');
        if (eq != std::string_view::npos)
            caps[std::string(l.substr(0, eq))] = unescape(l.substr(eq + 1));
    }
    ::pclose(p);
    return caps;
}

// An acsc string's pairs in one order, as infocmp sorts them.
std::string sorted_pairs(std::string_view acsc) {
    std::vector<std::string> pairs;
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2) pairs.emplace_back(acsc.substr(i, 2));
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const std::string& p : pairs) out += p;
    return out;
}

// What the terminal gets of a string with padding: the padding $<...> is not sent as text.
std::string without_padding(std::string s) {
    for (std::size_t at; (at = s.find("$<")) != std::string::npos;) {
        const std::size_t end = s.find('>', at);
        s.erase(at, end == std::string::npos ? std::string::npos : end - at + 1);
    }
    return s;
}

// The line-drawing letter of the box-drawing bytes the screens use; 0 for any other byte.
char box_letter(unsigned char byte) {
    constexpr std::string_view bytes = "\xc4\xcd\xb3\xba\xda\xc9\xbf\xbb\xc0\xc8\xd9\xbc";
    constexpr std::string_view letters = "qqxxllkkmmjj";
    const std::size_t at = bytes.find(static_cast<char>(byte));
    return at == std::string_view::npos ? 0 : letters[at];
}

struct shown_cell {
    std::string bytes = " ";
    bool alternate = false;
    bool operator==(const shown_cell&) const = default;
};

// What a terminal of the entry shows for a screen byte, or nothing to compare for bytes the
// screens here do not use.
std::optional<shown_cell> expected_cell(unsigned char byte, charset cs, const std::string& acsc) {
    if (byte == 0) return shown_cell{};
    if (cs == charset::utf8) {
        char utf8[4];
        return shown_cell{std::string(utf8, console::cp437_utf8(byte, utf8)), false};
    }
    if (byte >= 0x20 && byte < 0x7f) return shown_cell{std::string(1, byte), false};
    const char letter = box_letter(byte);
    if (letter == 0) return std::nullopt;
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
        if (acsc[i] == letter) return shown_cell{std::string(1, acsc[i + 1]), true};
    return shown_cell{letter == 'q' ? "-" : letter == 'x' ? "|" : "+", false};
}

// A terminal that knows only the entry's strings: anything else in the output fails the test.
class entry_terminal {
public:
    entry_terminal(const terminal_caps& caps, charset cs) : cs_(cs), acsc_(caps.acs_pairs) {
        for (int row = 0; row < console::screen_rows; ++row)
            for (int col = 0; col < console::screen_cols; ++col)
                add(caps.cursor_to(row, col), action::move, row, col);
        const int colours = caps.colours < 16 ? caps.colours : 16;
        for (int c = 0; c < colours; ++c) {
            add(caps.foreground(c), action::none);
            add(caps.background(c), action::none);
        }
        add(caps.clear, action::clear);
        add(caps.reset, action::acs_off);  // in every entry here sgr0 also leaves the alternate set
        add(caps.acs_on, action::acs_on);
        add(caps.acs_off, action::acs_off);
        for (const std::string* s : {&caps.bold, &caps.blink, &caps.reverse, &caps.hide_cursor,
                                     &caps.show_cursor, &caps.acs_enable})
            add(*s, action::none);
    }

    // Takes in the bytes of a frame; false, with where and what, at a byte it cannot place.
    ::testing::AssertionResult feed(const std::string& out) {
        for (std::size_t i = 0; i < out.size();) {
            const std::size_t n = take_string(out, i);
            if (n == 0 && !take_text(out, i)) {
                return ::testing::AssertionFailure()
                       << "byte " << int(static_cast<unsigned char>(out[i])) << " at " << i
                       << " is neither one of the entry's strings nor text: "
                       << ::testing::PrintToString(out.substr(i, 16));
            }
            i += n;
        }
        return ::testing::AssertionSuccess();
    }

    // Compares what it shows with the screen, cell by cell.
    ::testing::AssertionResult shows(const console::screen_state& s) const {
        for (int row = 0; row < console::screen_rows; ++row)
            for (int col = 0; col < console::screen_cols; ++col) {
                const std::optional<shown_cell> want =
                    expected_cell(s.cells[row][col].ch, cs_, acsc_);
                const shown_cell& got = cells_[row][col];
                if (want && !(*want == got))
                    return ::testing::AssertionFailure()
                           << "cell (" << col + 1 << ", " << row + 1 << ") shows "
                           << ::testing::PrintToString(got.bytes)
                           << (got.alternate ? " in the alternate set" : "") << ", not "
                           << ::testing::PrintToString(want->bytes)
                           << (want->alternate ? " in the alternate set" : "");
            }
        return ::testing::AssertionSuccess();
    }

private:
    enum class action { none, move, clear, acs_on, acs_off };
    struct known {
        std::string bytes;
        action what;
        int row, col;
    };

    void add(const std::string& s, action what, int row = 0, int col = 0) {
        if (!s.empty()) strings_.push_back({s, what, row, col});
    }

    // The longest of the entry's strings at out[i], acted on; its length, or 0 for none.
    std::size_t take_string(const std::string& out, std::size_t i) {
        const known* best = nullptr;
        for (const known& k : strings_)
            if (out.compare(i, k.bytes.size(), k.bytes) == 0 &&
                (!best || k.bytes.size() > best->bytes.size()))
                best = &k;
        if (!best) return 0;
        if (best->what == action::move) {
            row_ = best->row;
            col_ = best->col;
        } else if (best->what == action::clear) {
            for (auto& r : cells_)
                for (auto& c : r) c = shown_cell{};
            row_ = col_ = 0;
        } else if (best->what != action::none) {
            alternate_ = best->what == action::acs_on;
        }
        return best->bytes.size();
    }

    // One glyph of text at out[i], written where the cursor is; false for a byte no glyph has.
    bool take_text(const std::string& out, std::size_t& i) {
        const auto b = static_cast<unsigned char>(out[i]);
        std::size_t n = 0;
        if (b >= 0x20 && b < 0x7f) {
            n = 1;
        } else if (alternate_) {
            for (std::size_t k = 1; k < acsc_.size() && n == 0; k += 2)
                if (acsc_[k] == out[i]) n = 1;
        } else if (cs_ == charset::utf8) {
            n = b >= 0xf0 ? 4 : b >= 0xe0 ? 3 : b >= 0xc2 ? 2 : 0;
            const std::string glyph = out.substr(i, n);
            if (n == 0 || console::cp437_from_utf8(glyph) == "?") n = 0;
        }
        if (n == 0 || col_ >= console::screen_cols || row_ >= console::screen_rows) return false;
        cells_[row_][col_++] = shown_cell{out.substr(i, n), alternate_};
        i += n;
        return true;
    }

    charset cs_;
    std::string acsc_;
    std::vector<known> strings_;
    shown_cell cells_[console::screen_rows][console::screen_cols];
    int row_ = 0, col_ = 0;
    bool alternate_ = false;
};

class terminal_entries : public app_check::app_test {
protected:
    void SetUp() override {
        app_test::SetUp();
        std::ifstream in(DEVICE_INDEX_SAMPLE, std::ios::binary);
        catalogue(std::string(std::istreambuf_iterator<char>(in), {}));
        run("");
        query_ = console::screen();
        run("114\r");
        lookup_ = console::screen();
    }
    console::screen_state query_{}, lookup_{};
};

// The speeds a terminal's line is checked at: a pseudo-terminal's (38400) and slow lines.
constexpr int line_speeds[] = {38400, 9600, 1200};

// None of these entries needs a pad character at any speed: vt100 and vt220, the only ones with
// delays in the strings drawn with, have xon, and no delay of theirs is marked mandatory.
TEST_F(terminal_entries, CapabilitiesAreTheEntrysOwnWithoutPadCharacters) {
    for (const char* name : entries) {
        const std::map<std::string, std::string> entry = entry_strings(name);
        ASSERT_FALSE(entry.empty()) << "infocmp knows no " << name;
        for (const int baud : line_speeds) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(baud));
            terminal_caps caps;
            std::string reason;
            ASSERT_TRUE(console::load_terminfo_caps(name, baud, caps, reason)) << reason;
            const auto own = [&](const char* cap) {
                const auto it = entry.find(cap);
                return it == entry.end() ? std::string() : without_padding(it->second);
            };
            const std::pair<const std::string*, const char*> strings[] = {
                {&caps.reset, "sgr0"},        {&caps.clear, "clear"},
                {&caps.bold, "bold"},         {&caps.blink, "blink"},
                {&caps.reverse, "rev"},       {&caps.hide_cursor, "civis"},
                {&caps.show_cursor, "cnorm"}, {&caps.acs_on, "smacs"},
                {&caps.acs_off, "rmacs"},     {&caps.acs_enable, "enacs"},
                {&caps.keypad_on, "smkx"},    {&caps.keypad_off, "rmkx"},
                {&caps.alert, "bel"},
            };
            for (const auto& [got, cap] : strings) EXPECT_EQ(*got, own(cap)) << cap;
            EXPECT_EQ(sorted_pairs(caps.acs_pairs), sorted_pairs(own("acsc")));
            for (int row : {0, 9, 24}) {
                const std::string cup = caps.cursor_to(row, 13);
                EXPECT_EQ(cup.find("$<"), std::string::npos) << row;
                EXPECT_EQ(cup.find('\0'), std::string::npos) << row;
            }
            console::renderer r(caps, charset::utf8);
            std::string frames;
            r.render(query_, 80, 25, frames);
            r.render(lookup_, 80, 25, frames);
            EXPECT_EQ(frames.find('\0'), std::string::npos) << "a pad character is sent";
        }
    }
}

// Entries of terminals that do need padding, from ncurses-term: each rule of the entry on a
// string the screens are drawn with.
TEST_F(terminal_entries, PadCharactersWhereTheEntryNeedsThem) {
    struct pad_case {
        const char* entry;
        const char* rule;
        int baud;
        std::string clear;  // the clear string as sent
    };
    const pad_case cases[] = {
        // No xon, pb#9601, clear=\E+$<50>.
        {"wy325", "below pb: none", 9600, "\x1b+"},
        {"wy325", "at or above pb: 50 ms of NULs", 19200, "\x1b+" + std::string(96, '\0')},
        // No xon, no pb, pad=^?, clear=\EM$<2>.
        {"dm3045", "its own pad character", 38400, "\x1bM" + std::string(8, '\x7f')},
        {"dm3045", "its own pad character", 1200, "\x1bM" + std::string(1, '\x7f')},
        // xon, clear=\E[H\E[J$<10/>: mandatory.
        {"vt400", "mandatory with xon", 38400, "\x1b[H\x1b[J" + std::string(39, '\0')},
        // xon, clear=\E[H\E[J$<50>: advisory.
        {"vt102", "advisory with xon: none", 38400, "\x1b[H\x1b[J"},
    };
    for (const pad_case& c : cases) {
        SCOPED_TRACE(std::string(c.entry) + " at " + std::to_string(c.baud) + ": " + c.rule);
        terminal_caps caps;
        std::string reason;
        ASSERT_TRUE(console::load_terminfo_caps(c.entry, c.baud, caps, reason)) << reason;
        EXPECT_EQ(caps.clear, c.clear);
    }
    // vt131: no xon, cup=\E[%i%p1%d;%p2%dH$<5/>: 5 ms at 9600 is 4.8 characters.
    terminal_caps caps;
    std::string reason;
    ASSERT_TRUE(console::load_terminfo_caps("vt131", 9600, caps, reason)) << reason;
    EXPECT_EQ(caps.cursor_to(9, 13), "\x1b[10;14H" + std::string(5, '\0'));
}

TEST_F(terminal_entries, ScreensAreDrawnWithTheEntrysStringsAndLineDrawing) {
    for (const char* name : entries) {
        for (const charset cs : {charset::utf8, charset::ascii}) {
            SCOPED_TRACE(std::string(name) + (cs == charset::utf8 ? " in UTF-8" : " in ASCII"));
            terminal_caps caps;
            std::string reason;
            ASSERT_TRUE(console::load_terminfo_caps(name, 38400, caps, reason)) << reason;
            entry_terminal terminal(caps, cs);
            console::renderer r(caps, cs);
            std::string first, lookup;
            r.render(query_, 80, 25, first);
            r.render(lookup_, 80, 25, lookup);
            for (const std::string* frame : {&first, &lookup}) {
                EXPECT_EQ(frame->find("$<"), std::string::npos);
                EXPECT_TRUE(terminal.feed(*frame));
                EXPECT_TRUE(terminal.shows(frame == &first ? query_ : lookup_));
            }
            if (!caps.acs_enable.empty()) {
                const std::size_t enabled = first.find(caps.acs_enable);
                EXPECT_NE(enabled, std::string::npos) << "enacs is not sent";
                EXPECT_LT(enabled, first.find(caps.acs_on)) << "the alternate set before enacs";
            }
        }
    }
}

}  // namespace
