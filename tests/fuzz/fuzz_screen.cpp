// Fuzz target for the screen model: arbitrary sequences of console calls must never touch memory
// outside the screen or a caller's buffer, and must keep the window and cursor where they belong.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "console/conio.h"
#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "tests/fuzz/fuzz_input.h"

namespace {

// Adds only helper methods to fuzz::bytes, no fields and no constructor, so input in{data, size}
// still fills the base as an aggregate. Reads past the end give 0, so the helpers need no
// end-of-input error path.
struct input : fuzz::bytes {
    // Mostly small signed values around the screen, now and then any 16-bit value.
    int16_t coord() {
        // The byte 0xFF is the escape to the 16-bit form and the others are taken as signed: 0x50
        // gives 80 and 0xFE gives -2. The short form therefore never yields -1, which needs the
        // long form. Exhausted input gives 0, a coordinate just outside the 1-based screen.
        const uint8_t b = byte();
        if (b != 0xFF) return static_cast<int8_t>(b);
        return static_cast<int16_t>(byte() | (byte() << 8));
    }
    // A zero-terminated string of up to 255 bytes, in a buffer of exactly its size.
    std::vector<char> text() {
        // The length is a wish: the loop stops early when the input ends. Zero bytes are kept, so
        // a callee may see a string that ends before the buffer does.
        const std::size_t n = byte();
        std::vector<char> s;
        for (std::size_t i = 0; i < n && !done(); ++i) s.push_back(static_cast<char>(byte()));
        s.push_back('\0');
        return s;
    }
};

// Aborts rather than using assert, so the checks stay active when NDEBUG is defined and the fuzzer
// records a failed one as a crash.
void require(bool ok) {
    if (!ok) std::abort();
}

// The harness's own rule for window, gettext and puttext: 1-based inclusive corners within 80 by
// 25, with a single cell allowed. Those calls must accept exactly the rectangles this accepts.
bool rect_valid(int left, int top, int right, int bottom) {
    return left >= 1 && left <= right && right <= 80 && top >= 1 && top <= bottom && bottom <= 25;
}

// Holds after every operation. The screen state keeps the cursor in absolute coordinates while
// gettextinfo reports it relative to the window: with left 10 and right 20, ti.curx must lie in 1
// to 11.
void check_state() {
    const console::screen_state& s = console::screen();
    require(rect_valid(s.left, s.top, s.right, s.bottom));
    require(s.left <= s.curx && s.curx <= s.right);
    require(s.top <= s.cury && s.cury <= s.bottom);
    text_info ti;
    gettextinfo(&ti);
    require(ti.winleft == s.left && ti.wintop == s.top && ti.winright == s.right &&
            ti.winbottom == s.bottom && ti.attribute == s.attr);
    require(ti.curx >= 1 && ti.curx <= s.right - s.left + 1);
    require(ti.cury >= 1 && ti.cury <= s.bottom - s.top + 1);
}

bool same_cell(console::cell a, console::cell b) { return a.ch == b.ch && a.attr == b.attr; }

// Writes may change cells inside the window only.
void check_outside_window_kept(const console::screen_state& before) {
    // The bounds come from the window as it stands after the write, so this suits only operations
    // that leave the window alone.
    const console::screen_state& s = console::screen();
    for (int row = 1; row <= 25; ++row)
        for (int col = 1; col <= 80; ++col) {
            const bool inside = col >= s.left && col <= s.right && row >= s.top && row <= s.bottom;
            if (!inside)
                require(same_cell(before.cells[row - 1][col - 1], console::cell_at(col, row)));
        }
}

// Compares window, cursor and attribute, then the raw bytes of the cells. Padding added to
// console::cell would be compared too, and a new field of screen_state is ignored until it is
// added here.
bool same_screen(const console::screen_state& a, const console::screen_state& b) {
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom ||
        a.curx != b.curx || a.cury != b.cury || a.attr != b.attr)
        return false;
    return std::memcmp(a.cells, b.cells, sizeof a.cells) == 0;
}

// Each cell takes a character byte and an attribute byte, so the full screen needs 80 * 25 * 2 =
// 4000 bytes.
std::size_t rect_bytes(int left, int top, int right, int bottom) {
    if (!rect_valid(left, top, right, bottom)) return 1;  // a refused copy must touch nothing
    const int cells = (right - left + 1) * (bottom - top + 1);
    return static_cast<std::size_t>(cells) * 2;
}

void do_window(input& in) {
    const int16_t l = in.coord(), t = in.coord(), r = in.coord(), b = in.coord();
    // This must be a copy: console::screen() returns the live state, and a reference would compare
    // the screen with itself.
    const console::screen_state before = console::screen();
    window(l, t, r, b);
    const console::screen_state& s = console::screen();
    if (rect_valid(l, t, r, b)) {
        require(s.left == l && s.top == t && s.right == r && s.bottom == b);
        require(s.curx == l && s.cury == t);
    } else {
        require(same_screen(before, s));
    }
}

void do_gotoxy(input& in) {
    const int16_t x = in.coord(), y = in.coord();
    const console::screen_state before = console::screen();
    gotoxy(x, y);
    const console::screen_state& s = console::screen();
    // Arguments count from the window's corner: with left 10, x = 3 must put curx at 12. A
    // position outside the window must leave everything as it was, not be clamped to the edge.
    const bool inside = x >= 1 && y >= 1 && x <= s.right - s.left + 1 && y <= s.bottom - s.top + 1;
    if (inside) {
        require(s.curx == s.left + x - 1 && s.cury == s.top + y - 1);
    } else {
        require(same_screen(before, s));
    }
}

// All four kinds of output share the check at the end, so a new case must also be one that may
// change cells inside the window only.
void do_write(input& in, uint8_t op) {
    const console::screen_state before = console::screen();
    switch (op % 4) {
        case 0:
            putch(in.byte());
            break;
        case 1:
            cputs(in.text().data());
            break;
        case 2:
            clrscr();
            require(console::screen().curx == before.left && console::screen().cury == before.top);
            break;
        default: {
            const std::vector<char> s = in.text();
            const int n = static_cast<int16_t>(in.byte() | (in.byte() << 8));
            // Fuzzed text is passed as an argument, never as the format, so a % in it is plain
            // data. Field widths pad but don't cut: "%15s   " turns 3 characters into 18, and 255
            // characters go through whole.
            switch (in.byte() % 5) {
                case 0:
                    cprintf("%s", s.data());
                    break;
                case 1:
                    cprintf("%15s   ", s.data());
                    break;
                case 2:
                    cprintf("  %20s", s.data());
                    break;
                case 3:
                    cprintf("Device #%d.", n);
                    break;
                default:
                    cprintf(" %s%d", s.data(), n);
                    break;
            }
        }
    }
    check_outside_window_kept(before);
}

void do_attribute(input& in, uint8_t op) {
    // Values outside the colour range are passed on purpose. The check comes later, when
    // check_state compares the attribute from gettextinfo with the one in the screen state.
    const int16_t v = in.coord();
    switch (op % 3) {
        case 0:
            textcolor(v);
            break;
        case 1:
            textbackground(v);
            break;
        default:
            textattr(v);
            break;
    }
}

// gettext then puttext of the same buffer changes nothing; the copy matches the cells.
void do_gettext(input& in) {
    const int16_t l = in.coord(), t = in.coord(), r = in.coord(), b = in.coord();
    // The 0xEE fill makes a write by a refused call visible. The buffer then has one byte, so
    // buf[0] can still be read.
    std::vector<unsigned char> buf(rect_bytes(l, t, r, b), 0xEE);
    const console::screen_state before = console::screen();
    const int got = gettext(l, t, r, b, buf.data());
    require(got == (rect_valid(l, t, r, b) ? 1 : 0));
    require(same_screen(before, console::screen()));
    if (!got) {
        require(buf[0] == 0xEE);
        return;
    }
    // Cells lie row by row without gaps. For a rectangle from (1,1) that is 3 columns wide, column
    // 2 of row 2 starts at byte (3 + 1) * 2 = 8.
    std::size_t i = 0;
    for (int row = t; row <= b; ++row)
        for (int col = l; col <= r; ++col, i += 2)
            require(buf[i] == console::cell_at(col, row).ch &&
                    buf[i + 1] == console::cell_at(col, row).attr);
    require(puttext(l, t, r, b, buf.data()) == 1);
    require(same_screen(before, console::screen()));
}

// puttext of fuzzed cells, read back by gettext, gives the same bytes; the cursor stays.
void do_puttext(input& in) {
    // The rectangle is in screen coordinates and may lie outside the window, so
    // check_outside_window_kept doesn't apply here.
    const int16_t l = in.coord(), t = in.coord(), r = in.coord(), b = in.coord();
    std::vector<unsigned char> cells(rect_bytes(l, t, r, b));
    for (auto& c : cells) c = in.byte();
    const console::screen_state before = console::screen();
    const int put = puttext(l, t, r, b, cells.data());
    require(put == (rect_valid(l, t, r, b) ? 1 : 0));
    const console::screen_state& s = console::screen();
    require(s.curx == before.curx && s.cury == before.cury && s.attr == before.attr);
    if (!put) {
        require(same_screen(before, s));
        return;
    }
    std::vector<unsigned char> back(cells.size());
    require(gettext(l, t, r, b, back.data()) == 1);
    require(back == cells);
}

// A cursor or function key comes as 0 and then its scan code; a script that runs out throws.
void do_getch() {
    // The exception is caught here so that an empty key script ends only this call and the
    // remaining operations still run.
    try {
        getch();
    } catch (const console::script_exhausted&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    input in{data, size};
    // The screen outlives a single run in the same process, so without this reset a result would
    // depend on earlier inputs.
    console::reset_screen();
    // The first bytes are the key script for getch.
    const std::size_t nkeys = std::min<std::size_t>(in.byte() % 16, size - in.at);
    console::scripted_backend keys(
        std::string_view(reinterpret_cast<const char*>(data + in.at), nkeys));
    // Skips the key bytes so that they aren't read again as operations.
    in.at += nkeys;
    console::use_backend(&keys);
    // Each turn consumes at least the operation byte, so the loop ends.
    while (!in.done()) {
        const uint8_t op = in.byte();
        switch (op % 8) {
            case 0:
                do_window(in);
                break;
            case 1:
                do_gotoxy(in);
                break;
            case 2:
            case 3:
                // The low three bits chose the operation, so the rest choose the variant. For op
                // 26, 26 % 8 = 2 leads here and 26 / 8 = 3 selects the cprintf case.
                do_write(in, op / 8);
                break;
            case 4:
                do_attribute(in, op / 8);
                break;
            case 5:
                do_gettext(in);
                break;
            case 6:
                do_puttext(in);
                break;
            default:
                do_getch();
                break;
        }
        check_state();
    }
    // The backend is a local object, so it is detached before it goes out of scope.
    console::use_backend(nullptr);
    return 0;
}
