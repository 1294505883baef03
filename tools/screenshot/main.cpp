// Makes the README's pictures: runs the program on the scripted backend with a fixed key script
// for each picture and writes the screen at the point where the script runs out as an SVG file.
// With --text it writes the first picture's screen, the query screen, as text instead, for the
// check of the README's text rendering of it.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "device_index/device_index.h"
#include "tools/screenshot/screen_svg.h"
#include "tools/screenshot/screen_text.h"

namespace {

namespace keys = console::keys;

struct picture {
    const char* file;
    const char* title;
    std::string keys;  // the program waits for the next key when they run out
};

const picture pictures[] = {
    {"query.svg", "device_index: the query screen, waiting for a device number", ""},
    {"lookup.svg", "device_index: device 114 found, with the Next Search / Exit menu",
     std::string("114") + std::string(keys::enter)},
    {"search.svg", "device_index: the first match of a search for modem, with its menu",
     std::string(keys::enter) + "modem" + std::string(keys::enter)},
};

// Runs the program until its key script runs out; false if it ended before that.
bool run_until_script_ends(const std::string& script) {
    console::reset_screen();
    console::scripted_backend backend(script);
    console::use_backend(&backend);
    bool waiting = false;
    try {
        device_index();
    } catch (const console::script_exhausted&) {
        waiting = true;
    }
    console::use_backend(nullptr);
    return waiting;
}

bool write_file(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out.flush());
}

// The query screen as text on standard output.
int write_query_text() {
    if (!run_until_script_ends(pictures[0].keys)) {
        std::fprintf(stderr, "screenshot: the program ended before the query screen\n");
        return 1;
    }
    const std::string text = screenshot::render_text(console::screen());
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CATALOGUE_DIR OUTPUT_DIR\n       %s --text CATALOGUE_DIR\n",
                     argv[0], argv[0]);
        return 2;
    }
    const bool text = std::string(argv[1]) == "--text";
    const char* catalogue_dir = text ? argv[2] : argv[1];
    const std::filesystem::path out_dir = text ? "" : std::filesystem::absolute(argv[2]);
    if (!text) std::filesystem::create_directories(out_dir);
    if (chdir(catalogue_dir) != 0) {
        std::fprintf(stderr, "screenshot: cannot enter %s\n", catalogue_dir);
        return 1;
    }
    if (text) return write_query_text();
    for (const picture& p : pictures) {
        if (!run_until_script_ends(p.keys)) {
            std::fprintf(stderr, "screenshot: the program ended before %s was taken\n", p.file);
            return 1;
        }
        if (!write_file(out_dir / p.file, screenshot::render_svg(console::screen(), p.title))) {
            std::fprintf(stderr, "screenshot: cannot write %s\n", (out_dir / p.file).c_str());
            return 1;
        }
    }
    return 0;
}
