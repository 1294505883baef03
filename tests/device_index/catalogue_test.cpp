// The catalogue stream against a plain model of a DOS text stream, and the finding of
// DEVICE.DOC in the current directory.
#include "device_index/reader/catalogue.h"

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/catalogue_check.h"
#include "tests/support/work_dir.h"

namespace {

// What a text-mode stream gives: carriage returns dropped, cut at the first 0x1A, then pieces
// of at most n - 1 bytes that end after a line feed.
std::vector<std::string> model_pieces(std::string bytes, int n) {
    // When there is no 0x1A, find gives npos and substr(0, npos) keeps the whole string.
    bytes = bytes.substr(0, bytes.find('\x1A'));
    std::erase(bytes, '\r');
    std::vector<std::string> pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        // n counts the terminating zero, so a piece holds at most n - 1 bytes. n must be at least
        // 2 here: with 1, take would be 0 and the loop would never advance.
        std::size_t take = std::min<std::size_t>(n - 1, bytes.size() - at);
        const std::size_t lf = bytes.find('\n', at);
        // The line feed shortens a piece only if it falls inside it. With n = 4, "abc\n" has its
        // line feed at 3, which is not below 0 + 3, so "abc" goes out whole and "\n" becomes a
        // piece of its own.
        if (lf != std::string::npos && lf < at + take) take = lf - at + 1;
        pieces.push_back(bytes.substr(at, take));
        at += take;
    }
    return pieces;
}

// Reads the file piece by piece and checks every piece, its terminating zero and the end.
void expect_pieces(const std::string& path, const std::string& bytes, int n) {
    const std::vector<std::string> expected = model_pieces(bytes, n);
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open_path(&fp, path.c_str()));
    // Must hold the largest n passed in, which is 512.
    char buffer[600];
    for (std::size_t i = 0; i < expected.size(); ++i) {
        // Refilled with a nonzero byte before each read, so the zero checked after the piece must
        // come from this read and not from an earlier one.
        std::memset(buffer, 0x55, sizeof buffer);
        ASSERT_EQ(catalogue_gets(buffer, n, &fp), buffer) << "piece " << i << " of n " << n;
        const std::string& piece = expected[i];
        // Built with an explicit length because a piece may contain zero bytes, where a C string
        // comparison would stop early.
        ASSERT_EQ(std::string(buffer, piece.size()), piece) << "piece " << i << " of n " << n;
        ASSERT_EQ(buffer[piece.size()], '\0') << "piece " << i << " of n " << n;
    }
    std::memset(buffer, 'q', sizeof buffer);
    EXPECT_EQ(catalogue_gets(buffer, n, &fp), nullptr);
    EXPECT_EQ(catalogue_gets(buffer, n, &fp), nullptr) << "the end stays the end";
    EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, 'q'))
        << "the buffer is untouched at the end";
}

// One input with its pieces written out by hand, so that the model is tested too and not only the
// stream.
struct stream_case {
    const char* what;
    std::string bytes;
    int n;
    std::vector<std::string> pieces;
};

// GoogleTest picks this up by argument-dependent lookup and prints the case's name instead of
// dumping its bytes.
void PrintTo(const stream_case& c, std::ostream* os) { *os << c.what; }

class catalogue_stream_test : public ::testing::TestWithParam<stream_case> {};

TEST_P(catalogue_stream_test, GivesThePiecesOfATextStream) {
    const stream_case& c = GetParam();
    work_dir::scoped_dir dir;
    dir.write("f", c.bytes);
    // Checked first, since expect_pieces takes its expectations from the model: a wrong model
    // stops the test here.
    ASSERT_EQ(model_pieces(c.bytes, c.n), c.pieces) << "the model itself";
    expect_pieces("f", c.bytes, c.n);
}

using namespace std::string_literals;

// Literals are split after \x1A because a hex escape would swallow following letters such as "ef"
// or "ab" as further digits. The s suffix keeps text after an embedded zero. Each name becomes
// part of a test name, so it must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    cases, catalogue_stream_test,
    ::testing::Values(stream_case{"LfLines", "ab\ncd\n", 100, {"ab\n", "cd\n"}},
                      stream_case{"CrlfLinesReadAsLf", "ab\r\ncd\r\n", 100, {"ab\n", "cd\n"}},
                      stream_case{"CrDroppedAnywhere", "a\rb\r\r\n\rc", 100, {"ab\n", "c"}},
                      stream_case{"LastLineWithoutLf", "ab\ncd", 100, {"ab\n", "cd"}},
                      stream_case{"SubEndsTheFile",
                                  "ab\ncd\x1A"
                                  "ef\n",
                                  100,
                                  {"ab\n", "cd"}},
                      stream_case{"SubFirstIsEmpty",
                                  "\x1A"
                                  "ab\n",
                                  100,
                                  {}},
                      stream_case{"OnlyCarriageReturns", "\r\r\r", 100, {}},
                      stream_case{"LongLineInPieces", "abcdefg\n", 4, {"abc", "def", "g\n"}},
                      stream_case{"LineOfNMinusOneThenLf", "abc\n", 4, {"abc", "\n"}},
                      stream_case{"EmptyLines", "\n\r\n\n", 100, {"\n", "\n", "\n"}},
                      stream_case{"SizeTwoOneByteEach", "ab\n", 2, {"a", "b", "\n"}},
                      stream_case{"NulBytesAreText", "a\0b\n\0\n"s, 100, {"a\0b\n"s, "\0\n"s}}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(catalogue_stream, EmptyFileHasNoLine) {
    work_dir::scoped_dir dir;
    dir.write("f", "");
    // The model yields no pieces, so only the checks at the end of the stream run.
    expect_pieces("f", "", 100);
}

TEST(catalogue_stream, SizeBelowTwoReadsNothing) {
    work_dir::scoped_dir dir;
    dir.write("f", "ab\n");
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open_path(&fp, "f"));
    char buffer[4] = "xyz";
    EXPECT_EQ(catalogue_gets(buffer, 1, &fp), nullptr);
    EXPECT_EQ(catalogue_gets(buffer, 0, &fp), nullptr);
    EXPECT_STREQ(buffer, "xyz");
    // The refused reads must not have consumed anything: the full line is still there, and its
    // three bytes plus the zero exactly fill the buffer.
    EXPECT_EQ(catalogue_gets(buffer, 4, &fp), buffer);
    EXPECT_STREQ(buffer, "ab\n");
}

// Files of several blocks: carriage returns and line feeds on both sides of block edges, a block
// of nothing but carriage returns, a 0x1A deep in the file, every read size the program uses.
std::string many_blocks(bool with_sub) {
    // A fixed seed, and mt19937's sequence is set by the standard, so a failure can be repeated
    // with the same bytes.
    std::mt19937 random(20261222);
    const char alphabet[] = {'a', 'b', ' ', '\n', '\r', '\0', '\xC4', '\x82'};
    std::string bytes;
    while (bytes.size() < 3 * catalogue_stream::block_size) {
        const std::size_t length = random() % 130;
        // Even positions draw from entries 0 to 5 and odd ones from 2 to 7, so the index never
        // exceeds the last entry, 5 + 2. No 0x1A is in the alphabet, so the text is cut only where
        // one is inserted below.
        for (std::size_t i = 0; i < length; ++i)
            bytes.push_back(alphabet[random() % 6 + 2 * (i % 2)]);
        bytes += random() % 2 ? "\r\n" : "\n";
    }
    const std::size_t edge = catalogue_stream::block_size;
    // A CRLF pair split by the first edge: its carriage return ends one block and its line feed
    // starts the next.
    bytes[edge - 1] = '\r';
    bytes[edge] = '\n';
    // Replaces ten bytes with ten, so the offsets stay as they were; the second block now ends in
    // carriage returns.
    bytes.replace(2 * edge - 10, 10, std::string(10, '\r'));
    // The run is longer than a block, so it crosses the next edge as well, from 2 * edge + 5 up to
    // 3 * edge + 7.
    bytes.insert(2 * edge + 5, std::string(catalogue_stream::block_size + 3, '\r'));
    // The x makes the text end without a line feed, and nothing after the 0x1A may appear in a
    // piece.
    if (with_sub)
        bytes.insert(bytes.size() - 1000,
                     "x\x1A"
                     "after the end\n");
    return bytes;
}

TEST(catalogue_stream, PiecesAcrossBlockEdges) {
    work_dir::scoped_dir dir;
    for (const bool with_sub : {false, true}) {
        const std::string bytes = many_blocks(with_sub);
        dir.write("f", bytes);
        for (const int n : {2, 3, 70, 85, 100, 512}) expect_pieces("f", bytes, n);
    }
}

TEST(catalogue_stream, CloseIsIdempotentAndEndsTheStream) {
    work_dir::scoped_dir dir;
    dir.write("f", "ab\n");
    catalogue_stream fp;
    ASSERT_TRUE(catalogue_open_path(&fp, "f"));
    catalogue_close(&fp);
    catalogue_close(&fp);
    char buffer[8] = "keep";
    EXPECT_EQ(catalogue_gets(buffer, 8, &fp), nullptr);
    EXPECT_STREQ(buffer, "keep");
}

// A pass-over may move the stream only forward within the block: any other point is refused,
// and the next read gives what it would have given; after a move it starts its piece there.
TEST(catalogue_stream, PassesOverOnlyForwardWithinTheBlock) {
    struct pass_case {
        const char* what;
        std::ptrdiff_t offset;  // from the unread text's start, after "one" was read
        bool moves;
        const char* next;  // the next read, or nullptr for the end
    };
    // Offsets count raw bytes of "two\r\nthree\r\n", carriage returns included: 4 is the first
    // line feed, 5 the t of "three", and 12 the end of the unread text, the furthest point
    // accepted.
    const pass_case cases[] = {
        {"where it stands", 0, false, "two\n"},
        {"inside a line", 2, true, "o\n"},
        {"just before a line feed", 4, true, "\n"},
        {"after a line feed", 5, true, "three\n"},
        {"after the last line feed", 12, true, nullptr},
        {"past the buffered text", 13, false, "two\n"},
        {"behind where it stands", -1, false, "two\n"},
    };
    work_dir::scoped_dir dir;
    dir.write("f", "one\r\ntwo\r\nthree\r\n");
    for (const pass_case& c : cases) {
        // Opened anew for each case, so that a move in one cannot shift the start of the next.
        catalogue_stream fp;
        ASSERT_TRUE(catalogue_open_path(&fp, "f"));
        char buffer[100];
        ASSERT_NE(catalogue_gets(buffer, 100, &fp), nullptr);
        const catalogue_unread unread = catalogue_peek(&fp);
        // The peek shows the bytes as they are in the file, with the carriage returns that
        // catalogue_gets drops.
        ASSERT_EQ(std::string(unread.from, unread.to), "two\r\nthree\r\n");
        EXPECT_EQ(catalogue_pass_over(&fp, unread.from + c.offset), c.moves) << c.what;
        const char* got = catalogue_gets(buffer, 100, &fp);
        if (c.next == nullptr) {
            EXPECT_EQ(got, nullptr) << c.what;
        } else {
            ASSERT_NE(got, nullptr) << c.what;
            EXPECT_STREQ(buffer, c.next) << c.what;
        }
    }
}

// The near misses are one letter longer, one shorter, with another extension and with a second
// extension added.
TEST(catalogue_open, FindsTheNameInAnotherCaseAndNoOther) {
    catalogue_check::expect_catalogue_found({
        {"another case", {{"device.doc", "lower\n"}, {"device.docx", "longer name\n"}}, "lower\n"},
        {"no name matches",
         {{"DEVICE.TXT", "x\n"}, {"DEVICE.DOC.bak", "x\n"}, {"DEVICE.DO", "x\n"}},
         "<missing>"},
    });
}

TEST(catalogue_open, ADirectoryOfTheNameAloneCountsAsMissing) {
    work_dir::scoped_dir dir;
    // The name matches but is not a file, and the result must be the same as when no name matches.
    std::filesystem::create_directory("DEVICE.DOC");
    EXPECT_EQ(catalogue_check::first_catalogue_line(), "<missing>");
}

}  // namespace
