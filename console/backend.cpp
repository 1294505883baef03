// The backend chosen, and the silent default that stands until one is.
#include "console/backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace console {
namespace {

class no_backend final : public backend {
public:
    void present(const screen_state&) override {}
    // Must return a key and has none, so it ends the program rather than invent one.
    key read_key() override {
        std::fputs("console: a key was read before a backend was chosen\n", stderr);
        std::abort();
    }
    void tone_on(int) override {}
    void tone_off() override {}
    void beep() override {}
    void wait(int) override {}
};

no_backend silent;
backend* active = &silent;
unsigned choices = 0;

}  // namespace

// Text is compared up to its terminating zero, so bytes left over after it make no difference.
bool operator==(const busy_line& a, const busy_line& b) {
    return a.row == b.row && a.col == b.col && a.attr == b.attr &&
           std::strncmp(a.text, b.text, sizeof a.text) == 0;
}

void use_backend(backend* b) {
    active = b ? b : &silent;
    // Counts even when b is null or already active, so getch drops a scan code still pending from
    // before.
    ++choices;
}

backend& current_backend() { return *active; }

unsigned backend_choice() { return choices; }

}  // namespace console
