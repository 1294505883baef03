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
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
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
    std::string binary;  // the device_index program, for its peak memory
    std::string sample;  // the sample catalogue to compare its memory with
    std::string lanes;   // the scans' vector lanes by name (empty: the widest the processor has)
    bool keep = false;   // keep the catalogues written (else each is deleted once measured)
    // The processor sets measured in turn, each as taskset -c takes it ("all": every one the
    // benchmark was started on).
    std::vector<std::string> cores;
    int workers = 0;  // the parallel read's workers (0: one a processor allowed)
    // The processor sets on which the peers are timed too (empty: every one).
    std::vector<std::string> peer_cores;
    bool no_peers = false;  // in the process of one table: its peers left out
    // Builds of the program timed from outside beside the code linked in, NAME=PATH each.
    std::vector<std::pair<std::string, std::string>> programs;
    // Set in the process that measures one table on its own: the catalogue, its title, the state
    // of the page cache (0 written, 1 read) and where the summary row goes.
    std::string table;
    std::string title;
    int state = 0;
    int row_fd = -1;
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
    {"cr-only", "lines ending in CR alone (no line feed), then one record",
     [](catalogue_generator::options& o) { o.cr_only = true; }},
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
constexpr const char* state_names[] = {"written in 4 KiB pieces", "as read from disk"};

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

// The processors this process may run on, and how many a cgroup's CPU quota lets it keep busy
// (cpu.max of cgroup v2; none set: the processors).
int processors_allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    int count = CPU_COUNT(&set);
    std::ifstream quota_file("/sys/fs/cgroup/cpu.max");
    std::string quota;
    long long period = 0;
    if (quota_file >> quota >> period && quota != "max" && period > 0) {
        const long long busy = (std::strtoll(quota.c_str(), nullptr, 10) + period - 1) / period;
        count = static_cast<int>(std::min<long long>(count, std::max<long long>(busy, 1)));
    }
    return std::max(count, 1);
}

// The limit of a pass-over on several processors: the file split into `workers` segments, each
// read by a thread of its own with pread(2) into a 256 KiB block of its own, nothing done with
// the bytes; the threads' start and end included.
void read_in_parallel(const std::string& path, int workers) {
    constexpr std::size_t block_size = std::size_t{256} * 1024;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st = {};
    if (fd < 0 || fstat(fd, &st) != 0) fail("cannot open " + path);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    const auto segment = [&](int worker) {
        struct alignas(64) block {
            char bytes[block_size];
        };
        const auto buffer = std::make_unique<block>();
        const std::uint64_t from = size * static_cast<std::uint64_t>(worker) / workers;
        const std::uint64_t to = size * static_cast<std::uint64_t>(worker + 1) / workers;
        for (std::uint64_t at = from; at < to;) {
            const std::size_t want =
                static_cast<std::size_t>(std::min<std::uint64_t>(block_size, to - at));
            const ssize_t got = pread(fd, buffer->bytes, want, static_cast<off_t>(at));
            if (got <= 0) break;
            at += static_cast<std::uint64_t>(got);
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(segment, w);
    segment(0);
    for (std::thread& t : threads) t.join();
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
// it writes all it finds (with /dev/null as output GNU grep stops at the first match), and its
// standard error into /dev/null. Returns its exit status: 0 found, 1 nothing found.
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
    // GNU grep says "binary file matches" on standard error for a file with NUL bytes; the exit
    // status tells all the benchmark needs.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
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

// Whether seen holds the words of answer in order (the renderer may pass over a blank it leaves
// as it was).
bool shows_words(const std::string& seen, const std::string& answer) {
    std::size_t from = 0;
    for (std::size_t at = 0; at <= answer.size();) {
        const std::size_t blank = std::min(answer.find(' ', at), answer.size());
        if (blank > at) {
            const std::size_t found = seen.find(answer.substr(at, blank - at), from);
            if (found == std::string::npos) return false;
            from = found + (blank - at);
        }
        at = blank + 1;
    }
    return true;
}

// The peak resident memory of the running process pid since it started its program (VmHWM: what
// the benchmark's own pages, copied by the fork before the program started, leave out).
long peak_kib_of(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    long kib = -1;
    while (status >> key) {
        if (key == "VmHWM:") {
            status >> kib;
            break;
        }
        status.ignore(1 << 20, '\n');
    }
    if (kib < 0) fail("no VmHWM for the program");
    return kib;
}

// Runs the program in folder, types 9 and then keys, waits until every text of `shows` was
// written after them (the renderer writes changed cells only, so only wholly new texts), takes
// its peak memory and leaves with E.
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
    const auto typed = clock_type::now();
    const auto all_shown = [&] {
        return std::all_of(shows.begin(), shows.end(),
                           [&](const std::string& text) { return shows_words(rest, text); });
    };
    while (!all_shown() && milliseconds_since(typed) < 60000) drain(master, 100, 1000, &rest);
    drain(master, 200, 2000, &rest);
    for (const std::string& text : shows)
        if (!shows_words(rest, text))
            fail("the program did not show \"" + text + "\" in " + folder);
    run.peak_kib = peak_kib_of(pid);
    if (write(master, "E", 1) != 1) fail("cannot type");
    drain(master, 2000, 10000, nullptr);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) fail("lost the program");
    close(master);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("the program in the pseudo-terminal ended with status " + std::to_string(status) +
             " in " + folder);
    return run;
}

// A build of the program running in an 80x25 pseudo-terminal in a catalogue's folder, its
// queries typed and timed from outside.
struct program_session {
    pid_t pid = -1;
    int master = -1;
};

// Starts the program in folder and waits for its first screen to be written whole.
program_session start_program(const std::string& binary, const std::string& folder) {
    winsize size = {};
    size.ws_row = 25;
    size.ws_col = 80;
    program_session p;
    p.pid = forkpty(&p.master, nullptr, nullptr, &size);
    if (p.pid < 0) fail("forkpty failed");
    if (p.pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(126);
        setenv("TERM", "xterm-256color", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    std::string seen;
    const auto start = clock_type::now();
    while (seen.find("Wexbridge") == std::string::npos && milliseconds_since(start) < 10000)
        drain(p.master, 10, 10000, &seen);
    if (seen.find("Wexbridge") == std::string::npos) fail(binary + " showed no first screen");
    drain(p.master, 50, 2000, nullptr);
    return p;
}

void stop_program(program_session& p) {
    kill(p.pid, SIGKILL);
    int status = 0;
    waitpid(p.pid, &status, 0);
    close(p.master);
}

// Writes keys to the program and returns the milliseconds until what it writes after them holds
// the words of answer in order; an empty answer: until its first byte.
double time_keys(const program_session& p, const std::string& keys, const std::string& answer) {
    const auto start = clock_type::now();
    if (write(p.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        fail("cannot type");
    std::string seen;
    char chunk[65536];
    while (true) {
        if (milliseconds_since(start) > 120000) fail("no \"" + answer + "\" from the program");
        pollfd pf = {p.master, POLLIN, 0};
        if (poll(&pf, 1, 100) <= 0) continue;
        const ssize_t got = read(p.master, chunk, sizeof chunk);
        if (got <= 0) fail("the program ended while \"" + answer + "\" was awaited");
        seen.append(chunk, static_cast<std::size_t>(got));
        if (shows_words(seen, answer)) return milliseconds_since(start);
    }
}

// A query typed into the program: its keys, the words its answer shows, and the keys that then
// start the next query.
struct typed_query {
    std::string keys;
    std::string answer;
    std::string after;
};

// Types the query's keys but the last, then the last one timed to its echo (the round trip),
// then Enter timed to its answer; returns the answer's time less the round trip.
double run_typed(const program_session& p, const typed_query& q) {
    const auto quiet = [&] { drain(p.master, 30, 5000, nullptr); };
    if (q.keys.size() > 1) {
        const std::string first = q.keys.substr(0, q.keys.size() - 1);
        if (write(p.master, first.data(), first.size()) != static_cast<ssize_t>(first.size()))
            fail("cannot type");
        quiet();
    }
    const double round_trip = time_keys(p, q.keys.substr(q.keys.size() - 1), "");
    quiet();
    const double answered = time_keys(p, "\r", q.answer);
    if (write(p.master, q.after.data(), q.after.size()) != static_cast<ssize_t>(q.after.size()))
        fail("cannot type");
    quiet();
    return answered - round_trip;
}

// One query: the program's own work (in this process, and typed into the programs timed from
// outside) and the peers that find the same, with the exit status each peer gives when it does
// (0 found, 1 nothing).
struct query {
    std::string work;
    std::function<void()> run;
    typed_query typed;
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
    // Typed: the number, or Enter on the empty number and the text; N then chooses "Next Search"
    // (or "New Prameter" on a match).
    return {
        {"lookup of a number no header carries",
         [=] { run_lookup(path, absent); },
         {std::to_string(absent), "not listed!", "N"},
         peers({"-w", "-A12", "-F", device(absent)}),
         1},
        {"lookup of the last record",
         [=] { run_lookup(path, last); },
         {std::to_string(last), device(last) + ".", "N"},
         peers({"-w", "-A12", "-F", device(last)}),
         0},
        {"search for a text that occurs nowhere",
         [=] { run_search(path, absent_text.c_str()); },
         {std::string("\r") + catalogue_generator::absent_text, "End of file", "N"},
         peers({"-c", "-i", "-F", catalogue_generator::absent_text}),
         1},
        {"search for a text only the last record has",
         [=] { run_search(path, marker_text.c_str()); },
         {std::string("\r") + catalogue_generator::marker_text, "Wexbridge marker unit", "N"},
         peers({"-i", "-A12", "-F", catalogue_generator::marker_text}),
         0},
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

// The times of one query's work, in this process and in each program timed from outside, and of
// each of its peers.
struct query_timings {
    timings work;
    std::vector<timings> programs;
    std::vector<timings> peers;
};

// The times of one table: the floor, the parallel read and every query's.
struct state_timings {
    timings floor;
    timings parallel;
    std::vector<query_timings> queries;
};

// Measures the floor, the parallel read and every query by turns, round after round, so that a
// change in the machine's load meets all of them alike. The programs timed from outside run in
// the catalogue's folder for the whole table.
state_timings measure(const settings& s, const std::string& path, const std::vector<query>& queries,
                      int workers) {
    state_timings t;
    t.queries.assign(queries.size(), {});
    for (std::size_t q = 0; q < queries.size(); ++q) {
        t.queries[q].peers.resize(queries[q].peers.size());
        t.queries[q].programs.resize(s.programs.size());
    }
    const std::string folder = std::filesystem::path(path).parent_path().string();
    std::vector<program_session> sessions;
    for (const auto& program : s.programs)
        sessions.push_back(start_program(program.second, folder));
    for (int round = 0; round < s.runs; ++round) {
        time_into(t.floor, [&] { read_file(path); });
        time_into(t.parallel, [&] { read_in_parallel(path, workers); });
        for (std::size_t q = 0; q < queries.size(); ++q) {
            query_timings& qt = t.queries[q];
            time_into(qt.work, queries[q].run);
            for (std::size_t p = 0; p < sessions.size(); ++p)
                qt.programs[p].ms.push_back(run_typed(sessions[p], queries[q].typed));
            for (std::size_t p = 0; p < queries[q].peers.size(); ++p)
                time_into(qt.peers[p], [&] { run_peer(queries[q].peers[p], path); });
        }
    }
    for (program_session& p : sessions) stop_program(p);
    return t;
}

void print_table(const settings& s, const std::vector<query>& queries, const state_timings& t,
                 double megabytes, int workers, bool with_ripgrep) {
    const timings& floor = t.floor;
    std::printf(
        "floor: read(2) of the file in 64 KiB blocks  best %.1f ms (%.0f MB/s), median %.1f\n",
        floor.best(), megabytes / (floor.best() / 1000), floor.median());
    std::printf(
        "parallel read: %d workers, each pread(2) of its segment in 256 KiB blocks  best %.1f ms "
        "(%.0f MB/s, %.2fx the floor), median %.1f\n\n",
        workers, t.parallel.best(), megabytes / (t.parallel.best() / 1000),
        t.parallel.best() / floor.best(), t.parallel.median());
    std::printf("%-44s %8s %7s %7s %7s %8s %8s %7s", "work", "best ms", "x floor", "median",
                "x par", "grep ms", "rg ms", "x peer");
    for (const auto& program : s.programs)
        std::printf(" %10s %7s", (program.first + " ms").c_str(), "x floor");
    std::printf("\n");
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const query_timings& qt = t.queries[q];
        double best_peer = 1e300;
        for (const timings& p : qt.peers) best_peer = std::min(best_peer, p.best());
        char grep[16] = "-", rg[16] = "-", to_peer[16] = "-";
        if (!qt.peers.empty()) {
            std::snprintf(grep, sizeof grep, "%.1f", qt.peers[0].best());
            std::snprintf(to_peer, sizeof to_peer, "%.2fx", qt.work.best() / best_peer);
        }
        if (qt.peers.size() > 1) std::snprintf(rg, sizeof rg, "%.1f", qt.peers[1].best());
        std::printf("%-44s %8.1f %6.2fx %6.2fx %6.2fx %8s %8s %7s", queries[q].work.c_str(),
                    qt.work.best(), qt.work.best() / floor.best(), paired_ratio(qt.work, floor),
                    qt.work.best() / t.parallel.best(), grep, rg, to_peer);
        for (const timings& p : qt.programs)
            std::printf(" %10.1f %6.2fx", p.best(), p.best() / floor.best());
        std::printf("\n");
    }
    std::printf(
        "(x floor: best over best floor; median: of each round's ratio to its floor;\n"
        " x par: best over the parallel read's best; x peer: best over the best peer's best)\n");
    if (!s.programs.empty())
        std::printf(
            " (a program's ms: typed into it in an 80x25 pseudo-terminal, from Enter to its "
            "answer on the terminal, less the echo of the key before)\n");
    for (const query& q : queries)
        for (const peer_command& peer : q.peers)
            std::printf("  peer of \"%s\": LC_ALL=C %s\n", q.work.c_str(), shown(peer).c_str());
    if (!with_ripgrep) std::printf("  ripgrep (rg) is not installed: its peers are skipped\n");
}

// A program's worst lookup and worst search, in ms, and its peak memory over its sample's.
struct program_row {
    double lookup_ms = 0, search_ms = 0;
    long peak_kib = -1;
};

// One line of the summary: a catalogue in one state of the page cache on one set of processors.
struct summary_row {
    std::string shape;
    double megabytes;
    const char* state;
    std::string cores;
    int workers;
    double floor_ms, parallel_ms;
    double lookup_ms, search_ms;  // the worse of each pair, in this process
    double lookup_peer, search_peer;
    std::vector<program_row> programs;
    long peak_kib = -1;  // over the sample's; -1 unknown
};

// The summary of one table: each kind of work's worst time, and its ratio to the best peer.
summary_row summarise(const std::vector<query>& queries, const state_timings& t) {
    summary_row row{};
    row.programs.resize(t.queries.empty() ? 0 : t.queries[0].programs.size());
    for (std::size_t q = 0; q < queries.size(); ++q) {
        const query_timings& qt = t.queries[q];
        double best_peer = 1e300;
        for (const timings& p : qt.peers) best_peer = std::min(best_peer, p.best());
        const bool lookup = queries[q].work.rfind("lookup", 0) == 0;
        double& ms = lookup ? row.lookup_ms : row.search_ms;
        double& to_peer = lookup ? row.lookup_peer : row.search_peer;
        ms = std::max(ms, qt.work.best());
        to_peer = qt.peers.empty() ? -1 : std::max(to_peer, qt.work.best() / best_peer);
        for (std::size_t p = 0; p < qt.programs.size(); ++p) {
            double& program_ms = lookup ? row.programs[p].lookup_ms : row.programs[p].search_ms;
            program_ms = std::max(program_ms, qt.programs[p].best());
        }
    }
    row.floor_ms = t.floor.best();
    row.parallel_ms = t.parallel.best();
    return row;
}

// The processors the benchmark was started on: "all" in --cores.
cpu_set_t started_on;

// Runs this process (and what it starts) on the processors of cores: "all", or a list as taskset
// -c takes it ("0,1", "0-3,8").
void use_cores(const std::string& cores) {
    cpu_set_t set = started_on;
    if (cores != "all") {
        CPU_ZERO(&set);
        for (std::size_t at = 0; at < cores.size();) {
            char* end = nullptr;
            const long first = std::strtol(cores.c_str() + at, &end, 10);
            long last = first;
            if (*end == '-') last = std::strtol(end + 1, &end, 10);
            for (long c = first; c <= last && c < CPU_SETSIZE; ++c) CPU_SET(c, &set);
            at = static_cast<std::size_t>(end - cores.c_str()) + 1;
        }
    }
    if (CPU_COUNT(&set) == 0 || sched_setaffinity(0, sizeof set, &set) != 0)
        fail("cannot run on the processors " + cores);
}

// Measures one table, every query in the state the cache is in, on the processors this process
// runs on, prints it and returns its summary row.
summary_row measure_table(const settings& s, const std::string& path, const std::string& title,
                          const char* state, const std::string& cores) {
    const bool with_ripgrep = !installed("rg").empty();
    std::vector<query> queries = queries_for(path, with_ripgrep);
    if (s.no_peers)
        for (query& q : queries) q.peers.clear();
    const double megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    const int workers = s.workers > 0 ? s.workers : processors_allowed();
    double load[3] = {};
    getloadavg(load, 3);
    std::printf(
        "\n%s, %.1f MB; page cache: %s (%.0f%% of its pages resident); processors: %s (%d "
        "allowed); load average %.2f %.2f %.2f; %d rounds by turns\n",
        title.c_str(), megabytes, state, resident_percent(path), cores.c_str(),
        processors_allowed(), load[0], load[1], load[2], s.runs);
    const state_timings t = measure(s, path, queries, workers);
    print_table(s, queries, t, megabytes, workers, with_ripgrep);
    summary_row row = summarise(queries, t);
    row.megabytes = megabytes;
    row.state = state;
    row.cores = cores;
    row.workers = workers;
    return row;
}

// The numbers of a summary row that a table's own process hands back, as one line of text.
std::string row_numbers(const summary_row& r) {
    std::string text = std::to_string(r.workers);
    for (const double v :
         {r.floor_ms, r.parallel_ms, r.lookup_ms, r.search_ms, r.lookup_peer, r.search_peer})
        text += " " + std::to_string(v);
    for (const program_row& p : r.programs)
        text += " " + std::to_string(p.lookup_ms) + " " + std::to_string(p.search_ms);
    return text + "\n";
}

void read_row_numbers(const std::string& text, summary_row& r, std::size_t programs) {
    char* at = const_cast<char*>(text.c_str());
    r.workers = static_cast<int>(std::strtol(at, &at, 10));
    for (double* v :
         {&r.floor_ms, &r.parallel_ms, &r.lookup_ms, &r.search_ms, &r.lookup_peer, &r.search_peer})
        *v = std::strtod(at, &at);
    r.programs.resize(programs);
    for (program_row& p : r.programs) {
        p.lookup_ms = std::strtod(at, &at);
        p.search_ms = std::strtod(at, &at);
    }
}

// Measures one table in a process of its own, the benchmark started anew on the processors of
// cores: whatever the reader takes of its processors once in a process is then taken on them.
summary_row measure_apart(const settings& s, const std::string& path, const std::string& title,
                          int state, const std::string& cores) {
    int row_pipe[2];
    if (pipe(row_pipe) != 0) fail("cannot make a pipe");
    fcntl(row_pipe[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> all = {"catalogue_bench",
                                    "--table",
                                    path,
                                    "--title",
                                    title,
                                    "--state",
                                    std::to_string(state),
                                    "--cores",
                                    cores,
                                    "--runs",
                                    std::to_string(s.runs),
                                    "--workers",
                                    std::to_string(s.workers),
                                    "--lanes",
                                    s.lanes,
                                    "--row-fd",
                                    std::to_string(row_pipe[1])};
    const bool with_peers =
        s.peer_cores.empty() ||
        std::find(s.peer_cores.begin(), s.peer_cores.end(), cores) != s.peer_cores.end();
    all.push_back("--no-peers");
    all.push_back(with_peers ? "0" : "1");
    for (const auto& program : s.programs) {
        all.push_back("--program");
        all.push_back(program.first + "=" + program.second);
    }
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    pid_t pid;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
    close(row_pipe[1]);
    if (spawned != 0) fail("cannot start the benchmark anew");
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = read(row_pipe[0], chunk, sizeof chunk)) > 0;)
        text.append(chunk, static_cast<std::size_t>(got));
    close(row_pipe[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        fail("the table on processors " + cores + " failed");
    summary_row row{};
    read_row_numbers(text, row, s.programs.size());
    row.megabytes = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    row.state = state_names[state];
    row.cores = cores;
    return row;
}

// Measures every query in the state the cache is in, on each set of processors asked, each in a
// process of its own, and prints the tables.
void measure_state(const settings& s, const std::string& path, const std::string& title, int state,
                   std::vector<summary_row>& summary) {
    for (const std::string& cores : s.cores)
        summary.push_back(measure_apart(s, path, title, state, cores));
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
    check_answers(path, queries_for(path, with_ripgrep));
    const std::string title = std::string("catalogue ") + sh.name + " (" + sh.what + ")";
    const std::size_t first = summary.size();
    measure_state(s, path, title, 0, summary);
    const double left = drop_and_read_back(path);
    std::printf(
        "\n(the file's pages dropped with posix_fadvise(POSIX_FADV_DONTNEED): %.0f%% left; "
        "then read whole)\n",
        left);
    measure_state(s, path, title, 1, summary);
    for (std::size_t r = first; r < summary.size(); ++r) summary[r].shape = sh.name;
    return path;
}

// After the typed 9: "99" and Enter look up 999, N starts the next query, Enter on the empty
// number asks for a text, and the absent text is searched.
std::string program_keys() {
    return std::string("99\rN\r") + catalogue_generator::absent_text + "\r";
}

// The program at binary run on the sample catalogue, the base of every peak memory compared.
program_run run_on_sample(const settings& s, const std::string& binary) {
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
    const program_run run = run_program(binary, sample_folder, program_keys(), {"End of file"});
    std::printf(
        "\npeak resident memory of the program %s in an 80x25 pseudo-terminal\n"
        "(a lookup of the last record, then a search for a text that occurs nowhere):\n",
        binary.c_str());
    std::printf("  sample catalogue %8ld KiB\n", run.peak_kib);
    std::printf(
        "terminal: first screen after %.1f ms (%ld bytes written); one typed character: %ld "
        "bytes\n",
        run.first_screen_ms, run.first_screen_bytes, run.one_key_bytes);
    return run;
}

// The program's peak memory on the catalogue at path, over the sample's.
long peak_over_sample(const std::string& binary, const std::string& path,
                      const program_run& sample) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    const program_run run =
        run_program(binary, folder, program_keys(), {"Device #999.", "End of file"});
    std::printf("\npeak resident memory of %s: %ld KiB (%+ld KiB over the sample's)\n",
                binary.c_str(), run.peak_kib, run.peak_kib - sample.peak_kib);
    return run.peak_kib - sample.peak_kib;
}

// Every catalogue in both states on each set of processors: the worst lookup and search as a
// ratio to the floor, to the parallel read and to the best peer, and the program's peak memory
// over the sample's; then the programs timed from outside, side by side.
void print_summary(const settings& s, const std::vector<summary_row>& summary, bool with_ripgrep) {
    std::printf(
        "\nsummary (each ratio the worse of the two lookups or searches, best time over best time;"
        "\n par: the parallel read by that many workers; peer: the best of grep%s)\n",
        with_ripgrep ? " and rg" : ", rg not installed");
    std::printf(
        "| shape | MB | page cache | cores | workers | floor ms | par ms | lookup x floor | lookup "
        "x par | lookup x peer | search x floor | search x par | search x peer | peak KiB |\n");
    std::printf(
        "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |\n");
    for (const summary_row& r : summary) {
        char peak[24] = "-", lookup_peer[16] = "-", search_peer[16] = "-";
        if (r.peak_kib >= 0) std::snprintf(peak, sizeof peak, "%+ld", r.peak_kib);
        if (r.lookup_peer >= 0)
            std::snprintf(lookup_peer, sizeof lookup_peer, "%.2fx", r.lookup_peer);
        if (r.search_peer >= 0)
            std::snprintf(search_peer, sizeof search_peer, "%.2fx", r.search_peer);
        std::printf(
            "| %s | %.1f | %s | %s | %d | %.1f | %.1f | %.2fx | %.2fx | %s | %.2fx | %.2fx | %s | "
            "%s |\n",
            r.shape.c_str(), r.megabytes, r.state, r.cores.c_str(), r.workers, r.floor_ms,
            r.parallel_ms, r.lookup_ms / r.floor_ms, r.lookup_ms / r.parallel_ms, lookup_peer,
            r.search_ms / r.floor_ms, r.search_ms / r.parallel_ms, search_peer, peak);
    }
    if (s.programs.empty()) return;
    std::printf(
        "\nthe programs side by side, typed into in a pseudo-terminal (each the worse of the two "
        "lookups or searches, best ms, and over the floor; the last columns: each program over "
        "the first)\n| shape | MB | page cache | cores | floor ms |");
    for (const auto& program : s.programs)
        std::printf(" %s lookup | %s search | %s peak KiB |", program.first.c_str(),
                    program.first.c_str(), program.first.c_str());
    for (std::size_t p = 1; p < s.programs.size(); ++p)
        std::printf(" lookup %s / %s | search %s / %s |", s.programs[p].first.c_str(),
                    s.programs[0].first.c_str(), s.programs[p].first.c_str(),
                    s.programs[0].first.c_str());
    std::printf("\n| --- | --- | --- | --- | --- |");
    for (std::size_t p = 0; p < 3 * s.programs.size() + 2 * (s.programs.size() - 1); ++p)
        std::printf(" --- |");
    std::printf("\n");
    for (const summary_row& r : summary) {
        std::printf("| %s | %.1f | %s | %s | %.1f |", r.shape.c_str(), r.megabytes, r.state,
                    r.cores.c_str(), r.floor_ms);
        for (const program_row& p : r.programs)
            std::printf(" %.1f (%.2fx) | %.1f (%.2fx) | %+ld |", p.lookup_ms,
                        p.lookup_ms / r.floor_ms, p.search_ms, p.search_ms / r.floor_ms,
                        p.peak_kib);
        for (std::size_t p = 1; p < r.programs.size(); ++p)
            std::printf(" %.2f | %.2f |", r.programs[p].lookup_ms / r.programs[0].lookup_ms,
                        r.programs[p].search_ms / r.programs[0].search_ms);
        std::printf("\n");
    }
}

// Splits a list of processor sets: "all;0,1;0".
std::vector<std::string> core_sets(const std::string& list) {
    std::vector<std::string> sets;
    for (std::size_t at = 0; at <= list.size();) {
        const std::size_t end = std::min(list.find(';', at), list.size());
        if (end > at) sets.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return sets;
}

// The options a user gives; --table, --title, --state, --row-fd and --no-peers are the
// benchmark's own, for the processes it starts on other processors.
constexpr char usage[] =
    "usage: catalogue_bench [--OPTION VALUE]...\n"
    "  --records N        a size, in records of the first shape (again for more; 600000)\n"
    "  --shape NAME       a shape to measure (again for more; every shape)\n"
    "  --runs N           rounds by turns (7)\n"
    "  --cores SETS       processor sets as taskset -c takes them, ';' between, all (all)\n"
    "  --peer-cores SETS  the sets on which grep and ripgrep are timed too (every set)\n"
    "  --workers N        the parallel read's workers (one per processor allowed)\n"
    "  --dir PATH         where the catalogues are written (bench-data)\n"
    "  --keep 1           keep the catalogues written\n"
    "  --seed N           the generator's seed\n"
    "  --lanes NAME       the scan lanes in process: 64, 32, 16 or \"portable 64\"\n"
    "  --binary PATH      the program whose memory and first screen are measured\n"
    "  --sample PATH      the catalogue of its first screen and of the memory it is held to\n"
    "  --program NAME=PATH  a program typed into, beside the in-process reader (again for more)\n";

// The scan lanes of that name, as scan_lanes_name gives it.
scan_lanes lanes_named(const std::string& name) {
    for (const scan_lanes l :
         {scan_lanes::sse2_16, scan_lanes::avx2_32, scan_lanes::avx512_64, scan_lanes::portable_64})
        if (name == scan_lanes_name(l)) return l;
    fail("no scan lanes " + name);
}

settings parse(int argc, char** argv) {
    settings s;
    for (int i = 1; i < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--help" || key == "-h") {
            std::fputs(usage, stdout);
            std::exit(0);
        }
        if (i + 1 == argc) fail(key + " takes a value\n" + usage);
        const char* value = argv[i + 1];
        if (key == "--records") {
            s.records.push_back(std::strtol(value, nullptr, 10));
        } else if (key == "--seed") {
            s.seed = std::strtoull(value, nullptr, 10);
        } else if (key == "--runs") {
            s.runs = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (key == "--dir") {
            s.dir = std::filesystem::absolute(value).string();
        } else if (key == "--binary") {
            s.binary = std::filesystem::absolute(value).string();
        } else if (key == "--sample") {
            s.sample = value;
        } else if (key == "--lanes") {
            s.lanes = value;
        } else if (key == "--shape") {
            s.shapes.push_back(value);
        } else if (key == "--keep") {
            s.keep = std::strcmp(value, "0") != 0;
        } else if (key == "--cores") {
            for (const std::string& set : core_sets(value)) s.cores.push_back(set);
        } else if (key == "--table") {
            s.table = value;
        } else if (key == "--title") {
            s.title = value;
        } else if (key == "--state") {
            s.state = std::strtol(value, nullptr, 10) != 0 ? 1 : 0;
        } else if (key == "--row-fd") {
            s.row_fd = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (key == "--peer-cores") {
            for (const std::string& set : core_sets(value)) s.peer_cores.push_back(set);
        } else if (key == "--no-peers") {
            s.no_peers = std::strcmp(value, "0") != 0;
        } else if (key == "--workers") {
            s.workers = static_cast<int>(std::strtol(value, nullptr, 10));
        } else if (key == "--program") {
            const char* equals = std::strchr(value, '=');
            if (equals == nullptr || equals == value) fail("--program takes NAME=PATH");
            s.programs.emplace_back(std::string(value, equals),
                                    std::filesystem::absolute(equals + 1).string());
        } else {
            fail("unknown option " + key + "\n" + usage);
        }
    }
    if (s.records.empty()) s.records.push_back(600000);
    if (s.cores.empty()) s.cores.push_back("all");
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
    std::optional<scan_lanes_guard> lanes;
    if (!s.lanes.empty()) {
        lanes.emplace(lanes_named(s.lanes));
        std::printf("scans in process on %s lanes where the processor has them\n", s.lanes.c_str());
    }
    if (sched_getaffinity(0, sizeof started_on, &started_on) != 0) fail("cannot read affinity");
    if (!s.table.empty()) {
        // One table in a process of its own: on its processors before the reader runs.
        use_cores(s.cores[0]);
        const std::string row =
            row_numbers(measure_table(s, s.table, s.title, state_names[s.state], s.cores[0]));
        std::fflush(stdout);
        if (write(s.row_fd, row.data(), row.size()) != static_cast<ssize_t>(row.size()))
            fail("cannot hand the summary row back");
        return 0;
    }
    const bool with_ripgrep = !installed("rg").empty();
    std::printf("processors allowed: %d of %ld; measured on:", processors_allowed(),
                sysconf(_SC_NPROCESSORS_ONLN));
    for (const std::string& cores : s.cores) std::printf(" %s", cores.c_str());
    std::printf(
        "\nshapes (each at the sizes asked; the first by records, the others to its bytes):\n");
    for (const shape& sh : shapes) std::printf("  %-11s %s\n", sh.name, sh.what);
    program_run sample;
    if (!s.binary.empty()) sample = run_on_sample(s, s.binary);
    std::vector<program_run> program_samples;
    for (const auto& program : s.programs)
        program_samples.push_back(run_on_sample(s, program.second));
    std::vector<summary_row> summary;
    for (const long records : s.records) {
        long long least_bytes = 0;  // the first shape's size, once it is written
        for (const shape& sh : shapes) {
            if (!s.shapes.empty() &&
                std::find(s.shapes.begin(), s.shapes.end(), sh.name) == s.shapes.end())
                continue;
            const std::size_t first = summary.size();
            const std::string path =
                bench_catalogue(s, sh, records, least_bytes, with_ripgrep, summary);
            if (least_bytes == 0)
                least_bytes = static_cast<long long>(std::filesystem::file_size(path));
            if (!s.binary.empty()) {
                const long peak = peak_over_sample(s.binary, path, sample);
                for (std::size_t r = first; r < summary.size(); ++r) summary[r].peak_kib = peak;
            }
            for (std::size_t p = 0; p < s.programs.size(); ++p) {
                const long peak = peak_over_sample(s.programs[p].second, path, program_samples[p]);
                for (std::size_t r = first; r < summary.size(); ++r)
                    summary[r].programs[p].peak_kib = peak;
            }
            if (!s.keep) std::filesystem::remove(path);
        }
    }
    print_summary(s, summary, with_ripgrep);
    return 0;
}
