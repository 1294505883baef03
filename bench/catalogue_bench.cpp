// The speed and memory benchmark: the real lookup and search on large generated catalogues of
// several shapes, each against the floor (reading the file once) and against grep and ripgrep in
// the same run, in two states of the page cache, and the peak memory of the real program.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mman.h>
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

#include "console/screen.h"
#include "console/scripted/scripted_backend.h"
#include "device_index/lookup.h"
#include "device_index/reader/byte_scan.h"
#include "device_index/reader/catalogue.h"
#include "device_index/reader/record_format.h"
#include "device_index/search.h"
#include "tools/catalogue_generator/catalogue_generator.h"

namespace {

using clock_type = std::chrono::steady_clock;
constexpr const char* separator = record_format::separator_pattern;

struct settings {
    std::vector<long> records;        // the sizes: the first shape's catalogue of that many records
    std::vector<std::string> shapes;  // the shapes measured, in this order (empty: every one)
    std::uint64_t seed = 1;
    int runs = 7;
    std::string dir = "bench-data";
    std::string binary;     // the device_index program, for its peak memory
    std::string sample;     // the sample catalogue to compare its memory with
    std::size_t lanes = 0;  // the widest vector lanes the scans may use (0: what the processor has)
    bool keep = false;      // keep the catalogues written (else each is deleted once measured)
};

// A shape of catalogue: how it differs from the first catalogues the generator wrote.
struct shape {
    const char* name;
    const char* what;
    void (*set)(catalogue_generator::options&);
};

const shape shapes[] = {
    {"present", "the first benchmark catalogue: numbers 1,000-30,000, CR LF",
     [](catalogue_generator::options&) {}},
    {"to-65535", "numbers 1,000-65,535 (above 32,767 negative in 16 bits)",
     [](catalogue_generator::options& o) { o.high_number = 65535; }},
    {"above-65535", "every number with 65,536 times 1 to 8 digits added (5 to 13 digits)",
     [](catalogue_generator::options& o) { o.wrapped_every = 1; }},
    {"lead", "one header in two with blanks, a tab or a sign before its digits",
     [](catalogue_generator::options& o) { o.lead_every = 2; }},
    {"remark", "one header in two with a remark after its number",
     [](catalogue_generator::options& o) { o.remark_every = 2; }},
    {"lf", "lines ending in LF alone", [](catalogue_generator::options& o) { o.crlf = false; }},
    {"short", "records of 3 to 15 lines",
     [](catalogue_generator::options& o) { o.short_records = true; }},
    {"long-lines", "every description line 100 to 259 bytes long",
     [](catalogue_generator::options& o) { o.long_lines = true; }},
    {"nul-run", "NUL bytes, then one record",
     [](catalogue_generator::options& o) {
         o.filler = catalogue_generator::options::filler_kind::nul_bytes;
     }},
    {"word-line", "one line of words (no header mark, no line feed), then one record",
     [](catalogue_generator::options& o) {
         o.filler = catalogue_generator::options::filler_kind::word_line;
     }},
};

// The bytes of the first shape's catalogue of that many records, without writing it.
long long first_shape_bytes(std::uint64_t seed, long records) {
    catalogue_generator::options opt;
    opt.seed = seed;
    opt.records = records;
    long long total = 0;
    catalogue_generator::generate_in_chunks(opt, [&](std::string_view chunk) {
        total += static_cast<long long>(chunk.size());
        return true;
    });
    return total;
}

// The two states of the page cache measured, and what the run does to reach each.
constexpr const char* written_state = "written in 4 KiB pieces";
constexpr const char* read_state = "as read from disk";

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

// Writes the catalogue anew with write(2) calls of 4 KiB, as a program writing through stdio's
// buffer does, and waits until it is on the disk, its pages left in the cache as the writes left
// them: "written in 4 KiB pieces". Returns its size.
long long write_in_pieces(const std::string& path, const catalogue_generator::options& opt) {
    constexpr std::size_t piece = 4096;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) fail("cannot write " + path);
    std::string pending;
    long long total = 0;
    const auto put = [&](std::string_view bytes, bool last) {
        pending.append(bytes);
        std::size_t at = 0;
        while (pending.size() - at >= piece || (last && at < pending.size())) {
            const std::size_t n = std::min(piece, pending.size() - at);
            if (write(fd, pending.data() + at, n) != static_cast<ssize_t>(n)) return false;
            total += static_cast<long long>(n);
            at += n;
        }
        pending.erase(0, at);
        return true;
    };
    const bool written = catalogue_generator::generate_in_chunks(
        opt, [&](std::string_view chunk) { return put(chunk, false); });
    if (!written || !put({}, true) || fdatasync(fd) != 0 || close(fd) != 0)
        fail("writing " + path + " failed");
    return total;
}

// The share of the file's pages in the page cache, in percent.
double resident_percent(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    if (fd < 0 || fstat(fd, &st) != 0) fail("cannot open " + path);
    const auto size = static_cast<std::size_t>(st.st_size);
    const long page = sysconf(_SC_PAGESIZE);
    void* map = mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    close(fd);
    if (map == MAP_FAILED) fail("cannot map " + path);
    std::vector<unsigned char> in((size + page - 1) / page);
    if (mincore(map, size, in.data()) != 0) fail("mincore failed on " + path);
    munmap(map, size);
    const auto resident =
        std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; });
    return in.empty() ? 100.0 : 100.0 * static_cast<double>(resident) / in.size();
}

// Drops the file's pages from the page cache and reads it back whole: "as read from disk". Returns
// the share of its pages the drop left in the cache.
double drop_and_read_back(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) fail("cannot open " + path);
    if (posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) fail("cannot drop " + path);
    close(fd);
    const double left = resident_percent(path);
    read_file(path);
    return left;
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

// One line of the summary: a catalogue in one state of the page cache.
struct summary_row {
    std::string shape;
    double megabytes;
    const char* state;
    double floor_ms;
    double lookup_floor, lookup_peer, search_floor, search_peer;  // the worse of each pair
    long peak_kib = -1;                                           // over the sample's; -1 unknown
};

// The summary of one table: each kind of work's worst ratio to the floor and to the best peer.
summary_row summarise(const std::vector<query>& queries, const std::vector<query_timings>& times,
                      const timings& floor) {
    summary_row row{};
    for (std::size_t q = 0; q < queries.size(); ++q) {
        double best_peer = 1e300;
        for (const timings& p : times[q].peers) best_peer = std::min(best_peer, p.best());
        const bool lookup = queries[q].work.rfind("lookup", 0) == 0;
        double& to_floor = lookup ? row.lookup_floor : row.search_floor;
        double& to_peer = lookup ? row.lookup_peer : row.search_peer;
        to_floor = std::max(to_floor, times[q].work.best() / floor.best());
        to_peer = std::max(to_peer, times[q].work.best() / best_peer);
    }
    row.floor_ms = floor.best();
    return row;
}

// Measures every query in the state the cache is in and prints the table.
summary_row measure_state(const settings& s, const std::string& path, const std::string& title,
                          const char* state, const std::vector<query>& queries, bool with_ripgrep) {
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::printf(
        "\n%s, %.1f MB; page cache: %s (%.0f%% of its pages resident); %d rounds by turns\n",
        title.c_str(), megabytes, state, resident_percent(path), s.runs);
    std::vector<query_timings> times;
    const timings floor = measure(s.runs, path, queries, times);
    print_table(queries, times, floor, megabytes, with_ripgrep);
    summary_row row = summarise(queries, times, floor);
    row.megabytes = megabytes;
    row.state = state;
    return row;
}

// Writes the catalogue of that shape and size and measures every query on it, in both states of
// the page cache; least_bytes 0 sizes it by records, else by bytes. Returns its path.
std::string bench_catalogue(const settings& s, const shape& sh, long records, long long least_bytes,
                            bool with_ripgrep, std::vector<summary_row>& summary) {
    const std::string folder =
        s.dir + "/" + sh.name + "-" + std::to_string(records) + "-" + std::to_string(s.seed);
    std::filesystem::create_directories(folder);
    std::string path = folder + "/DEVICE.DOC";
    catalogue_generator::options opt;
    opt.seed = s.seed;
    opt.records = least_bytes > 0 ? records * 100 : records;
    opt.least_bytes = least_bytes;
    sh.set(opt);
    // A shape without records takes its size from the first shape's, written or not.
    if (opt.filler != catalogue_generator::options::filler_kind::none && least_bytes == 0)
        opt.least_bytes = first_shape_bytes(s.seed, records);
    write_in_pieces(path, opt);
    const std::vector<query> queries = queries_for(path, with_ripgrep);
    check_answers(path, queries);
    const std::string title = std::string("catalogue ") + sh.name + " (" + sh.what + ")";
    summary.push_back(measure_state(s, path, title, written_state, queries, with_ripgrep));
    summary.back().shape = sh.name;
    const double left = drop_and_read_back(path);
    std::printf(
        "\n(the file's pages dropped with posix_fadvise(POSIX_FADV_DONTNEED): %.0f%% left; "
        "then read whole)\n",
        left);
    summary.push_back(measure_state(s, path, title, read_state, queries, with_ripgrep));
    summary.back().shape = sh.name;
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

// After the typed 9: "99" and Enter look up 999, N starts the next query, Enter on the empty
// number asks for a text, the absent text is searched, and E leaves.
std::string program_keys() {
    return std::string("99\rN\r") + catalogue_generator::absent_text + "\rE";
}

// The program run on the sample catalogue, the base of every peak memory compared.
program_run run_on_sample(const settings& s) {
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
    const program_run run = run_program(s.binary, sample_folder, program_keys(), {});
    std::printf(
        "\npeak resident memory of the program %s in an 80x25 pseudo-terminal\n"
        "(a lookup of the last record, then a search for a text that occurs nowhere):\n",
        std::filesystem::path(s.binary).filename().c_str());
    std::printf("  sample catalogue %8ld KiB\n", run.peak_kib);
    std::printf(
        "terminal: first screen after %.1f ms (%ld bytes written); one typed character: %ld "
        "bytes\n",
        run.first_screen_ms, run.first_screen_bytes, run.one_key_bytes);
    return run;
}

// The program's peak memory on the catalogue at path, over the sample's.
long peak_over_sample(const settings& s, const std::string& path, const program_run& sample) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const program_run run = run_program(s.binary, folder, program_keys(), {"Device #999."});
    std::printf("\npeak resident memory of the program: %ld KiB (%+ld KiB over the sample's)\n",
                run.peak_kib, run.peak_kib - sample.peak_kib);
    return run.peak_kib - sample.peak_kib;
}

// Every catalogue in both states: the worst ratio of a lookup and of a search to the floor and to
// the best peer, and the program's peak memory over the sample's.
void print_summary(const std::vector<summary_row>& summary, bool with_ripgrep) {
    std::printf(
        "\nsummary (each ratio the worse of the two lookups or searches, best time over best time;"
        "\n peer: the best of grep%s)\n",
        with_ripgrep ? " and rg" : ", rg not installed");
    std::printf("| %-11s | %8s | %-23s | %8s | %14s | %13s | %14s | %13s | %9s |\n", "shape", "MB",
                "page cache", "floor ms", "lookup x floor", "lookup x peer", "search x floor",
                "search x peer", "peak KiB");
    std::printf("| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
    for (const summary_row& r : summary) {
        char peak[24] = "-";
        if (r.peak_kib >= 0) std::snprintf(peak, sizeof peak, "%+ld", r.peak_kib);
        std::printf(
            "| %-11s | %8.1f | %-23s | %8.1f | %13.2fx | %12.2fx | %13.2fx | %12.2fx | %9s |\n",
            r.shape.c_str(), r.megabytes, r.state, r.floor_ms, r.lookup_floor, r.lookup_peer,
            r.search_floor, r.search_peer, peak);
    }
}

// The cores this process may run on (taskset narrows them).
int cores_allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return -1;
    return CPU_COUNT(&set);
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
        else if (key == "--shape")
            s.shapes.push_back(value);
        else if (key == "--keep")
            s.keep = std::strcmp(value, "0") != 0;
        else
            fail("unknown option " + key);
    }
    if (s.records.empty()) s.records.push_back(600000);
    if (s.runs < 1) fail("--runs takes a positive count");
    for (const std::string& name : s.shapes)
        if (std::none_of(std::begin(shapes), std::end(shapes),
                         [&](const shape& sh) { return name == sh.name; }))
            fail("no shape " + name);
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
    std::printf("cores allowed: %d of %ld\n", cores_allowed(), sysconf(_SC_NPROCESSORS_ONLN));
    std::printf(
        "shapes (each at the sizes asked; the first by records, the others to its bytes):\n");
    for (const shape& sh : shapes) std::printf("  %-11s %s\n", sh.name, sh.what);
    program_run sample;
    if (!s.binary.empty()) sample = run_on_sample(s);
    std::vector<summary_row> summary;
    for (const long records : s.records) {
        long long least_bytes = 0;  // the first shape's size, once it is written
        for (const shape& sh : shapes) {
            if (!s.shapes.empty() &&
                std::find(s.shapes.begin(), s.shapes.end(), sh.name) == s.shapes.end())
                continue;
            const std::string path =
                bench_catalogue(s, sh, records, least_bytes, with_ripgrep, summary);
            if (least_bytes == 0)
                least_bytes = static_cast<long long>(std::filesystem::file_size(path));
            if (!s.binary.empty()) {
                const long peak = peak_over_sample(s, path, sample);
                summary[summary.size() - 1].peak_kib = summary[summary.size() - 2].peak_kib = peak;
            }
            if (!s.keep) std::filesystem::remove(path);
        }
    }
    print_summary(summary, with_ripgrep);
    return 0;
}
