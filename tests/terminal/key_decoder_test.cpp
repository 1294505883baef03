// The key decoder with its clock in the test's hand: terminal sequences, the lone Esc wait,
// sequences that arrive in pieces, and bytes that must never be typed.
#include "console/terminal/key_decoder.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

using console::key;
using console::key_decoder;

// A terminal entry whose F1 and Page Up differ from every common variant.
const char* fake_entry(const char* name) {
    if (std::strcmp(name, "kf1") == 0) return "\x1b[25~";
    if (std::strcmp(name, "kpp") == 0) return "\x1b[V";
    if (std::strcmp(name, "kbs") == 0) return "\x08";  // plain bytes are not taken from an entry
    if (std::strcmp(name, "kcuu1") == 0) return "A";
    return nullptr;
}

std::string show(const std::vector<key>& keys) {
    std::string out;
    for (const key& k : keys) {
        if (!out.empty()) out += ' ';
        out += k.byte == 0 ? "0/" + std::to_string(k.scan) : std::to_string(k.byte);
    }
    return out;
}

class decoder_test : public ::testing::Test {
protected:
    std::string keys(const std::vector<console::timed_bytes>& input, std::int64_t end_ms = 1000) {
        return show(console::decode_keys(decoder, input, end_ms));
    }
    key_decoder decoder{console::key_sequences(fake_entry), true};
};

TEST_F(decoder_test, DeliversEveryKeyOfTheTable) {
    const struct {
        const char* bytes;
        const char* keys;
    } cases[] = {
        {"\x1b[A\x1bOA", "0/72 0/72"},
        {"\x1b[B\x1bOB", "0/80 0/80"},
        {"\x1b[D\x1bOD", "0/75 0/75"},
        {"\x1b[C\x1bOC", "0/77 0/77"},
        {"\x1b[6~", "0/81"},
        {"\x1b[5~\x1b[V", "0/73 0/73"},
        {"\x1b[3~", "0/83"},
        {"\x1bOP\x1b[11~\x1b[[A\x1b[25~", "0/59 0/59 0/59 0/59"},
        {"\x1bOQ\x1b[12~\x1b[[B", "0/60 0/60 0/60"},
        {"\x1bOR\x1b[13~\x1b[[C", "0/61 0/61 0/61"},
        {"\x1bOS\x1b[14~\x1b[[D", "0/62 0/62 0/62"},
        {"\x7f\x08", "8 8"},
        {"\r\n\x1bOM", "13 13 13"},
        {"A", "65"},
        // The keypad in application mode: 0 to 9, + - . * /, Enter.
        {"\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy",
         "48 49 50 51 52 53 54 55 56 57"},
        {"\x1bOk\x1bOm\x1bOn\x1bOj\x1bOo\x1bOM", "43 45 46 42 47 13"},
    };
    for (const auto& c : cases) {
        key_decoder d{console::key_sequences(fake_entry), true};
        EXPECT_EQ(show(console::decode_keys(d, {{c.bytes, 0}}, 1000)), c.keys) << c.keys;
    }
}

TEST_F(decoder_test, LoneEscapeWaitsFiftyMilliseconds) {
    decoder.feed("\x1b", 100);
    EXPECT_FALSE(decoder.next(100));
    EXPECT_EQ(decoder.wait_ms(100), 50);
    EXPECT_EQ(decoder.wait_ms(149), 1);
    EXPECT_FALSE(decoder.next(149));
    const std::optional<key> k = decoder.next(150);
    ASSERT_TRUE(k);
    EXPECT_EQ(k->byte, 27);
    EXPECT_EQ(decoder.wait_ms(150), -1);
}

TEST_F(decoder_test, SequenceInPiecesIsNotSplit) {
    // Each piece comes within the wait of the one before, the whole over more than the wait.
    EXPECT_EQ(keys({{"\x1b", 0}, {"[", 40}, {"1", 80}, {"1", 120}, {"~", 160}}), "0/59");
    EXPECT_EQ(keys({{"\x1bO", 0}, {"A", 49}}), "0/72");
}

TEST_F(decoder_test, EscapeBeforeAnotherKey) {
    EXPECT_EQ(keys({{"\x1b", 0}, {"x", 50}}), "27 120");
    EXPECT_EQ(keys({{"\x1b\x1b", 0}}), "27 27");
    EXPECT_EQ(keys({{"\x1b\x1b[A", 0}}), "27 0/72");
    EXPECT_EQ(keys({{"\x1b\r", 0}}), "27 13");
    EXPECT_EQ(keys({{"\x1b\x7f", 0}}), "27 8");
}

TEST_F(decoder_test, UnknownSequencesAreDroppedWhole) {
    // Ctrl-Up, bracketed paste marks, an unknown SS3 key, the Linux console's F5, Alt-x, F12.
    EXPECT_EQ(keys({{"\x1b[1;5Aa\x1b[200~b\x1b[201~c\x1bOzd\x1b[[Ee\x1bxf\x1b[24~g", 0}}),
              "97 98 99 100 101 102 103");
}

TEST_F(decoder_test, MouseReportsAreDroppedWhole) {
    const struct {
        std::vector<console::timed_bytes> input;
        const char* keys;
    } cases[] = {
        // X10 reports: three bytes of any value after Esc [ M, even ones that look like keys.
        {{{"11\x1b[M !!2", 0}}, "49 49 50"},
        {{{"\x1b[M\x1b\x1b\x1bz", 0}}, "122"},
        {{{"\x1b[M\xe0\xff\x80z", 0}}, "122"},
        {{{"\x1b[M", 0}, {" E", 20}, {"!e", 40}}, "101"},
        // A report cut short is dropped once the wait has passed; what follows is typed.
        {{{"\x1b[M #", 0}, {"q", 60}}, "113"},
        // The SGR and urxvt forms end in a final byte like other sequences.
        {{{"\x1b[<0;12;5M\x1b[<0;12;5ma\x1b[32;12;5Mb", 0}}, "97 98"},
    };
    for (const auto& c : cases) {
        key_decoder d{console::key_sequences(fake_entry), true};
        EXPECT_EQ(show(console::decode_keys(d, c.input, 1000)), c.keys) << c.keys;
    }
}

TEST_F(decoder_test, SequenceCutShortIsDroppedNotTyped) {
    EXPECT_EQ(keys({{"\x1b[1", 0}, {"x", 60}}), "120");
    EXPECT_EQ(keys({{"\x1bO", 0}, {"A", 50}}), "65");
}

TEST_F(decoder_test, OverlongSequenceIsSkippedToItsEnd) {
    const std::string noise = "\x1b[" + std::string(500, '1') + "m";
    EXPECT_EQ(keys({{noise, 0}, {"z", 0}}), "122");
    EXPECT_EQ(keys({{"\x1b[" + std::string(100, ';'), 0}, {std::string(100, '2') + "Hq", 10}}),
              "113");
}

TEST_F(decoder_test, NulIsNeverDelivered) {
    EXPECT_EQ(keys({{std::string("a\0b", 3), 0}}), "97 98");
}

TEST_F(decoder_test, TypedGlyphsBecomeScreenBytes) {
    // é and Ü are code page 437 letters; € and the emoji are not; ☺ maps to a control byte.
    EXPECT_EQ(keys({{"\xc3\xa9\xc3\x9c\xe2\x82\xac\xf0\x9f\x98\x80\xe2\x98\xba!", 0}}),
              "130 154 33");
    EXPECT_EQ(keys({{"\xc3", 0}, {"\xa9", 20}}), "130");
    EXPECT_EQ(keys({{"\xc3", 0}, {"x", 60}}), "120");
    EXPECT_EQ(keys({{"\xa9\xff!", 0}}), "33");
}

TEST(decoder_ascii, HighBytesAreDroppedOutsideUtf8) {
    key_decoder d{console::key_sequences(nullptr), false};
    EXPECT_EQ(show(console::decode_keys(d, {{"\xc3\xa9z\x90", 0}}, 1000)), "122");
}

TEST(key_sequences, TerminalStringsComeFirstAndOnlyWithEscape) {
    const std::vector<console::key_sequence> seqs = console::key_sequences(fake_entry);
    ASSERT_GE(seqs.size(), 2u);
    EXPECT_EQ(seqs[0].bytes, "\x1b[V");  // kpp comes before kf1 in the table
    EXPECT_EQ(seqs[1].bytes, "\x1b[25~");
    for (const console::key_sequence& s : seqs) EXPECT_NE(s.bytes, "A");
}

}  // namespace
