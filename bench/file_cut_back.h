#pragma once

#include <cstdio>

// What taking back a cut-off record needs of the file behind a stream.

// The size of the regular file behind stream, or -1 when it is none (a FIFO, a
// device), which nothing can be taken back from.
long long regular_file_size(std::FILE* stream);

// Cuts the regular file behind stream back to size bytes; false when it cannot.
bool cut_file_to(std::FILE* stream, long long size);

// The bytes that `characters` characters written in text mode take in the
// file when `newlines` of them are newlines: each newline is LF, and CR LF on
// Windows.
long long text_mode_bytes(long long characters, long long newlines);
