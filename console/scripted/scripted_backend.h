// A backend for tests and tools: keys come from a byte string, and tones, beeps and waits are
// recorded in order instead of being heard or waited for.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/scan_codes.h"
#include "console/screen.h"

namespace console {

// Thrown by read_key when the script has no key left, so a run can never wait for ever.
struct script_exhausted : std::runtime_error {
    script_exhausted() : std::runtime_error("the key script ran out") {}
};

class scripted_backend final : public backend {
public:
    // keys: the bytes getch delivers, a cursor or function key written as 0 and its scan code.
    explicit scripted_backend(std::string_view keys = {}) : keys_(keys) {}

    void add_keys(std::string_view keys) { keys_.append(keys); }
    bool keys_left() const { return next_ < keys_.size(); }
    std::size_t keys_read() const { return next_; }

    // What happened besides drawing, in order: "tone 50", "quiet", "beep", "wait 10".
    const std::vector<std::string>& events() const { return events_; }
    void clear_events() { events_.clear(); }
    int presents() const { return presents_; }

    // From now on a copy of the screen is kept at every key read, the one the user sees while the
    // program waits for that key; a read that finds the script run out is counted too.
    void record_screens() { recording_ = true; }
    const std::vector<screen_state>& screens() const { return screens_; }

    void present(const screen_state&) override { ++presents_; }
    key read_key() override;
    void tone_on(int hz) override { events_.push_back("tone " + std::to_string(hz)); }
    void tone_off() override { events_.push_back("quiet"); }
    void beep() override { events_.push_back("beep"); }
    void wait(int ms) override { events_.push_back("wait " + std::to_string(ms)); }

private:
    std::string keys_;
    std::size_t next_ = 0;
    std::vector<std::string> events_;
    int presents_ = 0;
    bool recording_ = false;
    std::vector<screen_state> screens_;
};

// Key script pieces for the cursor and function keys.
namespace keys {
// A cursor or function key as getch delivers it: 0, then the scan code.
template <unsigned char scan_code>
inline constexpr char cursor_key[] = {0, static_cast<char>(scan_code)};

inline constexpr std::string_view up{cursor_key<scan::up>, 2};
inline constexpr std::string_view down{cursor_key<scan::down>, 2};
inline constexpr std::string_view left{cursor_key<scan::left>, 2};
inline constexpr std::string_view right{cursor_key<scan::right>, 2};
inline constexpr std::string_view page_down{cursor_key<scan::page_down>, 2};
inline constexpr std::string_view page_up{cursor_key<scan::page_up>, 2};
inline constexpr std::string_view del{cursor_key<scan::del>, 2};
inline constexpr std::string_view f1{cursor_key<scan::f1>, 2};
inline constexpr std::string_view f2{cursor_key<scan::f2>, 2};
inline constexpr std::string_view f3{cursor_key<scan::f3>, 2};
inline constexpr std::string_view f4{cursor_key<scan::f4>, 2};
inline constexpr std::string_view enter{"\r"};
inline constexpr std::string_view esc{"\x1B"};
inline constexpr std::string_view backspace{"\b"};
}  // namespace keys

}  // namespace console
