#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// A file sortlog writes whole, the chart (--svg) or the page (--html). It is
// opened before any log is read, so that one that cannot be written stops
// sortlog before anything is printed, and written only once everything else
// has been worked out.
//
// A file that is a regular file, or none yet, is written whole into a new
// file beside it, which then takes its name in one step: a run that fails on
// the way (a full disk, a file-size limit, a kill) leaves the earlier file as
// it was and no file where there was none, and a reader, or another sortlog
// writing the same file, never sees half of one. The new file is out of
// sight until then, and a sortlog killed meanwhile leaves none
// (temporary_file.h). A symbolic link is
// followed, as the shell's > follows it: its target is replaced (made, when
// the link dangles) and the link stays. A FIFO or a device (/dev/null) is
// written as any other writer writes it.
class output_file {
public:
    output_file() = default;
    // Removes the new file if it never took the file's place.
    ~output_file();
    output_file(const output_file&) = delete;
    output_file& operator=(const output_file&) = delete;

    // Opens the file at path for writing, leaving an existing one alone;
    // 0, or the errno value of why not. waiting is called before waiting for
    // a reader of a FIFO that has none yet.
    int open(const std::string& path, const std::function<void()>& waiting = {});

    // Writes text whole and puts it in the file's place; 0, or the errno
    // value of why it cannot, and the earlier file is left as it was.
    int write(const std::string& text);

private:
    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, closer> file_;
    std::string target_;
    // The new file beside target_ (temporary_file.h), empty while it has no
    // name.
    std::string new_path_;
    bool in_place_ = false;  // target_ is written itself: a FIFO, a device
    bool placed_ = false;
};
