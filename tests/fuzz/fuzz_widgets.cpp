// Fuzz target for the field editor, the bar menu and the framed boxes, called within the limits
// their callers keep: whatever keys arrive, no write outside the text buffer and a sane result.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "STUFF/BOXLIB/box.h"
#include "STUFF/LIGHTBAR/lightbar.h"
#include "STUFF/ZEB_GETS/zeb_gets.h"
#include "console/conio.h"
#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

struct input : fuzz::bytes {
    // A number from lo to hi.
    int pick(int lo, int hi) { return lo + byte() % (hi - lo + 1); }
    // Zero bytes become 'x', so size() equals strlen and the callers' length sums hold. If the
    // input ends midway, the remainder is filled with 'x' as well.
    std::string text(std::size_t most) {
        std::string s;
        const std::size_t n = byte() % (most + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const char c = static_cast<char>(byte());
            s.push_back(c ? c : 'x');
        }
        return s;
    }
    // Takes everything left without copying it, so it must be the last read: later picks would all
    // return their lower limit.
    std::string_view rest() {
        std::string_view r(reinterpret_cast<const char*>(data + at), size - at);
        at = size;
        return r;
    }
};

void require(bool ok) {
    if (!ok) std::abort();
}

void check_cursor() {
    const console::screen_state& s = console::screen();
    require(s.left <= s.curx && s.curx <= s.right && s.top <= s.cury && s.cury <= s.bottom);
}

bool valid_code(int code) {
    return (code >= 1 && code <= 6) || (code >= 12 && code <= 15) || code == 68;
}

// The text lives in a heap buffer of exactly lenght + 1 bytes, so any overrun is reported.
void fuzz_zeb_gets(input& in) {
    const int lenght = in.pick(1, 76);
    // Keeps the field on its row: a lenght of 76 allows x up to 5, and 5 + 76 - 1 = 80.
    const int x = in.pick(1, 81 - lenght), y = in.pick(1, 25);
    const int background = in.pick(-8, 16), text = in.pick(-8, 16);
    const std::string entry = in.text(static_cast<std::size_t>(lenght));
    std::vector<char> string(static_cast<std::size_t>(lenght) + 1, '\0');
    std::memcpy(string.data(), entry.data(), entry.size());
    console::scripted_backend keys(in.rest());
    console::use_backend(&keys);
    const unsigned char attr = console::screen().attr;
    // The key script may end in the middle of an edit. There is then no result to check, but the
    // caller still checks the cursor.
    try {
        const int code = zeb_gets(x, y, lenght, string.data(), background, text);
        require(valid_code(code));
        // Finding the terminator inside the buffer comes first, since strlen would otherwise run
        // past the end.
        require(std::memchr(string.data(), '\0', string.size()) != nullptr);
        require(std::strlen(string.data()) <= static_cast<std::size_t>(lenght));
        // Code 68 must hand back the entry text unchanged.
        if (code == 68) require(entry == string.data());
        require(console::screen().attr == attr);
    } catch (const console::script_exhausted&) {
    }
}

// The bar must fit its row: x + len_total is at most 80.
void fuzz_lightbar(input& in) {
    std::string labels[4];
    const int used = in.pick(1, 4);
    std::size_t width = 0;
    for (int i = 0; i < used; ++i) {
        labels[i] = in.text(20);
        // A used label is never empty, so the labels passed as "" are exactly those after the
        // first used ones, and the choice must lie in 1 to used.
        if (labels[i].empty()) labels[i].push_back('L');
        width += labels[i].size() + 1;
    }
    width += 1;
    // Four labels of 20 characters give 4 * 21 + 1 = 85, too wide for a row. At the limit of 79, x
    // can only be 1 and right is 80.
    if (width > 79) return;
    const int x = in.pick(1, 80 - static_cast<int>(width)), y = in.pick(1, 25);
    console::scripted_backend keys(in.rest());
    console::use_backend(&keys);
    // The saved strip has at most 80 cells, or 160 bytes. Any unused tail stays zero in both
    // buffers, so comparing them whole shows whether the bar restored what it covered.
    std::vector<unsigned char> before(162), after(162);
    const int right = x + static_cast<int>(width);
    gettext(x, y, right, y, before.data());
    const unsigned char attr = console::screen().attr;
    try {
        const int choice = lightbar(x, y, labels[0].c_str(), labels[1].c_str(), labels[2].c_str(),
                                    labels[3].c_str());
        require(choice >= 1 && choice <= used);
        gettext(x, y, right, y, after.data());
        require(before == after);
        require(console::screen().attr == attr);
    } catch (const console::script_exhausted&) {
    }
}

// Boxes take any rectangle; a title may be longer than the box.
void fuzz_box(input& in) {
    const int style = in.pick(0, 3), background = in.pick(0, 15), text = in.pick(0, 15);
    const int clear = in.pick(0, 2);
    // Corners may be off the screen or in reverse order. Beyond memory errors, the requirements
    // are that the attribute is restored and, in the caller, that the cursor stays in the window.
    const int x = in.pick(-2, 82), y = in.pick(-2, 27), x2 = in.pick(-2, 82), y2 = in.pick(-2, 27);
    const std::string title = in.text(100);
    const unsigned char attr = console::screen().attr;
    if (in.byte() & 1)
        boxt(style, background, text, clear, x, y, x2, y2, title.c_str());
    else
        box(style, background, text, clear, x, y, x2, y2);
    require(console::screen().attr == attr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    input in{data, size};
    console::reset_screen();
    switch (in.byte() % 3) {
        case 0:
            fuzz_zeb_gets(in);
            break;
        case 1:
            fuzz_lightbar(in);
            break;
        default:
            fuzz_box(in);
            break;
    }
    // Runs after each kind of widget, even when the keys ran out. It reads only the screen state;
    // the scripted backend ended with the function that made it, so nothing here may ask for a
    // key.
    check_cursor();
    console::use_backend(nullptr);
    return 0;
}
