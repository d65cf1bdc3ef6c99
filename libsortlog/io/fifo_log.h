#pragma once

#include <cstdio>
#include <functional>
#include <string>

// A log that is a FIFO: reading waits for a writer to come, as for any pipe,
// but not without a word.

// Opens the FIFO at path for reading, as fopen(path, "rb") does, and calls
// waiting once when no writer has come within patience_ms; nullptr with
// errno set when it cannot be opened. Where FIFOs cannot be asked (Windows
// has none), just fopen.
std::FILE* open_fifo_log(const std::string& path, int patience_ms,
                         const std::function<void()>& waiting);
