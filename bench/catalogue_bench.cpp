// The speed and memory benchmark: the real lookup and search on large generated catalogues, each
// against the floor (reading the file once) and against grep and ripgrep in the same run, and the
// peak memory of the real program.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "byte_scan.h"
#include "catalogue.h"
#include "catalogue_generator.h"
#include "lookup.h"
#include "record_format.h"
#include "screen.h"
#include "scripted_backend.h"
#include "search.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr const char* separator = record_format::separator_pattern;

struct settings {
    std::vector<long> records;  // one catalogue of each size, in this order
    std::uint64_t seed = 1;
    int runs = 7;
    std::string dir = "bench-data";
    std::string binary;     // the device_index program, for its peak memory
    std::string sample;     // the sample catalogue to compare its memory with
    std::size_t lanes = 0;  // the widest vector lanes the scans may use (0: what the processor has)
};

double milliseconds_since(clock_type::time_point start) {
    return std::chrono::duration<double, std::milli>(clock_type::now() - start).count();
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
    text_search(&fp, search, separator);
    catalogue_close(&fp);
    console::use_backend(nullptr);
    return backend.keys_read();
}

// The floor of every query: one pass of read(2) over the file in 64 KiB blocks, nothing done with
// the bytes.
void read_file(const std::string& path) {
    alignas(64) static char block[64 * 1024];  // on a cache line, as the reader's block is
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open " + path);
    while (read(fd, block, sizeof block) > 0) {
    }
    close(fd);
}

// A peer program: its name and its arguments before the file's path.
struct peer_command {
    std::string program;
    std::vector<std::string> args;
};

std::string shown(const peer_command& peer) {
    std::string text = peer.program;
    for (const std::string& a : peer.args)
        text += a.find_first_of(" #") == std::string::npos ? " " + a : " \"" + a + "\"";
    return text;
}

// Where program is installed in /usr/bin or /bin, or empty.
std::string installed(const std::string& program) {
    for (const char* dir : {"/usr/bin/", "/bin/"})
        if (access((dir + program).c_str(), X_OK) == 0) return dir + program;
    return "";
}

// Runs the peer on path in the C locale with its output into a pipe that is read to its end, so
// it writes all it finds (with /dev/null as output GNU grep stops at the first match). Returns
// its exit status: 0 found, 1 nothing found.
int run_peer(const peer_command& peer, const std::string& path) {
    std::vector<std::string> all = {peer.program};
    all.insert(all.end(), peer.args.begin(), peer.args.end());
    all.push_back(path);
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string env_text[] = {"LC_ALL=C", "PATH=/usr/bin:/bin"};
    char* env[] = {env_text[0].data(), env_text[1].data(), nullptr};
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) fail("cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    pid_t pid;
    const int spawned =
        posix_spawn(&pid, installed(peer.program).c_str(), &actions, nullptr, argv.data(), env);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) fail("cannot run " + peer.program);
    static char chunk[64 * 1024];
    while (read(out[0], chunk, sizeof chunk) > 0) {
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1) fail(shown(peer) + " failed");
    return WEXITSTATUS(status);
}

std::string make_or_reuse_catalogue(const settings& s, long records) {
    const std::string folder =
        s.dir + "/catalogue-" + std::to_string(records) + "-" + std::to_string(s.seed);
    std::string path = folder + "/DEVICE.DOC";
    std::filesystem::create_directories(folder);
    if (std::filesystem::exists(path) && std::filesystem::exists(path + ".complete")) return path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) fail("cannot write " + path);
    catalogue_generator::options opt;
    opt.records = records;
    opt.seed = s.seed;
    const long long written = catalogue_generator::write_catalogue(opt, file);
    if (std::fclose(file) != 0 || written < 0) fail("writing " + path + " failed");
    std::fclose(std::fopen((path + ".complete").c_str(), "wb"));
    return path;
}

// One query: the program's own work and the peers that find the same, with the exit status each
// peer gives when it does (0 found, 1 nothing).
struct query {
    std::string work;
    std::function<void()> run;
    std::vector<peer_command> peers;
    int peer_status;
};

// Every time taken of one piece of work, in milliseconds.
struct timings {
    std::vector<double> ms;
    double best() const { return *std::min_element(ms.begin(), ms.end()); }
    double median() const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

void time_into(timings& t, const std::function<void()>& work) {
    const auto start = clock_type::now();
    work();
    t.ms.push_back(milliseconds_since(start));
}

// The median over the rounds of a's time over b's in the same round: what a drift in the
// machine's speed between rounds leaves alone.
double paired_ratio(const timings& a, const timings& b) {
    timings ratio;
    for (std::size_t i = 0; i < a.ms.size(); ++i) ratio.ms.push_back(a.ms[i] / b.ms[i]);
    return ratio.median();
}

// text with a to z made A to Z, as the query screen hands a search text on.
std::string upper(const char* text) {
    std::string t = text;
    for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

// The queries of one catalogue, with the peers that are installed.
std::vector<query> queries_for(const std::string& path, bool with_ripgrep) {
    const int16_t absent = catalogue_generator::absent_number;
    const int16_t last = static_cast<int16_t>(catalogue_generator::options{}.marker_number);
    const auto peers = [&](std::vector<std::string> args) {
        std::vector<peer_command> all = {{"grep", args}};
        if (with_ripgrep) all.push_back({"rg", args});
        return all;
    };
    const auto device = [](int number) { return "Device #" + std::to_string(number); };
    const std::string absent_text = upper(catalogue_generator::absent_text);
    const std::string marker_text = upper(catalogue_generator::marker_text);
    return {
        {"lookup of a number no header carries", [=] { run_lookup(path, absent); },
         peers({"-w", "-A12", "-F", device(absent)}), 1},
        {"lookup of the last record", [=] { run_lookup(path, last); },
         peers({"-w", "-A12", "-F", device(last)}), 0},
        {"search for a text that occurs nowhere", [=] { run_search(path, absent_text.c_str()); },
         peers({"-c", "-i", "-F", catalogue_generator::absent_text}), 1},
        {"search for a text only the last record has",
         [=] { run_search(path, marker_text.c_str()); },
         peers({"-i", "-A12", "-F", catalogue_generator::marker_text}), 0},
    };
}

// The real lookup and search find what the catalogue holds, and so does every peer.
void check_answers(const std::string& path, const std::vector<query>& queries) {
    const int16_t last = static_cast<int16_t>(catalogue_generator::options{}.marker_number);
    run_lookup(path, catalogue_generator::absent_number);
    expect_row(12, " Device # not listed! ", "lookup of an absent number");
    run_lookup(path, last);
    expect_row(9, ("Device #" + std::to_string(last) + ".").c_str(), "lookup of the last record");
    if (run_search(path, upper(catalogue_generator::absent_text).c_str()) != 0)
        fail("the absent text was found");
    expect_row(12, " End of file ", "search for an absent text");
    if (const std::size_t matches =
            run_search(path, upper(catalogue_generator::marker_text).c_str());
        matches != 1)
        fail("the marker text was shown " + std::to_string(matches) + " times, not once");
    for (const query& q : queries)
        for (const peer_command& peer : q.peers)
            if (run_peer(peer, path) != q.peer_status)
                fail(shown(peer) + (q.peer_status == 0 ? " found nothing" : " found something"));
}

// The times of one query's work and of each of its peers.
struct query_timings {
    timings work;
    std::vector<timings> peers;
};

// Measures the floor and every query by turns, round after round, so that a change in the
// machine's load meets all of them alike.
timings measure(int runs, const std::string& path, const std::vector<query>& queries,
                std::vector<query_timings>& times) {
    timings floor;
    times.assign(queries.size(), {});
    for (std::size_t q = 0; q < queries.size(); ++q) times[q].peers.resize(queries[q].peers.size());
    for (int round = 0; round < runs; ++round) {
        time_into(floor, [&] { read_file(path); });
        for (std::size_t q = 0; q < queries.size(); ++q) {
            time_into(times[q].work, queries[q].run);
            for (std::size_t p = 0; p < queries[q].peers.size(); ++p)
                time_into(times[q].peers[p], [&] { run_peer(queries[q].peers[p], path); });
        }
    }
    return floor;
}

void print_table(const std::vector<query>& queries, const std::vector<query_timings>& times,
                 const timings& floor, double megabytes, bool with_ripgrep) {
    std::printf(
        "floor: read(2) of the file in 64 KiB blocks  best %.1f ms (%.0f MB/s), median %.1f\n\n",
        floor.best(), megabytes / (floor.best() / 1000), floor.median());
    std::printf("%-44s %8s %7s %7s %8s %8s %7s\n", "work", "best ms", "x floor", "median",
                "grep ms", "rg ms", "x peer");
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const query_timings& t = times[q];
        double best_peer = 1e300;
        for (const timings& p : t.peers) best_peer = std::min(best_peer, p.best());
        char rg[16] = "-";
        if (with_ripgrep) std::snprintf(rg, sizeof rg, "%.1f", t.peers[1].best());
        std::printf("%-44s %8.1f %6.2fx %6.2fx %8.1f %8s %6.2fx\n", queries[q].work.c_str(),
                    t.work.best(), t.work.best() / floor.best(), paired_ratio(t.work, floor),
                    t.peers[0].best(), rg, t.work.best() / best_peer);
    }
    std::printf(
        "(x floor: best over best floor; median: of each round's ratio to its floor;\n"
        " x peer: best over the best peer's best)\n");
    for (const query& q : queries)
        for (const peer_command& peer : q.peers)
            std::printf("  peer of \"%s\": LC_ALL=C %s\n", q.work.c_str(), shown(peer).c_str());
    if (!with_ripgrep) std::printf("  ripgrep (rg) is not installed: its peers are skipped\n");
}

// Generates (or finds) the catalogue of that many records and measures every query on it.
std::string bench_catalogue(const settings& s, long records, bool with_ripgrep) {
    std::string path = make_or_reuse_catalogue(s, records);
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const std::vector<query> queries = queries_for(path, with_ripgrep);
    read_file(path);  // warms the page cache
    check_answers(path, queries);
    std::printf("\ncatalogue %s: %ld records, %.1f MB; %d rounds by turns, page cache warm\n",
                path.c_str(), records + 1, megabytes, s.runs);
    std::vector<query_timings> times;
    const timings floor = measure(s.runs, path, queries, times);
    print_table(queries, times, floor, megabytes, with_ripgrep);
    return path;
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

void report_program(const settings& s, const std::vector<std::string>& catalogues) {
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
    std::printf(
        "\npeak resident memory of the program %s in an 80x25 pseudo-terminal\n"
        "(a lookup of the last record, then a search for a text that occurs nowhere):\n",
        std::filesystem::path(s.binary).filename().c_str());
    std::printf("  sample catalogue %17s %8ld KiB\n", "", small_run.peak_kib);
    for (const std::string& big : catalogues) {
        const std::string big_folder = std::filesystem::path(big).parent_path().string();
        const program_run big_run = run_program(s.binary, big_folder, keys, {"Device #999."});
        std::printf("  catalogue of %7.1f MB %8ld KiB (%+ld KiB)\n",
                    static_cast<double>(std::filesystem::file_size(big)) / 1e6, big_run.peak_kib,
                    big_run.peak_kib - small_run.peak_kib);
    }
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
            s.records.push_back(std::strtol(value, nullptr, 10));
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
        else if (key == "--lanes")
            s.lanes = std::strtoul(value, nullptr, 10);
        else
            fail("unknown option " + key);
    }
    if (s.records.empty()) s.records.push_back(600000);
    if (s.runs < 1) fail("--runs takes a positive count");
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    const settings s = parse(argc, argv);
    if (s.lanes != 0) {
        text_find_widest(s.lanes);
        std::printf("scans in process limited to %zu-byte lanes\n", s.lanes);
    }
    const bool with_ripgrep = !installed("rg").empty();
    std::vector<std::string> catalogues;
    for (const long records : s.records)
        catalogues.push_back(bench_catalogue(s, records, with_ripgrep));
    report_program(s, catalogues);
    return 0;
}
