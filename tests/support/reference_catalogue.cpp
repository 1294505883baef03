// The oracle: every byte and every line handled on its own, with C strings throughout, so that
// pieces, NUL bytes and the length limits behave exactly as in a plain text-mode reading.
#include "tests/support/reference_catalogue.h"

#include <cstdint>
#include <cstring>

namespace reference_catalogue {
namespace {

constexpr char header_mark[] = "Device #";
constexpr char separator_mark[] = "\xC4\xC4\xC4";
constexpr char port_words[] = "Available for Purchase at Port";

int16_t value_of(const char* text) {
    while (*text == ' ' || (*text >= '\t' && *text <= '\r')) ++text;
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') ++text;
    uint16_t value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) value = uint16_t(value * 10 + (*text - '0'));
    return int16_t(negative ? uint16_t(0 - value) : value);
}

bool has(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

int at_most_78(int n) { return n > 78 ? 78 : n; }

// The text without its line feed, at most 78 characters.
std::string trimmed(const char* text) {
    int n = int(std::strlen(text));
    if (std::strchr(text, '\n') != nullptr) --n;
    return std::string(text, at_most_78(n));
}

// The text less its last character, at most 78.
std::string display_copy(const char* text) {
    const int n = int(std::strlen(text));
    return std::string(text, n == 0 ? 0 : at_most_78(n - 1));
}

std::string upper(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

bool matches(const match_shown& record, std::string_view search) {
    // Compared as C strings: a NUL ends the text under test.
    const std::string wanted(search);
    if (has(upper(record.name).c_str(), wanted.c_str())) return true;
    for (const std::string& line : record.disc)
        if (has(upper(line).c_str(), wanted.c_str())) return true;
    return false;
}

// A read of a record's line: at the end of the file the line stands empty (the record was cut
// short) and false says so.
bool record_read(line_source& in, char* buffer, int n) {
    if (in.gets(buffer, n)) return true;
    buffer[0] = '\0';
    return false;
}

// Reads the record whose header is in buffer up to its separator or the end of the file.
void read_record(line_source& in, char* buffer, match_shown& record) {
    record.device = trimmed(buffer);
    record_read(in, buffer, 100);
    record.name = trimmed(buffer);
    record_read(in, buffer, 100);
    record.price = trimmed(buffer);
    record_read(in, buffer, 100);
    record.disc.push_back(std::string(buffer));
    record_read(in, buffer, 100);  // the line never shown
    bool more = record_read(in, buffer, 100);
    while (more && !has(buffer, separator_mark)) {
        if (record.disc.size() < 11) record.disc.push_back(trimmed(buffer));
        more = record_read(in, buffer, 100);
    }
}

}  // namespace

bool text_stream::gets(char* buffer, int n) {
    int got = 0;
    while (got < n - 1 && !ended_ && pos_ < file_.size()) {
        const char c = file_[pos_++];
        if (c == '\x1A') {
            ended_ = true;
        } else if (c != '\r') {
            buffer[got++] = c;
            if (c == '\n') break;
        }
    }
    if (got == 0) return false;
    buffer[got] = '\0';
    return true;
}

lookup_shown lookup(std::string_view file, int device_number) {
    text_stream in(file);
    return lookup(in, device_number);
}

lookup_shown lookup(line_source& in, int device_number) {
    char buffer[512] = {};
    lookup_shown shown;
    for (;;) {
        in.before_header_scan(device_number);
        if (!in.gets(buffer, 85)) return shown;
        if (has(buffer, header_mark) && value_of(buffer + 8) == device_number) break;
    }
    shown.found = true;
    char line[200] = {};
    record_read(in, line, 70);
    shown.name = line;
    record_read(in, line, 70);
    shown.price = line;
    const bool first_read = record_read(in, buffer, 100);
    shown.first = buffer;
    if (!first_read || !record_read(in, buffer, 100)) return shown;  // the line never shown
    for (int y = 2;; ++y) {
        if (!record_read(in, buffer, 100)) return shown;
        const bool separator = has(buffer, separator_mark);
        if (!separator || has(buffer, port_words))
            shown.rows.push_back({y + 12, display_copy(buffer)});
        if (y > 10 || separator) return shown;
    }
}

std::vector<match_shown> search(std::string_view file, std::string_view search_upper) {
    text_stream in(file);
    return search(in, search_upper);
}

std::vector<match_shown> search(line_source& in, std::string_view search_upper) {
    const std::string wanted(search_upper);
    char buffer[512] = {};
    std::vector<match_shown> shown;
    for (;;) {
        in.between_records(wanted.c_str());
        do {
            if (!in.gets(buffer, 100)) return shown;
        } while (!has(buffer, header_mark));
        match_shown record;
        read_record(in, buffer, record);
        if (matches(record, search_upper)) shown.push_back(record);
    }
}

}  // namespace reference_catalogue
