// The live backends' key reading and their session skeleton.
#include "live_backend.h"

#include <cstdio>
#include <cstdlib>

namespace console {
namespace {

// The backend of the session running, for exit() to finish.
live_backend* current = nullptr;

void finish_at_exit() {
    if (current) current->finish();
}

}  // namespace

key live_backend::read_key() {
    for (;;) {
        if (std::optional<key> k = take_key()) {
            if (!plan().showing_notice()) return *k;
            continue;  // typed blind while the screen cannot be shown: dropped
        }
        await_input();
    }
}

int run_live_session(live_backend& b, int (*program)()) {
    current = &b;
    static const bool registered = std::atexit(finish_at_exit) == 0;
    (void)registered;
    b.hold_stderr();
    b.take();
    use_backend(&b);
    struct session_end {
        live_backend& b;
        ~session_end() {
            b.finish();
            b.release();
            use_backend(nullptr);
            current = nullptr;
        }
    } end{b};
    b.present(screen());
    return program();
}

int refuse_session(const char* name, const char* reason) {
    std::fprintf(stderr, "%s: %s\n", name, reason);
    return 2;
}

}  // namespace console
