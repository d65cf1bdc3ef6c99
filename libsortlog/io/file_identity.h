#pragma once

#include <string>

// Which files are the same file: what keeps sortlog from writing over what it
// reads.

// The log's name that stands for standard input, as filters take it: a file
// called "-" is still reached as "./-".
constexpr const char* standard_input_name = "-";

// Linux names the file behind standard output under /dev; elsewhere the
// name is no file, and nothing is found to be it.
constexpr const char* standard_output_file = "/dev/stdout";

// Whether standard output is the regular file path names ("-": the file
// behind standard input): the output would be written over it.
bool is_standard_output(const std::string& path);

// Whether path is the very file the log log_path is ("-": the file behind
// standard input), by any name: a link, another spelling of the path.
bool same_file_as_log(const std::string& path, const std::string& log_path);
