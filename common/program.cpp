/*
 * Looks up each program's name, closing line, failure forms and console echo in one table indexed
 * by the enum's value.
 */
#include "common/program.h"

namespace {

struct program_traits {
    const char* name;
    const char* closing_line;
    failure_forms failures;
    bool echoes_to_console;
};

// The whole difference between velmora and tessik, in enum order.
constexpr program_traits traits[] = {
    {"velmora", "Tests finished, see 'test log.txt' for details ", velmora_failure_forms, false},
    {"tessik", "Tests finished, you can also see information above in 'test log.txt'",
     tessik_failure_forms, true},
};

// The cast relies on the enumerators' values, 0 and 1, matching the rows' order; a new enumerator
// needs a row here.
const program_traits& traits_of(program p) { return traits[static_cast<int>(p)]; }

}  // namespace

const char* program_name(program p) { return traits_of(p).name; }

const char* closing_line(program p) { return traits_of(p).closing_line; }

const failure_forms& failure_record_forms(program p) { return traits_of(p).failures; }

bool echoes_to_console(program p) { return traits_of(p).echoes_to_console; }
