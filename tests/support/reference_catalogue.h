// A deliberately plain reading of a catalogue held in memory, one byte and one line at a time,
// giving what the lookup by number and the text search must show; the differential test's oracle.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace reference_catalogue {

// Where the lines come from. The hooks let a faster reader pass over text at the two places
// where the readers may do so: before each read of the lookup's scan for a header, and between
// records of the text search.
class line_source {
public:
    virtual ~line_source() = default;
    // Like fgets: at most n - 1 bytes, stopping after a line feed, zero-terminated; false with
    // buffer untouched when no byte is left.
    virtual bool gets(char* buffer, int n) = 0;
    virtual void before_header_scan(int /*device_number*/) {}
    virtual void between_records(const char* /*search*/) {}
};

// The bytes as a text-mode stream gives them: carriage returns dropped, the first 0x1A ends it.
class text_stream final : public line_source {
public:
    explicit text_stream(std::string_view file) : file_(file) {}
    bool gets(char* buffer, int n) override;

private:
    std::string_view file_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

// What the lookup by number shows for a found record. Lines missing at the end of the file
// show as empty, and the description stops there.
struct lookup_shown {
    bool found = false;
    std::string name;   // as read with size 70, line feed included
    std::string price;  // likewise
    std::string first;  // the first description line as read with size 100
    struct written {
        int row;
        std::string text;
        friend bool operator==(const written&, const written&) = default;
    };
    std::vector<written> rows;  // the description lines written from column 3, in order
    friend bool operator==(const lookup_shown&, const lookup_shown&) = default;
};

// What the text search shows for one matching record; a record cut short by the end of the file
// is matched and shown with the lines read, the missing fixed lines empty.
struct match_shown {
    std::string device;             // the header line, trimmed
    std::string name;               // trimmed
    std::string price;              // trimmed
    std::vector<std::string> disc;  // disc[0] whole, then up to ten trimmed lines
    friend bool operator==(const match_shown&, const match_shown&) = default;
};

// The lookup of device_number (greater than 0) in file.
lookup_shown lookup(std::string_view file, int device_number);
lookup_shown lookup(line_source& in, int device_number);
// Every record the search for search_upper (already upper-cased) shows, in file order.
std::vector<match_shown> search(std::string_view file, std::string_view search_upper);
std::vector<match_shown> search(line_source& in, std::string_view search_upper);

}  // namespace reference_catalogue
