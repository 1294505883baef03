// The sample catalogue that ships in examples/: well formed, and every device in it found by
// its number with its own name.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device_index/reader/lines.h"
#include "tests/support/app_check.h"

namespace {

using namespace app_check;

// The tests read the sample's raw bytes, cut them into lines at each CRLF and pick out the header
// lines. The first test then measures each record up to its separator; the second looks up each
// header's number through the program and compares the name on screen with the line below the
// header. Binary mode keeps the CRLF pairs as they stand on disk.
std::string sample_bytes() {
    std::ifstream in(DEVICE_INDEX_SAMPLE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> crlf_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t end = bytes.find("\r\n", at);
        // For a last line without CRLF, end is npos and end - at is a huge count, which substr
        // cuts down to what is left.
        lines.push_back(bytes.substr(at, end - at));
        at = end == std::string::npos ? bytes.size() : end + 2;
    }
    return lines;
}

TEST(sample_catalogue, EveryRecordHasItsLinesAndASeparator) {
    const std::string bytes = sample_bytes();
    ASSERT_GT(bytes.size(), 1000u);
    // Holds when the first LF comes right after a CR; with no LF both finds give npos, and npos +
    // 1 wraps to 0, so the check fails.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1) << "CRLF line ends";
    const std::vector<std::string> lines = crlf_lines(bytes);
    int records = 0;
    int for_purchase = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_LT(lines[i].size(), 100u) << "line " << i + 1 << " fits one read";
        if (!is_header(lines[i].c_str())) continue;
        ++records;
        // Header, name, price, first description line and the skipped line come first, so a
        // separator is looked for from i + 5 on.
        std::size_t end = i + 5;
        while (end < lines.size() && !is_separator(lines[end].c_str(), "\xC4\xC4\xC4")) ++end;
        ASSERT_LT(end, lines.size()) << "the record at line " << i + 1 << " has a separator";
        EXPECT_LE(end - i, 17u) << "the record at line " << i + 1;
        if (lines[end].find("Available for Purchase at Port") != std::string::npos) ++for_purchase;
    }
    EXPECT_GE(records, 25);
    EXPECT_GE(for_purchase, 5);
}

TEST_F(app_test, EverySampleDeviceIsFoundByItsNumber) {
    const std::string bytes = sample_bytes();
    catalogue(bytes);
    const std::vector<std::string> lines = crlf_lines(bytes);
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (!is_header(lines[i].c_str())) continue;
        const int number = header_number(lines[i].c_str());
        console::reset_screen();
        run(std::to_string(number) + "\r");
        EXPECT_EQ(text(1, 12, 80), result_top(" Device Found ")) << lines[i];
        EXPECT_EQ(screen_check::cp437(text(14, 10, static_cast<int>(lines[i + 1].size()))),
                  lines[i + 1]);
    }
}

}  // namespace
