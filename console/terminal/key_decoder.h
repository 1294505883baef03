// Turns the bytes a terminal sends into the keys the console delivers: cursor and function keys
// as 0 and a scan code, Backspace as 8, Enter as 13, Esc as 27 once no sequence can follow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/scan_codes.h"

namespace console {

// How long a lone Esc waits for the rest of a sequence, in milliseconds.
inline constexpr int escape_wait_ms = 50;

// A key by the terminfo capability that names it (nullptr: none does), and the sequences
// terminals send for it whatever their entry says.
struct key_binding {
    const char* capability;
    std::string_view sequences[3];
    key result;
};

// The one table from terminal keys to the console's keys, kept as data, a row a key, rather than
// as cases in the decoder: key_sequences reads it twice (the terminal's own strings first, then
// the sequences written here, which terminals send whatever their entry says: both cursor-key
// modes, the Linux console's function keys), and the tests and the key fuzzer read the same rows.
inline constexpr key_binding key_bindings[] = {
    {"kcuu1", {"\x1b[A", "\x1bOA"}, {0, scan::up}},
    {"kcud1", {"\x1b[B", "\x1bOB"}, {0, scan::down}},
    {"kcub1", {"\x1b[D", "\x1bOD"}, {0, scan::left}},
    {"kcuf1", {"\x1b[C", "\x1bOC"}, {0, scan::right}},
    {"knp", {"\x1b[6~"}, {0, scan::page_down}},
    {"kpp", {"\x1b[5~"}, {0, scan::page_up}},
    {"kdch1", {"\x1b[3~"}, {0, scan::del}},
    {"kf1", {"\x1bOP", "\x1b[11~", "\x1b[[A"}, {0, scan::f1}},
    {"kf2", {"\x1bOQ", "\x1b[12~", "\x1b[[B"}, {0, scan::f2}},
    {"kf3", {"\x1bOR", "\x1b[13~", "\x1b[[C"}, {0, scan::f3}},
    {"kf4", {"\x1bOS", "\x1b[14~", "\x1b[[D"}, {0, scan::f4}},
    {"kbs", {"\x7f", "\b"}, {8, 0}},
    {"kent", {"\r", "\n", "\x1bOM"}, {13, 0}},
    // The numeric keypad in application mode, which the backend turns on: the characters shown.
    {nullptr, {"\x1bOp"}, {'0', 0}},
    {nullptr, {"\x1bOq"}, {'1', 0}},
    {nullptr, {"\x1bOr"}, {'2', 0}},
    {nullptr, {"\x1bOs"}, {'3', 0}},
    {nullptr, {"\x1bOt"}, {'4', 0}},
    {nullptr, {"\x1bOu"}, {'5', 0}},
    {nullptr, {"\x1bOv"}, {'6', 0}},
    {nullptr, {"\x1bOw"}, {'7', 0}},
    {nullptr, {"\x1bOx"}, {'8', 0}},
    {nullptr, {"\x1bOy"}, {'9', 0}},
    {nullptr, {"\x1bOk"}, {'+', 0}},
    {nullptr, {"\x1bOm"}, {'-', 0}},
    {nullptr, {"\x1bOn"}, {'.', 0}},
    {nullptr, {"\x1bOj"}, {'*', 0}},
    {nullptr, {"\x1bOo"}, {'/', 0}},
};

// A terminal sequence and the key it stands for.
struct key_sequence {
    std::string bytes;
    key result;
};

// The sequences of key_bindings, with the terminal's own strings first. capability looks a
// capability up by name and gives nullptr when the terminal has none; only strings that begin
// with Esc are taken from it, so a terminal entry cannot turn a plain byte into a key.
std::vector<key_sequence> key_sequences(const char* (*capability)(const char* name));

// Decodes a byte stream into keys. Time is passed in, so a caller decides what "now" is.
class key_decoder {
public:
    // utf8: typed UTF-8 glyphs of code page 437 arrive as their screen byte; otherwise bytes
    // from 0x80 up are dropped, as their character set is unknown.
    key_decoder(std::vector<key_sequence> sequences, bool utf8);

    // Adds bytes that arrived at now_ms.
    void feed(std::string_view bytes, std::int64_t now_ms);
    // The next complete key, or nothing until more bytes arrive or the Esc wait has passed.
    std::optional<key> next(std::int64_t now_ms);
    // Milliseconds until next() can decide on the bytes it holds without more input; -1 when
    // it holds none.
    int wait_ms(std::int64_t now_ms) const;

private:
    enum class verdict { wait, drop, escape };
    std::optional<key> decode_one(bool timed_out);
    std::optional<key> decode_plain(bool timed_out);
    verdict classify_escape(std::size_t& length) const;
    void skip_overlong_sequence();

    std::vector<key_sequence> sequences_;
    bool utf8_;
    std::string pending_;
    std::int64_t last_input_ms_ = 0;
    bool skipping_ = false;  // the tail of a sequence too long to hold is being discarded
};

// Feeds bytes, each chunk at its time, and decodes every key; for tests and the fuzzer.
struct timed_bytes {
    std::string_view bytes;
    std::int64_t at_ms;
};
std::vector<key> decode_keys(key_decoder& decoder, const std::vector<timed_bytes>& input,
                             std::int64_t end_ms);

}  // namespace console
