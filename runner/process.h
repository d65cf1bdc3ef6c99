#pragma once

#include <string>
#include <vector>

// What sortrun needs of the operating system to start and watch a benchmark
// run: the platform calls live here and nowhere else in runner/.

// The suffix of an executable's file name: ".exe" on Windows, "" elsewhere.
extern const char* const executable_suffix;

// How a started program ended.
struct process_outcome {
    enum class ending { exited, signalled, not_started };
    ending how = ending::not_started;
    int code = 0;       // the exit status, or the signal that ended it
    std::string error;  // why it could not be started
};

// Whether the program passed: it exited with status 0.
bool succeeded(const process_outcome& outcome);

// The outcome in words: "exit status 3", "ended by signal 9 (Killed)",
// "could not be started: No such file or directory". On Windows an exit
// status that is an exception code (0xC0000005) is shown in hexadecimal.
std::string describe(const process_outcome& outcome);

// Runs command (a program's path, or a name looked up on the search path,
// then its arguments) in directory ("": sortrun's own), with one Enter ("\n")
// on its standard input and its standard output and error appended to
// output_path ("": sortrun's own); waits for it to end. While it runs, an
// interrupt of sortrun (see watch_interrupts) is passed on to it.
process_outcome run_program(const std::vector<std::string>& command, const std::string& directory,
                            const std::string& output_path);

// From now on Ctrl-C (SIGINT; the console's Ctrl-C on Windows) does not end
// sortrun: it is noted, and passed on to the running program, which ends
// the way its own handling has it (velmora's and tessik's records are whole
// at every moment).
void watch_interrupts();

// Whether an interrupt came since watch_interrupts.
bool interrupted();

// Whether standard error is a terminal (a console on Windows).
bool standard_error_is_terminal();

// The directory of the running executable, or "" where it cannot be found.
std::string own_directory();
