// The key decoder: terminal sequences matched against the key table, any other escape sequence
// consumed whole and dropped, a lone Esc delivered once the wait for more bytes has passed.
#include "console/terminal/key_decoder.h"

#include <cstring>

#include "console/cp437.h"

namespace console {
namespace {

constexpr char esc = '\x1b';
// An escape sequence still incomplete at this length is garbage; its tail is skipped.
constexpr std::size_t longest_sequence = 64;

bool is_parameter(unsigned char b) { return b >= 0x20 && b <= 0x3F; }
bool is_final(unsigned char b) { return b >= 0x40 && b <= 0x7E; }

// The length of a UTF-8 sequence from its lead byte, or 0 for a byte that cannot lead one.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

char32_t utf8_value(std::string_view s) {
    char32_t cp = static_cast<unsigned char>(s[0]) & (0x7F >> s.size());
    for (std::size_t i = 1; i < s.size(); ++i)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

bool continuation_bytes(std::string_view s) {
    for (std::size_t i = 1; i < s.size(); ++i)
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
    return true;
}

}  // namespace

std::vector<key_sequence> key_sequences(const char* (*capability)(const char* name)) {
    std::vector<key_sequence> out;
    for (const key_binding& b : key_bindings) {
        const char* s = capability && b.capability ? capability(b.capability) : nullptr;
        if (s && s[0] == esc && std::strlen(s) >= 2 && std::strlen(s) < longest_sequence)
            out.push_back({s, b.result});
    }
    for (const key_binding& b : key_bindings)
        for (std::string_view v : b.sequences)
            if (!v.empty()) out.push_back({std::string(v), b.result});
    return out;
}

key_decoder::key_decoder(std::vector<key_sequence> sequences, bool utf8)
    : sequences_(std::move(sequences)), utf8_(utf8) {}

void key_decoder::feed(std::string_view bytes, std::int64_t now_ms) {
    if (bytes.empty()) return;
    pending_.append(bytes);
    last_input_ms_ = now_ms;
}

std::optional<key> key_decoder::next(std::int64_t now_ms) {
    const bool timed_out = now_ms - last_input_ms_ >= escape_wait_ms;
    while (!pending_.empty()) {
        if (skipping_) {
            skip_overlong_sequence();  // always consumes a byte or ends the skip
            continue;
        }
        const std::size_t before = pending_.size();
        if (std::optional<key> k = decode_one(timed_out)) return k;
        if (pending_.size() == before) return std::nullopt;  // waiting for more bytes
    }
    return std::nullopt;
}

int key_decoder::wait_ms(std::int64_t now_ms) const {
    if (pending_.empty()) return -1;
    const std::int64_t left = last_input_ms_ + escape_wait_ms - now_ms;
    return left > 0 ? static_cast<int>(left) : 0;
}

// Decodes or drops bytes at the front of pending_; consumes nothing while it must wait.
std::optional<key> key_decoder::decode_one(bool timed_out) {
    std::size_t best = 0;
    key best_key{};
    bool longer_possible = false;
    for (const key_sequence& s : sequences_) {
        if (s.bytes.size() > pending_.size()) {
            longer_possible = longer_possible || s.bytes.compare(0, pending_.size(), pending_) == 0;
        } else if (s.bytes.size() > best && pending_.compare(0, s.bytes.size(), s.bytes) == 0) {
            best = s.bytes.size();
            best_key = s.result;
        }
    }
    if (longer_possible && !timed_out) return std::nullopt;
    if (best > 0) {
        pending_.erase(0, best);
        return best_key;
    }
    if (pending_[0] != esc) return decode_plain(timed_out);
    std::size_t length = 0;
    switch (classify_escape(length)) {
        case verdict::drop:
            pending_.erase(0, length);
            return std::nullopt;
        case verdict::escape:
            pending_.erase(0, 1);
            return key{27, 0};
        case verdict::wait:
            break;
    }
    if (pending_.size() >= longest_sequence) {
        pending_.clear();
        skipping_ = true;
    } else if (timed_out) {
        const bool lone = pending_.size() == 1;
        pending_.clear();  // a sequence cut short is dropped, never typed
        if (lone) return key{27, 0};
    }
    return std::nullopt;
}

// An ordinary byte, or a typed UTF-8 glyph; NUL is dropped, as 0 would announce a scan code.
std::optional<key> key_decoder::decode_plain(bool timed_out) {
    const auto lead = static_cast<unsigned char>(pending_[0]);
    if (lead < 0x80) {
        pending_.erase(0, 1);
        if (lead == 0) return std::nullopt;
        return key{lead, 0};
    }
    const std::size_t n = utf8_ ? utf8_length(lead) : 0;
    if (n == 0 || !continuation_bytes(std::string_view(pending_).substr(0, n))) {
        pending_.erase(0, 1);
        return std::nullopt;
    }
    if (pending_.size() < n) {
        if (timed_out) pending_.clear();
        return std::nullopt;
    }
    const int byte = cp437_byte(utf8_value(std::string_view(pending_).substr(0, n)));
    pending_.erase(0, n);
    if (byte < 0x80) return std::nullopt;  // not a glyph of the upper half: nothing to type
    return key{byte, 0};
}

// Whether pending_ (which starts with Esc) is an escape sequence to drop, a lone Esc before
// another key, or the start of a sequence still arriving.
key_decoder::verdict key_decoder::classify_escape(std::size_t& length) const {
    if (pending_.size() < 2) return verdict::wait;
    const auto second = static_cast<unsigned char>(pending_[1]);
    if (second == '[') {
        if (pending_.size() >= 3 && pending_[2] == 'M') {
            length = 6;  // an X10 mouse report: Esc [ M and three bytes of any value
            return pending_.size() >= 6 ? verdict::drop : verdict::wait;
        }
        if (pending_.size() >= 3 && pending_[2] == '[') {
            length = 4;  // the Linux console's function keys: Esc [ [ and one letter
            return pending_.size() >= 4 ? verdict::drop : verdict::wait;
        }
        std::size_t i = 2;
        while (i < pending_.size() && is_parameter(static_cast<unsigned char>(pending_[i]))) ++i;
        if (i == pending_.size()) return verdict::wait;
        length = is_final(static_cast<unsigned char>(pending_[i])) ? i + 1 : i;
        return verdict::drop;
    }
    if (second == 'O') {
        length = 3;
        return pending_.size() >= 3 ? verdict::drop : verdict::wait;
    }
    if (second >= 0x20 && second <= 0x7E) {
        length = 2;  // Alt and a key
        return verdict::drop;
    }
    return verdict::escape;  // Esc followed by a control byte or another Esc
}

void key_decoder::skip_overlong_sequence() {
    std::size_t i = 0;
    while (i < pending_.size() && is_parameter(static_cast<unsigned char>(pending_[i]))) ++i;
    if (i < pending_.size()) {
        if (is_final(static_cast<unsigned char>(pending_[i]))) ++i;
        skipping_ = false;
    }
    pending_.erase(0, i);
}

std::vector<key> decode_keys(key_decoder& decoder, const std::vector<timed_bytes>& input,
                             std::int64_t end_ms) {
    std::vector<key> keys;
    for (const timed_bytes& chunk : input) {
        while (std::optional<key> k = decoder.next(chunk.at_ms)) keys.push_back(*k);
        decoder.feed(chunk.bytes, chunk.at_ms);
        while (std::optional<key> k = decoder.next(chunk.at_ms)) keys.push_back(*k);
    }
    while (std::optional<key> k = decoder.next(end_ms)) keys.push_back(*k);
    return keys;
}

}  // namespace console
