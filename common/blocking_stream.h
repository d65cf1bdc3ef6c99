#pragma once

#include <cstdio>

// A stream on a descriptor opened with O_NONBLOCK (so that opening a FIFO
// did not wait for its other end), put back into blocking mode: from then on
// reads and writes wait like any other. On failure the descriptor is closed,
// errno says why, and the result is null. POSIX only: Windows has no FIFOs to
// open this way.
std::FILE* blocking_stream(int descriptor, const char* mode);

// Closes the descriptor, keeping errno as it was: for the failure path of an
// open that got as far as a descriptor.
void close_keeping_errno(int descriptor);
