#pragma once

#include <optional>
#include <string>
#include <vector>

// What sortrun needs of the operating system to start and watch a benchmark
// run: the platform calls live here (process_posix.cpp, process_windows.cpp)
// and nowhere else in runner/, but for the logs' lock (run_lock.*).

// The suffix of an executable's file name: ".exe" on Windows, "" elsewhere.
extern const char* const executable_suffix;

// How a started program ended.
struct process_outcome {
    enum class ending { exited, signalled, not_started };
    ending how = ending::not_started;
    int code = 0;       // the exit status, or the signal that ended it
    std::string error;  // why it could not be started
    // The user and system time it and the children it waited for used, in
    // seconds; on Windows its own alone. Nothing when it did not start.
    std::optional<double> cpu_seconds;
};

// Whether the program passed: it exited with status 0.
inline bool succeeded(const process_outcome& outcome) {
    return outcome.how == process_outcome::ending::exited && outcome.code == 0;
}

// The outcome in words: "exit status 3", "ended by signal 9 (Killed)",
// "could not be started: No such file or directory". On Windows an exit
// status that is an exception code (0xC0000005) is shown in hexadecimal.
std::string describe(const process_outcome& outcome);

// Opens the null device on each of standard input, output and error that
// sortrun was started without, so that no pipe or file of its own takes
// their place (a program's Enter would then go where its standard input is
// closed on exec). Nothing on Windows, whose handles are not numbered so.
void open_standard_descriptors();

// Runs command (a program's path, or a name looked up on the search path,
// then its arguments) in directory ("": sortrun's own), with one Enter ("\n")
// on its standard input, a pipe of sortrun's own, and its standard output and
// error appended to output_path ("": sortrun's own); waits for it to end.
//
// On POSIX the program runs in a process group of its own, and an interrupt
// of sortrun (see watch_interrupts) is passed on to the whole group, so that
// a program behind a wrapper script gets it too. Once interrupted, the group
// has interrupt_grace_seconds to end before it is killed; and whatever of
// the group outlives the program is ended too, so that no process of a run
// outlives it.
//
// cpus, when not empty, is the affinity mask the program runs under from its
// first instruction (TBB sizes its pool by it as it starts): set in the child
// before exec on Linux, on the suspended process before it runs on Windows.
// A platform that cannot set one does not start the program.
process_outcome run_program(const std::vector<std::string>& command, const std::string& directory,
                            const std::string& output_path,
                            const std::vector<unsigned>& cpus = {});

// How long an interrupted program has to end by its own handling.
constexpr double interrupt_grace_seconds = 10.0;

// From now on SIGINT, SIGTERM and SIGHUP (the console's Ctrl-C on Windows)
// do not end sortrun: the first is noted, and passed on to the running
// program, which ends the way its own handling has it (velmora's and
// tessik's records are whole at every moment).
void watch_interrupts();

// The signal that interrupted sortrun since watch_interrupts (SIGINT for the
// console's Ctrl-C on Windows), or 0.
int interrupting_signal();
inline bool interrupted() { return interrupting_signal() != 0; }

// The signal's name as a user knows it: "Ctrl-C" for SIGINT, "SIGTERM",
// "SIGHUP".
std::string interrupt_name(int signal);

// Whether standard error is a terminal (a console on Windows).
bool standard_error_is_terminal();

// The width of the terminal on standard error in columns: COLUMNS when it
// holds a width, else the terminal's own, else 80.
int terminal_width();

// The program a bare name (no directory in it) starts, as the search path
// finds it, or "" when it finds none.
std::string find_on_search_path(const std::string& name);

// The directory of the running executable, or "" where it cannot be found.
std::string own_directory();

// This process's id, which names one sortrun invocation among others that
// started in the same millisecond.
long long own_process_id();
