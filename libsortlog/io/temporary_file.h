#pragma once

#include <cstdio>
#include <string>

// The new file a chart or a page is written into beside the file it will
// replace, out of sight until it is complete.
//
// On Linux it has no name at all until then (O_TMPFILE): a sortlog that
// dies in any way, by SIGKILL too, leaves nothing of it. Where the file
// system cannot make such a file, and on other systems, it has a hidden name
// beside its target from the start; on POSIX systems a signal that ends
// sortlog (SIGINT, SIGTERM, SIGHUP and the like) removes it before sortlog
// ends, as sortlog would have, and only a SIGKILL or a crash can leave it.

// Makes a temporary file in the directory of target (which need not exist)
// and opens it for writing in binary; nullptr with errno set when it cannot.
// name is its name, empty while it has none. nameless false asks for the
// named form even where a nameless one can be made.
std::FILE* create_temporary_file(const std::string& target, std::string& name,
                                 bool nameless = true);

// Gives the temporary file, written, flushed and still open, a hidden name
// beside target if name is empty, so that it can take target's place by a
// rename; 0, or the errno value of why it cannot.
int name_temporary_file(std::FILE* file, const std::string& target, std::string& name);

// The temporary file of that name took its target's place: no signal
// removes it now.
void keep_temporary_file(const std::string& name);

// Removes the temporary file of that name, closed; nothing for none.
void remove_temporary_file(const std::string& name);

// A hidden name beside target that no other file has yet, most likely:
// sortlog's runs at once, each writing the same chart, each write their own.
std::string hidden_name_beside(const std::string& target);

// Makes a new file of a hidden name beside target, trying other names while
// one is taken, and opens it for writing in binary; nullptr with errno set
// when it cannot. name is the one it has.
std::FILE* create_named_beside(const std::string& target, std::string& name);
