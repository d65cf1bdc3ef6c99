#pragma once

#include "common/program.h"

// The device that takes every write and gives end of input: /dev/null, NUL on
// Windows.
extern const char* const null_device;

// A supervisor or a shell (`velmora >&-`) may start the program with standard
// input, output or error closed; the log would then be opened on that
// descriptor and the console text or an error message written into it. Opens
// `filler` (read and write) on every closed one of the three. When that
// fails, says so on standard error and returns false: the log must not be
// opened then.
//
// On Windows a process may start without standard handles; the run-time
// library then keeps descriptors 0 to 2 reserved but writes through them fail.
// They count as closed here, and get `filler` in the same way.
bool open_standard_descriptors(program p, const char* filler = null_device);
