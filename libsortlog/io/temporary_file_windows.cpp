#include "libsortlog/io/temporary_file.h"

// Windows has no nameless files, nor signals that end a process with a
// handler run first (a console's Ctrl-C ends it from another thread): the
// temporary file has its name from the start, and sortlog removes it on any
// failure it sees.

std::FILE* create_temporary_file(const std::string& target, std::string& name, bool) {
    return create_named_beside(target, name);
}

int name_temporary_file(std::FILE*, const std::string&, std::string&) { return 0; }

void keep_temporary_file(const std::string&) {}

void remove_temporary_file(const std::string& name) {
    if (!name.empty()) std::remove(name.c_str());
}
