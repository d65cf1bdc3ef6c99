// Runs the built velmora and tessik in scratch directories, with Enter on
// standard input, and checks what a user sees: the console, the log file and
// the exit status.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/log_text.h"
#include "tests/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

// GCC says so with a macro of its own, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool built_with_address_sanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool built_with_address_sanitizer = true;
#else
constexpr bool built_with_address_sanitizer = false;
#endif
#else
constexpr bool built_with_address_sanitizer = false;
#endif

const std::vector<int> sizes = {10000,   15000,   22500,   33750,   50625,   75937,
                                113905,  170857,  256285,  384427,  576640,  864960,
                                1297440, 1946160, 2919240, 4378860, 6568290, 9852435};
const std::string velmora_closing = "Tests finished, see 'test log.txt' for details ";
const std::string tessik_closing =
    "Tests finished, you can also see information above in 'test log.txt'";

// The programs' directory comes from the build, through the environment.
std::string binary(const char* name) {
    const char* dir = std::getenv("PROGRAMS_DIR");
    return (fs::path(dir == nullptr ? "." : dir) / name).string();
}

// A fresh directory for one test, removed afterwards, with the log's place in it.
class scratch_dir : public scratch_directory {
public:
    fs::path log() const { return path() / "test log.txt"; }
};

struct outcome {
    int status = -1;  // exit status, or 128 + signal
    std::string out;
    std::string err;
};

// Starts `program` with `arguments` in `dir` with `input` on standard input;
// `in_child` runs in the child just before exec (limits, dropped privileges).
pid_t start(
    const std::string& program, const fs::path& dir, const fs::path& input, const fs::path& out,
    const fs::path& err, const std::function<void()>& in_child = [] {},
    const std::vector<std::string>& arguments = {}) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int in_fd = open(input.c_str(), O_RDONLY);
        const int out_fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err_fd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in_fd < 0 || out_fd < 0 || err_fd < 0 || chdir(dir.c_str()) != 0) _exit(120);
        dup2(in_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        in_child();
        execv(program.c_str(), argv.data());
        _exit(121);
    }
    return child;
}

int wait_for(pid_t child) {
    int raw = 0;
    waitpid(child, &raw, 0);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

outcome run(
    const std::string& program, const fs::path& dir, const std::function<void()>& in_child = [] {},
    const std::vector<std::string>& arguments = {}) {
    scratch_dir io;
    std::ofstream(io.path() / "in") << "\n";
    outcome result;
    result.status = wait_for(start(program, dir, io.path() / "in", io.path() / "out",
                                   io.path() / "err", in_child, arguments));
    result.out = file_text(io.path() / "out");
    result.err = file_text(io.path() / "err");
    return result;
}

struct record {
    int size = 0;
    double sequential = 0;
    double parallel = 0;
    double speedup = 0;
};

// Splits a log of passing records; fails the test on any other text.
std::vector<record> passing_records(const std::string& log) {
    static const std::regex form(passing_record_pattern());
    std::vector<record> records;
    auto at = log.cbegin();
    std::smatch match;
    while (at != log.cend() &&
           std::regex_search(at, log.cend(), match, form, std::regex_constants::match_continuous)) {
        records.push_back(
            {std::stoi(match[1]), std::stod(match[2]), std::stod(match[3]), std::stod(match[4])});
        at = match[0].second;
    }
    EXPECT_EQ(at, log.cend()) << "text that is not a record: " << std::string(at, log.cend());
    return records;
}

std::vector<int> sizes_of(const std::vector<record>& records) {
    std::vector<int> result;
    for (const record& r : records) result.push_back(r.size);
    return result;
}

std::vector<int> series_repeated(int times) {
    std::vector<int> result;
    for (int i = 0; i < times; ++i) result.insert(result.end(), sizes.begin(), sizes.end());
    return result;
}

TEST(velmora, logs_the_whole_series_and_appends_a_second_run) {
    scratch_dir dir;
    const outcome first = run(binary("velmora"), dir.path());
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(first.out, velmora_closing);
    EXPECT_EQ(first.err, "");
    const std::string first_log = file_text(dir.log());
    const std::vector<record> first_records = passing_records(first_log);
    EXPECT_EQ(sizes_of(first_records), sizes);
    for (const record& r : first_records) {
        EXPECT_GT(r.sequential, 0.0);
        EXPECT_GT(r.parallel, 0.0);
    }

    // Arguments are ignored: --help runs the benchmark all the same.
    const outcome second = run(binary("velmora"), dir.path(), [] {}, {"--help", "x"});
    EXPECT_EQ(second.status, 0);
    EXPECT_EQ(second.out, velmora_closing);
    const std::string both_logs = file_text(dir.log());
    EXPECT_EQ(both_logs.substr(0, first_log.size()), first_log);
    EXPECT_EQ(sizes_of(passing_records(both_logs)), series_repeated(2));
}

// The console shows each logged value in the default format (six significant
// digits), the log with six decimals: they must agree to the coarser rounding.
void expect_same_value(const std::string& shown, double logged) {
    const double value = std::stod(shown);
    std::ostringstream reprinted;
    reprinted << value;
    EXPECT_EQ(reprinted.str(), shown) << "not in the default format";
    EXPECT_NEAR(value, logged, 5e-7 + std::fabs(logged) * 5e-6) << shown;
}

TEST(tessik, shows_every_logged_trial_then_the_closing_line) {
    scratch_dir dir;
    const outcome result = run(binary("tessik"), dir.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::vector<record> records = passing_records(file_text(dir.log()));
    ASSERT_EQ(sizes_of(records), sizes);

    static const std::regex block(
        "\nSize = (\\d+)\nSequential time = ([^\n]+)\nParallel time = ([^\n]+)"
        "\nSpeedup of parallelism is ([^\n]+)\n");
    auto at = result.out.cbegin();
    std::smatch match;
    for (const record& r : records) {
        ASSERT_TRUE(std::regex_search(at, result.out.cend(), match, block,
                                      std::regex_constants::match_continuous))
            << "no block for size " << r.size << " at: " << std::string(at, result.out.cend());
        EXPECT_EQ(std::stoi(match[1]), r.size);
        expect_same_value(match[2], r.sequential);
        expect_same_value(match[3], r.parallel);
        expect_same_value(match[4], r.speedup);
        at = match[0].second;
    }
    EXPECT_EQ(std::string(at, result.out.cend()), tessik_closing);

    // The console captured in a file is no log, and sortlog says where the log is.
    std::ofstream(dir.path() / "out.txt", std::ios::binary) << result.out;
    const outcome read_back = run(binary("sortlog"), dir.path(), [] {}, {"out.txt"});
    EXPECT_EQ(read_back.status, 3);
    EXPECT_EQ(read_back.err,
              "sortlog: 'out.txt' holds no log record: it is tessik's console output; the log "
              "is 'test log.txt' in the directory tessik ran in\n");
}

TEST(faults, a_log_that_cannot_be_opened_stops_the_run_at_once) {
    struct fault {
        const char* name;
        std::function<void(const scratch_dir&)> make;
        bool as_other_user;
        const char* reason;
    };
    const fault faults[] = {
        {"a directory named like the log",
         [](const scratch_dir& d) { fs::create_directory(d.log()); }, false, "Is a directory"},
        {"a directory the user may not write",
         [](const scratch_dir& d) {
             fs::permissions(d.path(), fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::group_read | fs::perms::group_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
         },
         true, "Permission denied"},
    };
    for (const fault& f : faults) {
        for (const char* program : {"velmora", "tessik"}) {
            scratch_dir dir;
            f.make(dir);
            // Root writes anywhere; run as nobody then, from a copy nobody may run.
            std::string executable = binary(program);
            std::function<void()> in_child = [] {};
            if (f.as_other_user && geteuid() == 0) {
                executable = (dir.path() / "program").string();
                fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::add);
                fs::copy_file(binary(program), executable);
                fs::permissions(dir.path(), fs::perms::owner_write, fs::perm_options::remove);
                in_child = [] {
                    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(122);
                };
            }
            const auto started = std::chrono::steady_clock::now();
            const outcome result = run(executable, dir.path(), in_child);
            SCOPED_TRACE(std::string(f.name) + ", " + program);
            EXPECT_EQ(result.status, 3);
            EXPECT_EQ(result.out, "") << "no trial runs, no closing line";
            EXPECT_NE(result.err.find("cannot open 'test log.txt' for appending: " +
                                      std::string(f.reason)),
                      std::string::npos)
                << result.err;
            EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
        }
    }
}

TEST(faults, a_log_that_cannot_be_written_stops_the_series) {
    for (const char* program : {"velmora", "tessik"}) {
        scratch_dir dir;
        fs::create_symlink("/dev/full", dir.log());
        const outcome result = run(binary(program), dir.path());
        SCOPED_TRACE(program);
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.out.find("Tests finished"), std::string::npos) << result.out;
        EXPECT_NE(result.err.find("cannot write to 'test log.txt': No space left on device"),
                  std::string::npos)
            << result.err;
    }
}

// Set-ups for the child, run just before exec, after its standard
// descriptors are in place.

// Room for the smaller trials' arrays, not for the largest.
void limit_address_space() {
    const rlimit limit{120UL << 20, 120UL << 20};
    setrlimit(RLIMIT_AS, &limit);
}

void limit_file_size(rlim_t bytes) {
    const rlimit limit{bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
}

void output_to(const char* path) {
    const int descriptor = open(path, O_WRONLY);
    if (descriptor < 0 || dup2(descriptor, 1) != 1) _exit(123);
    close(descriptor);
}

// Standard output a pipe whose reader has gone before the first write.
void output_to_a_pipe_without_reader() {
    int ends[2];
    if (pipe(ends) != 0 || dup2(ends[1], 1) != 1) _exit(123);
    close(ends[0]);
    close(ends[1]);
}

// Whatever the test runner's own setting, the child starts as from a shell:
// a write to a pipe without reader kills, unless the program itself says no.
void default_sigpipe() { signal(SIGPIPE, SIG_DFL); }

// The log holds whole passing records of the series from its start, and
// nothing else; returns their sizes.
std::vector<int> logged_series_start(const std::string& log) {
    std::vector<int> logged = sizes_of(passing_records(log));
    EXPECT_LE(logged.size(), sizes.size());
    EXPECT_EQ(logged,
              std::vector<int>(sizes.begin(), sizes.begin() + static_cast<long>(std::min(
                                                                  logged.size(), sizes.size()))));
    return logged;
}

// The address-space limit makes one of the larger trials fail to allocate its
// arrays; everything before it must be in the log.
TEST(faults, running_out_of_memory_keeps_the_finished_trials) {
    if (built_with_address_sanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    }
    scratch_dir dir;
    const outcome result = run(binary("velmora"), dir.path(), limit_address_space);
    EXPECT_EQ(result.status, 4) << result.err;
    EXPECT_EQ(result.out, "");
    const std::regex message(
        "velmora: not enough memory for the trial of (\\d+) points; stopping\n");
    std::smatch match;
    ASSERT_TRUE(std::regex_match(result.err, match, message)) << result.err;
    const std::vector<int> logged = sizes_of(passing_records(file_text(dir.log())));
    ASSERT_LT(logged.size(), sizes.size());
    EXPECT_GE(logged.size(), 10U) << "the limit leaves room for the smaller trials";
    EXPECT_EQ(logged,
              std::vector<int>(sizes.begin(), sizes.begin() + static_cast<long>(logged.size())));
    EXPECT_EQ(std::stoi(match[1]), sizes[logged.size()]);
}

// A process that may not start the scheduler's worker threads: the series
// stops at once with its own status, and no parallel sort is timed with fewer
// threads than the scheduler asked for.
void expect_threads_unavailable(const outcome& result, const fs::path& log) {
    EXPECT_EQ(result.status, 5) << result.err;
    EXPECT_EQ(result.out, "") << "no closing line";
    const std::regex message(
        "velmora: cannot start the worker threads for the trial of 10000 points: .+; stopping\n");
    EXPECT_TRUE(std::regex_match(result.err, message)) << result.err;
    EXPECT_TRUE(logged_series_start(file_text(log)).empty()) << "no trial was timed";
}

// Too little address space for a thread's stack, but enough for the first
// trial's arrays. Where that window lies depends on the build; look for it.
TEST(faults, no_address_space_for_a_worker_stack_stops_the_series) {
    if (built_with_address_sanitizer) {
        GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
    }
    bool seen = false;
    for (rlim_t mib = 6; mib <= 24 && !seen; ++mib) {
        scratch_dir dir;
        const outcome result = run(binary("velmora"), dir.path(), [mib] {
            const rlimit limit{mib << 20, mib << 20};
            setrlimit(RLIMIT_AS, &limit);
        });
        if (result.status == 4) continue;  // not even the arrays fit yet
        SCOPED_TRACE(std::to_string(mib) + " MiB");
        seen = true;
        expect_threads_unavailable(result, dir.log());
    }
    EXPECT_TRUE(seen) << "no limit let the arrays fit and stopped the worker";
}

// A user who may run no second thread. Only root can make such a user here.
TEST(faults, a_thread_limit_stops_the_series) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root, to run the program as a user of its own";
    scratch_dir dir;
    fs::permissions(dir.path(), fs::perms::all);
    const std::string executable = (dir.path() / "velmora").string();
    fs::copy_file(binary("velmora"), executable);
    // A user ID no process runs under, so the limit counts this one alone.
    const outcome result = run(executable, dir.path(), [] {
        // LeakSanitizer's check at exit needs a thread of its own, which the
        // limit forbids too.
        if (built_with_address_sanitizer) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const rlimit limit{1, 1};
        if (setrlimit(RLIMIT_NPROC, &limit) != 0 || setgid(64999) != 0 || setuid(64999) != 0) {
            _exit(122);
        }
    });
    expect_threads_unavailable(result, dir.log());
}

// Started with a standard descriptor closed, a program would open the log on
// it, and the console text or an error message would land among the records.
TEST(faults, closed_standard_descriptors_keep_the_log_to_records) {
    struct start_state {
        const char* name;
        const char* program;
        std::function<void()> in_child;
        bool needs_address_limit;
        int expected_status;
        std::size_t expected_records;  // 0: some, but fewer than the series
    };
    const start_state states[] = {
        {"input and output closed", "tessik",
         [] {
             close(0);
             close(1);
         },
         false, 0, sizes.size()},
        {"output closed", "velmora", [] { close(1); }, false, 0, sizes.size()},
        {"error closed, output full", "tessik",
         [] {
             close(2);
             output_to("/dev/full");
         },
         false, 6, 1},
        {"error closed, out of memory", "velmora",
         [] {
             close(2);
             limit_address_space();
         },
         true, 4, 0},
    };
    for (const start_state& s : states) {
        SCOPED_TRACE(std::string(s.program) + ", " + s.name);
        if (s.needs_address_limit && built_with_address_sanitizer) continue;
        scratch_dir dir;
        const outcome result = run(binary(s.program), dir.path(), s.in_child);
        EXPECT_EQ(result.status, s.expected_status);
        EXPECT_EQ(result.err, "") << "closed, or nothing to say";
        const std::vector<int> logged = logged_series_start(file_text(dir.log()));
        if (s.expected_records == 0) {
            EXPECT_GE(logged.size(), 10U);
            EXPECT_LT(logged.size(), sizes.size());
        } else {
            EXPECT_EQ(logged.size(), s.expected_records);
        }
    }
}

// tessik stops at its first block, after that trial's record; velmora has
// nothing to show before its closing line, when all 18 records are in.
TEST(faults, an_unwritable_console_stops_with_status_6_and_keeps_the_records) {
    struct console {
        const char* name;
        void (*in_child)();
        const char* reason;
    };
    const console consoles[] = {
        {"/dev/full", [] { output_to("/dev/full"); }, "No space left on device"},
        {"a pipe without reader", output_to_a_pipe_without_reader, "Broken pipe"},
    };
    for (const console& c : consoles) {
        for (const char* program : {"tessik", "velmora"}) {
            SCOPED_TRACE(std::string(program) + ", " + c.name);
            scratch_dir dir;
            const outcome result = run(binary(program), dir.path(), [&c] {
                default_sigpipe();
                c.in_child();
            });
            EXPECT_EQ(result.status, 6);
            EXPECT_EQ(result.err, std::string(program) +
                                      ": cannot write to standard output: " + c.reason + "\n");
            EXPECT_EQ(logged_series_start(file_text(dir.log())).size(),
                      std::string(program) == "tessik" ? 1U : sizes.size());
        }
    }
}

// The limit falls inside a record: what reached the file of it is taken back.
TEST(faults, a_file_size_limit_stops_the_series_with_whole_records) {
    constexpr rlim_t limit = 1000;
    for (const char* program : {"velmora", "tessik"}) {
        SCOPED_TRACE(program);
        scratch_dir dir;
        const outcome result = run(binary(program), dir.path(), [] {
            output_to("/dev/null");  // tessik's console text is not limited
            limit_file_size(limit);
        });
        EXPECT_EQ(result.status, 3);
        EXPECT_EQ(result.err,
                  std::string(program) + ": cannot write to 'test log.txt': File too large\n");
        const std::string log = file_text(dir.log());
        EXPECT_LE(log.size(), limit);
        const std::vector<int> logged = logged_series_start(log);
        EXPECT_GE(logged.size(), 5U);
        EXPECT_LT(logged.size(), sizes.size());
    }
}

bool wait_until(const std::function<bool()>& done, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Another process appends numbered lines to the log with O_APPEND, as a
// shell's >> does, until told to stop; every run of the programs fails its
// first record at the file-size limit. Cutting back a record must never
// take the other writer's lines with it.
TEST(faults, a_failed_record_never_cuts_another_writers_lines) {
    constexpr rlim_t limit = 4096;
    scratch_dir dir;
    int stop[2];
    ASSERT_EQ(pipe2(stop, O_CLOEXEC), 0);
    const pid_t writer = fork();
    if (writer == 0) {
        close(stop[1]);
        const int log = open(dir.log().c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
        if (log < 0) _exit(120);
        fcntl(stop[0], F_SETFL, O_NONBLOCK);
        char stopped = 0;
        // Bounded: a test that never says stop still ends.
        for (int i = 0; i < 5000000; ++i) {
            char line[11];
            std::snprintf(line, sizeof line, "#%08d\n", i);
            if (write(log, line, 10) != 10) _exit(121);
            if (i % 256 == 0 && read(stop[0], &stopped, 1) == 0) break;
        }
        _exit(0);
    }
    close(stop[0]);
    // The programs start with the file past the limit: each fails at once.
    ASSERT_TRUE(wait_until([&] { return fs::exists(dir.log()) && fs::file_size(dir.log()) > 2 * limit; },
                           std::chrono::seconds(30)));
    for (int round = 0; round < 20; ++round) {
        for (const char* program : {"velmora", "tessik"}) {
            const outcome result = run(binary(program), dir.path(), [] {
                output_to("/dev/null");
                limit_file_size(limit);
            });
            ASSERT_EQ(result.status, 3) << program << ": " << result.err;
        }
    }
    close(stop[1]);
    ASSERT_EQ(wait_for(writer), 0);

    const std::string log = file_text(dir.log());
    static const std::regex numbered("#(\\d{8})\n");
    long expected = 0;
    for (auto at = std::sregex_iterator(log.begin(), log.end(), numbered);
         at != std::sregex_iterator(); ++at, ++expected) {
        ASSERT_EQ(std::stol((*at)[1]), expected) << "lines lost before this one";
    }
    EXPECT_EQ(static_cast<std::size_t>(expected) * 10, log.size())
        << "the log holds the writer's lines and nothing else";
}

// Every run appends and cuts back under the log's advisory lock: while
// another process holds it, no record is written; once it lets go, all are.
// (tessik writes its records with the same code.)
TEST(faults, records_wait_for_the_logs_lock) {
    scratch_dir dir;
    scratch_dir io;
    std::ofstream(io.path() / "in") << "\n";
    const int log = open(dir.log().c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(log, 0);
    ASSERT_EQ(flock(log, LOCK_EX), 0);
    const pid_t child = start(binary("velmora"), dir.path(), io.path() / "in", io.path() / "out",
                              io.path() / "err");
    // Long enough for the first trials to be done on an idle machine; on a
    // busy one the program may not have come to its first record yet, which
    // passes too.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(file_text(dir.log()), "") << "written past the lock";
    close(log);  // and the lock with it
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_EQ(logged_series_start(file_text(dir.log())).size(), sizes.size());
}

// The log a FIFO: its reader takes what has come, one or more records, and
// leaves; the next record cannot be written.
TEST(faults, a_fifo_log_whose_reader_leaves_stops_the_series) {
    for (const char* program : {"velmora", "tessik"}) {
        SCOPED_TRACE(program);
        scratch_dir dir;
        scratch_dir io;
        std::ofstream(io.path() / "in") << "\n";
        ASSERT_EQ(mkfifo(dir.log().c_str(), 0600), 0);
        // Opened before the program, without waiting for it, so that the
        // program's open finds a reader and a program that never comes
        // cannot stall the test; not passed on, or the program would hold
        // a reader of its own.
        const int reader = open(dir.log().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const pid_t child = start(binary(program), dir.path(), io.path() / "in", io.path() / "out",
                                  io.path() / "err", default_sigpipe);
        pollfd ready{reader, POLLIN, 0};
        const int polled = poll(&ready, 1, 60000);
        std::string received(1 << 16, '\0');
        const ssize_t count = polled == 1 ? read(reader, received.data(), received.size()) : -1;
        close(reader);
        if (count <= 0) kill(child, SIGKILL);
        const int status = wait_for(child);
        ASSERT_GT(count, 0) << "nothing came through the FIFO";
        received.resize(static_cast<std::size_t>(count));

        EXPECT_EQ(status, 3);
        EXPECT_EQ(file_text(io.path() / "err"),
                  std::string(program) + ": cannot write to 'test log.txt': Broken pipe\n");
        EXPECT_GE(logged_series_start(received).size(), 1U);
    }
}

// sortlog is a filter: output that cannot be written is an error, but a
// reader that has gone, as `sortlog | head` leaves it, ends it quietly.
TEST(sortlog_output, unwritable_output_fails_and_a_gone_reader_ends_it_quietly) {
    scratch_dir dir;
    const std::string log =
        passing_record(10000, 0.5, 0.25, 2.0) + passing_record(15000, 0.5, 0.25, 2.0);
    std::ofstream(dir.log(), std::ios::binary) << log;

    const outcome full = run(binary("sortlog"), dir.path(), [] { output_to("/dev/full"); });
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "sortlog: cannot write to standard output: No space left on device\n");

    const outcome gone = run(binary("sortlog"), dir.path(), [] {
        default_sigpipe();
        output_to_a_pipe_without_reader();
    });
    EXPECT_EQ(gone.status, 128 + SIGPIPE);
    EXPECT_EQ(gone.err, "");
    EXPECT_EQ(file_text(dir.log()), log);
}

// Ten runs of the whole series: every output is larger than the limits below.
std::string ten_runs() {
    std::string log;
    for (int run_index = 0; run_index < 10; ++run_index) {
        for (const int n : sizes) log += passing_record(n, 0.5, 0.25, 2.0);
    }
    return log;
}

// The names in dir, sorted.
std::vector<std::string> names_in(const fs::path& dir) {
    std::vector<std::string> names;
    for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

const std::string earlier_chart = "<svg>an earlier chart</svg>\n";

// A whole chart, as sortlog writes it: one document, to its end.
bool whole_svg(const std::string& text) {
    const std::string end = "</svg>\n";
    return text.rfind("<svg", 0) == 0 && text.size() > end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0 &&
           text.find(end) == text.size() - end.size();
}

// A write beyond a file-size limit fails with status 1 and says why; the
// earlier chart stays as it was, and no file is made or left behind.
TEST(sortlog_output, a_file_size_limit_fails_with_status_1_and_leaves_the_earlier_chart) {
    constexpr rlim_t limit = 2048;
    scratch_dir dir;
    std::ofstream(dir.log(), std::ios::binary) << ten_runs();
    std::ofstream(dir.path() / "old.svg", std::ios::binary) << earlier_chart;
    fs::create_symlink("missing.svg", dir.path() / "dangling.svg");
    const std::vector<std::string> before = names_in(dir.path());
    struct case_ {
        std::vector<std::string> arguments;
        std::string err;
    };
    const case_ cases[] = {
        {{"--svg", "old.svg"}, "sortlog: cannot write the chart 'old.svg': File too large\n"},
        {{"--svg", "dangling.svg"},
         "sortlog: cannot write the chart 'dangling.svg': File too large\n"},
        {{"--csv"}, "sortlog: cannot write to standard output: File too large\n"},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        const outcome result =
            run(binary("sortlog"), dir.path(), [] { limit_file_size(limit); }, c.arguments);
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(file_text(dir.path() / "old.svg"), earlier_chart);
        EXPECT_EQ(names_in(dir.path()), before);
    }
}

// Standard output appended to, as a shell's >> opens it.
void append_output_to(const char* path) {
    const int descriptor = open(path, O_WRONLY | O_APPEND);
    if (descriptor < 0 || dup2(descriptor, 1) != 1) _exit(123);
    close(descriptor);
}

// Output cut off by a file-size limit is taken back, in every form: the file
// holds what it held before sortlog wrote, never a cut-off row a script could
// read as data.
TEST(sortlog_output, output_cut_off_by_a_file_size_limit_is_taken_back) {
    constexpr rlim_t limit = 2048;
    scratch_dir dir;
    std::ofstream(dir.log(), std::ios::binary) << ten_runs();
    const std::string earlier = "earlier output\n";
    const std::vector<std::vector<std::string>> forms = {
        {}, {"--runs"}, {"--csv"}, {"--json"}, {"--markdown"}};
    for (const std::vector<std::string>& arguments : forms) {
        SCOPED_TRACE(arguments.empty() ? "the table" : arguments.front());
        const outcome whole = run(binary("sortlog"), dir.path(), [] {}, arguments);
        ASSERT_EQ(whole.status, 0) << whole.err;
        ASSERT_GT(whole.out.size(), limit) << "the limit falls inside the output";

        // sortlog > out
        const outcome truncated =
            run(binary("sortlog"), dir.path(), [] { limit_file_size(limit); }, arguments);
        EXPECT_EQ(truncated.status, 1);
        EXPECT_EQ(truncated.err, "sortlog: cannot write to standard output: File too large\n");
        EXPECT_EQ(truncated.out, "");

        // sortlog >> out, onto earlier content
        const std::string out = (dir.path() / "out").string();
        std::ofstream(out, std::ios::binary) << earlier;
        const outcome appended = run(
            binary("sortlog"), dir.path(),
            [&out] {
                append_output_to(out.c_str());
                limit_file_size(limit);
            },
            arguments);
        EXPECT_EQ(appended.status, 1);
        EXPECT_EQ(appended.err, "sortlog: cannot write to standard output: File too large\n");
        EXPECT_EQ(file_text(out), earlier);
    }
}

// Where no new file can be made beside the chart, it cannot be replaced
// whole, and it is not written over in place: the earlier chart stays.
TEST(sortlog_output, a_read_only_directory_leaves_the_earlier_chart) {
    scratch_dir dir;
    scratch_dir programs;
    std::ofstream(dir.log(), std::ios::binary) << ten_runs();
    std::ofstream(dir.path() / "chart.svg", std::ios::binary) << earlier_chart;
    // The user, and the program, the directory is read-only for; root may
    // write any directory, so root runs it as a user of its own.
    const std::string sortlog = (programs.path() / "sortlog").string();
    fs::copy_file(binary("sortlog"), sortlog);
    for (const fs::path& p : {programs.path(), dir.path()}) {
        fs::permissions(p, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                               fs::perms::group_exec | fs::perms::others_read |
                               fs::perms::others_exec);
    }
    fs::permissions(dir.path() / "chart.svg", fs::perms::all & ~fs::perms::owner_exec &
                                                 ~fs::perms::group_exec & ~fs::perms::others_exec);
    const outcome result = run(
        sortlog, dir.path(),
        [] {
            if (built_with_address_sanitizer) setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            if (geteuid() == 0 && (setgid(64999) != 0 || setuid(64999) != 0)) _exit(122);
        },
        {"--svg", "chart.svg"});
    fs::permissions(dir.path(), fs::perms::owner_all);
    fs::permissions(programs.path(), fs::perms::owner_all);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "sortlog: cannot write the chart 'chart.svg': Permission denied\n");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(file_text(dir.path() / "chart.svg"), earlier_chart);
}

// Three runs writing one chart at once, again and again, while it is read:
// every read finds a whole chart, and none of the runs' new files is left.
TEST(sortlog_output, charts_written_at_once_are_each_read_whole) {
    scratch_dir dir;
    scratch_dir io;
    std::ofstream(dir.log(), std::ios::binary) << ten_runs();
    std::ofstream(io.path() / "in") << "";
    const fs::path chart = dir.path() / "chart.svg";
    std::ofstream(chart, std::ios::binary) << "<svg>an earlier chart</svg>\n";
    long reads = 0;
    for (int round = 0; round < 5; ++round) {
        std::vector<pid_t> running;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            running.push_back(start(binary("sortlog"), dir.path(), io.path() / "in",
                                    io.path() / ("out" + n), io.path() / ("err" + n), [] {},
                                    {"--svg", "chart.svg"}));
        }
        while (!running.empty()) {
            const std::string text = file_text(chart);
            ++reads;
            ASSERT_TRUE(whole_svg(text)) << "read " << reads << ": " << text.size() << " bytes";
            for (auto it = running.begin(); it != running.end();) {
                int raw = 0;
                if (waitpid(*it, &raw, WNOHANG) == *it) {
                    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
                    it = running.erase(it);
                } else {
                    ++it;
                }
            }
        }
    }
    EXPECT_TRUE(whole_svg(file_text(chart)));
    EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"chart.svg", "test log.txt"}));
}

// A FIFO as the chart is written as a pipe is; with no reader yet, sortlog
// says that it waits for one, and goes on when one comes.
TEST(sortlog_output, a_fifo_chart_without_reader_is_waited_for_aloud) {
    scratch_dir dir;
    scratch_dir io;
    std::ofstream(dir.log(), std::ios::binary) << passing_record(10000);
    std::ofstream(io.path() / "in") << "";
    const fs::path fifo = dir.path() / "chart fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const pid_t child = start(binary("sortlog"), dir.path(), io.path() / "in", io.path() / "out",
                              io.path() / "err", [] {}, {"--svg", "chart fifo"});
    const std::string waiting = "sortlog: waiting for a reader of the chart 'chart fifo'\n";
    const bool said = wait_until([&] { return file_text(io.path() / "err") == waiting; },
                                 std::chrono::seconds(60));
    // Read whatever comes, so that the program cannot be left waiting.
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    std::string chart;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        pollfd ready{reader, POLLIN, 0};
        if (poll(&ready, 1, 1000) < 0) break;
        char buffer[4096];
        const ssize_t count = read(reader, buffer, sizeof buffer);
        if (count > 0) chart.append(buffer, static_cast<std::size_t>(count));
        if (count == 0 && !chart.empty()) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            break;
        }
    }
    close(reader);
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_TRUE(said) << file_text(io.path() / "err");
    EXPECT_TRUE(whole_svg(chart)) << chart.size() << " bytes";
}

// A FIFO is a log like a pipe; with no writer yet, sortlog says that it
// waits for one, and reads the log once one comes.
TEST(sortlog_output, a_fifo_log_without_writer_is_waited_for_aloud) {
    scratch_dir dir;
    scratch_dir io;
    std::ofstream(io.path() / "in") << "";
    ASSERT_EQ(mkfifo(dir.log().c_str(), 0600), 0);
    const pid_t child = start(binary("sortlog"), dir.path(), io.path() / "in", io.path() / "out",
                              io.path() / "err");
    const std::string waiting = "sortlog: waiting for a writer to the log 'test log.txt'\n";
    const bool said = wait_until([&] { return file_text(io.path() / "err") == waiting; },
                                 std::chrono::seconds(60));
    // Opening to write waits for sortlog's reader, which is there by now or
    // comes: the test cannot be left waiting by a sortlog that has ended.
    const int writer = open(dir.log().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (writer < 0) kill(child, SIGKILL);
    ASSERT_GE(writer, 0);
    const std::string log = passing_record(10000);
    EXPECT_EQ(write(writer, log.data(), log.size()), static_cast<ssize_t>(log.size()));
    close(writer);
    EXPECT_EQ(wait_for(child), 0);
    EXPECT_TRUE(said) << file_text(io.path() / "err");
    EXPECT_EQ(file_text(io.path() / "out").rfind("ideal ", 0), 0U) << file_text(io.path() / "out");
}

// The chart's new file is made before any log is read, so a sortlog ended
// while it waits for its log has one: it leaves none behind, whatever ends
// it, and the earlier chart as it was. SIGKILL too where the directory can
// hold a nameless file, as Linux's usual file systems can.
TEST(sortlog_output, a_sortlog_ended_while_it_waits_leaves_no_new_file) {
    std::vector<int> signals{SIGTERM, SIGINT, SIGHUP};
    {
        scratch_dir probe;
        const int nameless = open(probe.path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (nameless >= 0) {
            signals.push_back(SIGKILL);
            close(nameless);
        }
    }
    for (const int signal_number : signals) {
        SCOPED_TRACE(strsignal(signal_number));
        scratch_dir dir;
        scratch_dir io;
        std::ofstream(io.path() / "in") << "";
        std::ofstream(dir.path() / "chart.svg") << "an earlier chart";
        ASSERT_EQ(mkfifo(dir.log().c_str(), 0600), 0);
        const auto as_from_a_terminal = [] {
            // Whatever this test inherited.
            for (const int s : {SIGTERM, SIGINT, SIGHUP}) signal(s, SIG_DFL);
        };
        const pid_t child = start(binary("sortlog"), dir.path(), io.path() / "in",
                                  io.path() / "out", io.path() / "err", as_from_a_terminal,
                                  {"--svg", "chart.svg"});
        const bool waiting = wait_until(
            [&] { return file_text(io.path() / "err").find("waiting") != std::string::npos; },
            std::chrono::seconds(60));
        kill(child, signal_number);
        EXPECT_EQ(wait_for(child), 128 + signal_number);
        EXPECT_TRUE(waiting);
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir.path())) {
            names.push_back(e.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"chart.svg", "test log.txt"}));
        EXPECT_EQ(file_text(dir.path() / "chart.svg"), "an earlier chart");
    }
}

// As cat refuses to read the file it writes: the table appended to the log
// it reads, or the chart written where the table goes.
TEST(sortlog_output, output_that_is_a_log_or_the_chart_is_refused) {
    scratch_dir dir;
    const std::string log = ten_runs();
    std::ofstream(dir.log(), std::ios::binary) << log;
    struct case_ {
        const char* name;
        std::function<void()> in_child;
        std::vector<std::string> arguments;
        int status;
        std::string err;
    };
    const auto output_appended_to_the_log = [] {
        const int descriptor = open("test log.txt", O_WRONLY | O_APPEND);
        if (descriptor < 0 || dup2(descriptor, 1) != 1) _exit(123);
        close(descriptor);
    };
    const auto log_on_input = [] {
        const int descriptor = open("test log.txt", O_RDONLY);
        if (descriptor < 0 || dup2(descriptor, 0) != 0) _exit(123);
        close(descriptor);
    };
    const case_ cases[] = {
        {"sortlog log >> log", output_appended_to_the_log, {"test log.txt"}, 2,
         "sortlog: standard output is the log 'test log.txt': input file is output file\n"},
        {"sortlog - < log >> log",
         [=] {
             log_on_input();
             output_appended_to_the_log();
         },
         {"-"}, 2,
         "sortlog: standard output is the log '(standard input)': input file is output file\n"},
        {"--svg /dev/stdout > file", [] {}, {"--svg", "/dev/stdout"}, 2,
         "sortlog: the chart '/dev/stdout' and standard output are the same file\n"},
        {"--svg /dev/null > /dev/null", [] { output_to("/dev/null"); }, {"--svg", "/dev/null"}, 0,
         ""},
        // A pipe by a name of the system's own, as bash's >(...) gives it:
        // the chart goes into the pipe, which holds it all.
        {"--svg /dev/fd/5, a pipe", [] {
             int ends[2];
             if (pipe(ends) != 0 || fcntl(ends[1], F_SETPIPE_SZ, 1 << 20) < 0 ||
                 dup2(ends[1], 5) != 5) {
                 _exit(123);
             }
         },
         {"--svg", "/dev/fd/5"}, 0, ""},
    };
    for (const case_& c : cases) {
        SCOPED_TRACE(c.name);
        const outcome result = run(binary("sortlog"), dir.path(), c.in_child, c.arguments);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.err, c.err);
        if (c.status != 0) {
            EXPECT_EQ(result.out, "");
        }
        EXPECT_EQ(file_text(dir.log()), log);
    }
}

// Standard input is a pipe that never delivers Enter, so the program waits.
TEST(interrupts, lose_no_finished_trial) {
    for (const bool at_prompt : {true, false}) {
        SCOPED_TRACE(at_prompt ? "Ctrl-C at the prompt" : "killed mid-series");
        scratch_dir dir;
        scratch_dir io;
        const fs::path input = io.path() / "input";
        ASSERT_EQ(mkfifo(input.c_str(), 0600), 0);
        const pid_t child =
            start(binary("velmora"), dir.path(), input, io.path() / "out", io.path() / "err");
        const int keep_open = open(input.c_str(), O_WRONLY);

        if (at_prompt) {
            ASSERT_TRUE(wait_until([&] { return file_text(io.path() / "out") == velmora_closing; },
                                   std::chrono::seconds(120)));
            kill(child, SIGINT);
        } else {
            ASSERT_TRUE(wait_until(
                [&] { return file_text(dir.log()).find("Size = 50625 ") != std::string::npos; },
                std::chrono::seconds(60)));
            kill(child, SIGKILL);
        }
        const int status = wait_for(child);
        close(keep_open);

        EXPECT_EQ(status, 128 + (at_prompt ? SIGINT : SIGKILL));
        const std::vector<int> logged = sizes_of(passing_records(file_text(dir.log())));
        if (at_prompt) {
            EXPECT_EQ(logged, sizes);
        } else {
            ASSERT_GE(logged.size(), 5U);
            EXPECT_EQ(logged, std::vector<int>(sizes.begin(),
                                               sizes.begin() + static_cast<long>(logged.size())));
        }
    }
}

}  // namespace
