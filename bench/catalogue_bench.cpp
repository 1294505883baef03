// The speed and memory benchmark: the real lookup and search on a large generated catalogue
// against grep on the same file in the same run, and the peak memory of the real program.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "catalogue.h"
#include "catalogue_generator.h"
#include "lookup.h"
#include "screen.h"
#include "scripted_backend.h"
#include "search.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr char separator[4] = {'\xC4', '\xC4', '\xC4', '\0'};

struct settings {
    long records = 600000;
    std::uint64_t seed = 1;
    int runs = 7;
    std::string dir = "bench-data";
    std::string binary;  // the device_index program, for its peak memory
    std::string sample;  // the sample catalogue to compare its memory with
};

double milliseconds_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
}

double best_of(int runs, const std::function<void()>& work) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const auto start = clock_type::now();
        work();
        best = std::min(best, milliseconds_since(start));
    }
    return best;
}

// Row `row` of the screen model as bytes.
std::string screen_row(int row) {
    std::string text;
    for (int col = 1; col <= console::screen_cols; ++col)
        text.push_back(static_cast<char>(console::cell_at(col, row).ch));
    return text;
}

[[noreturn]] void fail(const std::string& why) {
    std::fprintf(stderr, "catalogue_bench: %s\n", why.c_str());
    std::exit(1);
}

void expect_row(int row, const char* text, const char* work) {
    if (screen_row(row).find(text) == std::string::npos)
        fail(std::string(work) + ": row " + std::to_string(row) + " lacks \"" + text +
             "\": " + screen_row(row));
}

// The lookup by number over the catalogue at path, on the scripted backend.
void run_lookup(const std::string& path, int16_t number) {
    console::scripted_backend backend;
    console::use_backend(&backend);
    catalogue_stream fp;
    if (!catalogue_open_path(&fp, path.c_str())) fail("cannot open " + path);
    lookup_by_number(&fp, number, separator);
    catalogue_close(&fp);
    console::use_backend(nullptr);
}

// The text search; every match shown is answered with "Continue". Returns the matches shown.
std::size_t run_search(const std::string& path, const char* search) {
    console::scripted_backend backend(std::string(64, '\r'));
    console::use_backend(&backend);
    catalogue_stream fp;
    if (!catalogue_open_path(&fp, path.c_str())) fail("cannot open " + path);
    int16_t ex = 0;
    text_search(&fp, search, separator, &ex);
    catalogue_close(&fp);
    console::use_backend(nullptr);
    return backend.keys_read();
}

// grep with args on path in the C locale. Its output goes to a file beside the catalogue: with
// /dev/null as its output GNU grep stops at the first match.
void run_grep(const std::vector<std::string>& args, const std::string& path) {
    const std::string output = path + ".grep";
    std::vector<char*> argv;
    std::vector<std::string> all = {"grep"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(path);
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env_text = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    std::vector<char*> env;
    for (std::string& e : env_text) env.push_back(e.data());
    env.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    if (posix_spawnp(&pid, "grep", &actions, nullptr, argv.data(), env.data()) != 0)
        fail("cannot run grep");
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) fail("grep failed");
}

std::string make_or_reuse_catalogue(const settings& s) {
    const std::string folder =
        s.dir + "/catalogue-" + std::to_string(s.records) + "-" + std::to_string(s.seed);
    std::string path = folder + "/DEVICE.DOC";
    std::filesystem::create_directories(folder);
    if (std::filesystem::exists(path) && std::filesystem::exists(path + ".complete")) return path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) fail("cannot write " + path);
    catalogue_generator::options opt;
    opt.records = s.records;
    opt.seed = s.seed;
    const long long written = catalogue_generator::write_catalogue(opt, file);
    if (std::fclose(file) != 0 || written < 0) fail("writing " + path + " failed");
    std::fclose(std::fopen((path + ".complete").c_str(), "wb"));
    return path;
}

struct work_row {
    std::string work;
    double ms;
    std::string peer;
    double peer_ms;
};

// The work and its peer run by turns, so that a change in the machine's load meets both; the
// best time of each counts.
work_row measure_pair(int runs, const std::string& work, const std::function<void()>& run_work,
                      const std::string& peer, const std::function<void()>& run_peer) {
    work_row row = {work, 1e300, peer, 1e300};
    for (int i = 0; i < runs; ++i) {
        row.ms = std::min(row.ms, best_of(1, run_work));
        row.peer_ms = std::min(row.peer_ms, best_of(1, run_peer));
    }
    return row;
}

void print_rows(const std::vector<work_row>& rows, double megabytes) {
    std::printf("%-44s %9s %8s %9s %7s\n", "work", "time ms", "MB/s", "grep ms", "ratio");
    for (const work_row& r : rows)
        std::printf("%-44s %9.1f %8.0f %9.1f %6.2fx\n", r.work.c_str(), r.ms,
                    megabytes / (r.ms / 1000), r.peer_ms, r.ms / r.peer_ms);
    for (const work_row& r : rows)
        std::printf("  peer of \"%s\": %s\n", r.work.c_str(), r.peer.c_str());
}

// The real program in a pseudo-terminal of 80x25: its peak memory and what its terminal costs.
struct program_run {
    long peak_kib = 0;
    double first_screen_ms = 0;
    long first_screen_bytes = 0;
    long one_key_bytes = 0;
};

// Reads what the program writes until it has been quiet for quiet_ms, it ends, or the time is up.
long drain(int master, int quiet_ms, int limit_ms, std::string* seen) {
    long bytes = 0;
    const auto start = clock_type::now();
    char chunk[65536];
    while (milliseconds_since(start) < limit_ms) {
        pollfd p = {master, POLLIN, 0};
        if (poll(&p, 1, quiet_ms) <= 0) break;
        const ssize_t got = read(master, chunk, sizeof chunk);
        if (got <= 0) break;
        bytes += got;
        if (seen != nullptr) seen->append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

// Runs the program in folder, types 9 and then keys, and checks that every text of `shows` was
// written after them (the renderer writes changed cells only, so only wholly new texts).
program_run run_program(const std::string& binary, const std::string& folder,
                        const std::string& keys, const std::vector<std::string>& shows) {
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    int master = -1;
    const auto start = clock_type::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
    if (pid < 0) fail("forkpty failed");
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    program_run run;
    std::string seen;
    // The panel title is in the first frame: the time until it is written, not until quiet.
    while (seen.find("Wexbridge") == std::string::npos && milliseconds_since(start) < 10000)
        run.first_screen_bytes += drain(master, 1, 10000, &seen);
    run.first_screen_ms = milliseconds_since(start);
    run.first_screen_bytes += drain(master, 200, 2000, nullptr);
    if (write(master, "9", 1) != 1) fail("cannot type");
    run.one_key_bytes = drain(master, 200, 2000, nullptr);
    if (write(master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        fail("cannot type");
    std::string rest;
    drain(master, 30000, 60000, &rest);
    for (const std::string& text : shows)
        if (rest.find(text) == std::string::npos)
            fail("the program did not show \"" + text + "\" in " + folder);
    int status = 0;
    rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid) fail("lost the program");
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the program in the pseudo-terminal ended with status " + std::to_string(status) +
             " in " + folder);
    run.peak_kib = usage.ru_maxrss;
    return run;
}

void report_program(const settings& s, const std::string& big) {
    if (s.binary.empty()) return;
    std::string sample_folder = s.dir + "/sample";
    std::filesystem::create_directories(sample_folder);
    if (!s.sample.empty()) {
        std::filesystem::copy_file(s.sample, sample_folder + "/DEVICE.DOC",
                                   std::filesystem::copy_options::overwrite_existing);
    } else {
        std::string small;
        catalogue_generator::options opt;
        opt.records = 12;
        catalogue_generator::append_catalogue(opt, small);
        std::FILE* file = std::fopen((sample_folder + "/DEVICE.DOC").c_str(), "wb");
        if (file == nullptr) fail("cannot write the sample");
        std::fwrite(small.data(), 1, small.size(), file);
        std::fclose(file);
    }
    // After the typed 9: "99" and Enter look up 999, N starts the next query, Enter on the empty
    // number asks for a text, the absent text is searched, and E leaves.
    const std::string keys = std::string("99\rN\r") + catalogue_generator::absent_text + "\rE";
    const program_run small_run = run_program(s.binary, sample_folder, keys, {});
    const std::string big_folder = std::filesystem::path(big).parent_path().string();
    const program_run big_run = run_program(s.binary, big_folder, keys, {"Device #999."});
    std::printf(
        "\npeak resident memory of the program %s in an 80x25 pseudo-terminal\n"
        "(a lookup of the last record, then a search for a text that occurs nowhere):\n",
        std::filesystem::path(s.binary).filename().c_str());
    std::printf(
        "  sample catalogue %8ld KiB\n  large catalogue  %8ld KiB\n  difference       %8ld KiB\n",
        small_run.peak_kib, big_run.peak_kib, big_run.peak_kib - small_run.peak_kib);
    std::printf(
        "terminal: first screen after %.1f ms (%ld bytes written); one typed character: %ld "
        "bytes\n",
        small_run.first_screen_ms, small_run.first_screen_bytes, small_run.one_key_bytes);
}

settings parse(int argc, char** argv) {
    settings s;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        const char* value = argv[i + 1];
        if (key == "--records")
            s.records = std::strtol(value, nullptr, 10);
        else if (key == "--seed")
            s.seed = std::strtoull(value, nullptr, 10);
        else if (key == "--runs")
            s.runs = static_cast<int>(std::strtol(value, nullptr, 10));
        else if (key == "--dir")
            s.dir = std::filesystem::absolute(value).string();
        else if (key == "--binary")
            s.binary = std::filesystem::absolute(value).string();
        else if (key == "--sample")
            s.sample = value;
        else
            fail("unknown option " + key);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const settings s = parse(argc, argv);
    const std::string path = make_or_reuse_catalogue(s);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf("catalogue %s: %ld records, %.1f MB; best of %d runs, page cache warm\n\n",
                std::filesystem::path(path).filename().c_str(), s.records + 1, megabytes, s.runs);
    const int16_t absent = catalogue_generator::absent_number;
    const int16_t last = static_cast<int16_t>(catalogue_generator::options{}.marker_number);
    std::string absent_search = catalogue_generator::absent_text;
    std::string marker_search = catalogue_generator::marker_text;
    for (std::string* t : {&absent_search, &marker_search})
        for (char& c : *t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

    run_grep({"-c", "-F", "Device #"}, path);  // warms the page cache
    run_lookup(path, absent);
    expect_row(12, " Device # not listed! ", "lookup of an absent number");
    run_lookup(path, last);
    expect_row(9, ("Device #" + std::to_string(last) + ".").c_str(), "lookup of the last record");
    if (run_search(path, absent_search.c_str()) != 0) fail("the absent text was found");
    expect_row(12, " End of file ", "search for an absent text");
    if (const std::size_t shown = run_search(path, marker_search.c_str()); shown != 1)
        fail("the marker text was shown " + std::to_string(shown) + " times, not once");

    const std::vector<std::string> header_peer = {"-c", "-F", "Device #"};
    const std::vector<std::string> absent_peer = {"-c", "-i", "-F",
                                                  catalogue_generator::absent_text};
    const std::vector<std::string> marker_peer = {"-c", "-i", "-F",
                                                  catalogue_generator::marker_text};
    const std::string header_name = "LC_ALL=C grep -c -F \"Device #\"";
    const std::string absent_name =
        std::string("LC_ALL=C grep -c -i -F \"") + catalogue_generator::absent_text + "\"";
    const std::string marker_name =
        std::string("LC_ALL=C grep -c -i -F \"") + catalogue_generator::marker_text + "\"";
    const std::vector<work_row> rows = {
        measure_pair(
            s.runs, "lookup of a number no header carries", [&] { run_lookup(path, absent); },
            header_name, [&] { run_grep(header_peer, path); }),
        measure_pair(
            s.runs, "lookup of the last record", [&] { run_lookup(path, last); }, header_name,
            [&] { run_grep(header_peer, path); }),
        measure_pair(
            s.runs, "search for a text that occurs nowhere",
            [&] { run_search(path, absent_search.c_str()); }, absent_name,
            [&] { run_grep(absent_peer, path); }),
        measure_pair(
            s.runs, "search for a text only the last record has",
            [&] { run_search(path, marker_search.c_str()); }, marker_name,
            [&] { run_grep(marker_peer, path); }),
    };
    print_rows(rows, megabytes);
    report_program(s, path);
    return 0;
}
