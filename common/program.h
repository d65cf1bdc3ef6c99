#pragma once

#include "common/record_forms.h"

// The two benchmark programs share every step of the run; the table in
// program.cpp is all that tells them apart. Each entry point passes its own
// constant, so the choice is fixed when the program is built.
enum class program { velmora, tessik };

const char* program_name(program p);

// Written after the series, with no newline: the cursor waits at its end.
const char* closing_line(program p);

// The program's forms of the log records for an out-of-order result.
const failure_forms& failure_record_forms(program p);

// Whether every trial is also shown on the console.
bool echoes_to_console(program p);
