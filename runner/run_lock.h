#pragma once

#include <string>

// One sortrun at a time appends to a log: two would interleave their runs'
// records and judge each other's as their own. The lock is not velmora's
// own on the log (common/file_cut_back.h), which the program run must still
// be able to take around each record, but one on a file beside the log,
// which names the holder's process id.

// The lock file of the log at log_path: "test log.txt.lock" beside it.
std::string lock_path_of(const std::string& log_path);

struct lock_attempt {
    bool taken = false;
    long long holder = 0;  // when not taken: the holder's process id, 0 when it is not known
    std::string error;     // when not taken and no one holds it: why the lock file failed
};

// Takes the lock of the log at log_path without waiting, and writes this
// process's id into the lock file. It is held until sortrun ends; the
// programs it runs do not inherit it. Where the file system has no locks,
// it is taken without one, as velmora goes on without its own.
lock_attempt lock_log(const std::string& log_path);
