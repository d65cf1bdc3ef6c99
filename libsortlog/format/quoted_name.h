#pragma once

#include <string>
#include <string_view>

// File names as messages and headers show them on a terminal, quoted the way
// coreutils quotes them, so that a name cannot move the cursor, retitle or
// recolour the terminal, or forge a line of its own: a control character, or
// a byte that starts no valid UTF-8 sequence, is shown as $'\n' or $'\033',
// and the result can be pasted into a shell to name the same file.

// The name in quotes: 'name' ("name" when it holds a single quote and
// nothing a shell's double quotes would change), as in "cannot read 'name'".
std::string quoted_name(std::string_view name);

// The name as it is when a shell would take it as it is (no blank, no
// character of the shell's own), else as quoted_name quotes it; as in
// "name:12: ...".
std::string name_as_needed(std::string_view name);
