#pragma once

#include <cstddef>
#include <cstdio>

// What appending a record, and taking back a cut-off one, needs of the file
// behind a stream.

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

// One write of up to size characters at the end of the file behind stream (an
// append-mode stream, its buffer empty), past the stream's buffer. What it
// wrote, and where in the file the last of it ended: the end of the file just
// after it, whoever else appends (-1 where the file has no position: a FIFO).
// characters is -1 on failure, with errno set.
struct appended {
    long long characters = -1;
    long long end = -1;
};
appended append_once(std::FILE* stream, const char* text, std::size_t size);
