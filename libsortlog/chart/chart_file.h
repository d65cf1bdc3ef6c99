#pragma once

#include <cstdio>
#include <memory>
#include <string>

// The chart's file. It is opened before any log is read, so that a chart
// that cannot be written stops sortlog before anything is printed, and
// written only once everything else has been worked out, so that a run that
// fails on the way leaves an earlier chart of that name as it was, and no
// empty file where there was none.
class chart_file {
public:
    chart_file() = default;
    // Removes the file if open() made it and it was never written.
    ~chart_file();
    chart_file(const chart_file&) = delete;
    chart_file& operator=(const chart_file&) = delete;

    // Opens path for writing, making the file when there is none, and leaves
    // an existing file's contents alone; 0, or the errno value of why not.
    int open(const std::string& path);

    // Replaces the file's contents with svg and closes it; 0, or the errno
    // value of why it cannot. A file that open() made is removed when the
    // write fails: a cut-off chart is no chart.
    int write(const std::string& svg);

private:
    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, closer> file_;
    std::string path_;
    bool made_ = false;     // open() made the file
    bool regular_ = false;  // a regular file, to be emptied before it is written
    bool written_ = false;
};
