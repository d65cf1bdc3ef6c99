#pragma once

#include <cstddef>
#include <cstdio>

// What writing to a file, and taking back what a failed write left of it,
// needs of the file behind a stream: velmora's and tessik's records, and
// sortlog's output on standard output.

// The size of the regular file behind stream, or -1 when it is none (a FIFO, a
// device), which nothing can be taken back from.
long long regular_file_size(std::FILE* stream);

// Cuts the regular file behind stream back to size bytes; false when it cannot.
bool cut_file_to(std::FILE* stream, long long size);

// The bytes that `characters` characters written in text mode take in the
// file when `newlines` of them are newlines: each newline is LF, and CR LF on
// Windows.
long long text_mode_bytes(long long characters, long long newlines);

// Waits for the advisory lock that every velmora and tessik takes on the log
// around an append and its cut-back, and takes it; false when the file
// cannot be locked (a file system without locks), which the caller goes on
// without. Released by unlock_file, or when the stream is closed.
bool lock_file(std::FILE* stream);
void unlock_file(std::FILE* stream);

// One write of up to size characters to the file behind stream (its buffer
// empty), past the stream's buffer: at the end of the file in append mode, at
// the stream's position otherwise. What it wrote, and where in the file the
// last of it ended (-1 where the file has no position: a FIFO). characters is
// -1 on failure, with errno set.
struct appended {
    long long characters = -1;
    long long end = -1;
};
appended write_once(std::FILE* stream, const char* text, std::size_t size);

// Where one writer's bytes lie in a file, as far as they were written.
struct written_part {
    long long start = -1;  // -1: none of them reached the file
    long long end = -1;
    bool contiguous = true;  // false: another writer's bytes fell between its parts
};

// Adds to part what one write_once of text wrote.
void add_written(written_part& part, const char* text, const appended& written);

// A write that fails part-way (a file-size limit, a full disk) leaves the
// start of what was being written in the file, which no reader could tell
// from whole text. Cuts the regular file behind stream back to where part
// began, but only while it still ends where part's last write ended: whatever
// came after it is another writer's, and stays, with the cut-off text before
// it. True when it cut.
//
// A writer that appends in the instant between the check and the cut loses
// its bytes with ours; writers that share a lock (lock_file) cannot.
bool take_back(std::FILE* stream, const written_part& part);
