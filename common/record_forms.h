#pragma once

// Everything the log's text is made of. The log report writes with these
// fprintf forms and sortlog's reader matches against the very same ones, so
// the two cannot drift apart.

// The log that successive runs append to, in the working directory.
constexpr const char* log_file_name = "test log.txt";

// The record of a passing trial, the same in both programs: the size, the two
// times in seconds and their quotient.
constexpr const char* result_form =
    "\nSize = %d \nSequential time = %f \nParallel time = %f \nSpeedup of parallelism is %f";

// The records of an out-of-order result; %d is the index of the first element
// smaller than its predecessor. Each program has its own pair.
struct failure_forms {
    const char* serial;
    const char* parallel;
};

constexpr failure_forms velmora_failure_forms{
    "\n \n \n \n Error: Serial sort is not correct starting at location %d \n \n \n \n",
    "\n \n \n \n Error: Parallel sort is not correct starting at location %d \n \n \n \n"};

constexpr failure_forms tessik_failure_forms{
    "\n\nError: Serial sort is not correct starting at location %d \n",
    "\n\nError: Parallel sort is not correct starting at location %d \n"};
