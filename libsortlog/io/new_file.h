#pragma once

#include <cstdio>
#include <string>

// What writing the chart needs of the platform: a file made by sortlog alone,
// and a FIFO opened without waiting for its reader.

// Makes the file path, failing when anything is there already (a file, a
// link), and opens it for writing in binary; nullptr with errno set when it
// cannot. Readable and writable as the user's file-creation mask allows.
std::FILE* create_new_file(const std::string& path);

// Opens path, a file that is there, for writing at its end without waiting
// for a reader of a FIFO; nullptr with errno set when it cannot, ENXIO for a
// FIFO that no process reads.
std::FILE* open_without_waiting(const std::string& path);
