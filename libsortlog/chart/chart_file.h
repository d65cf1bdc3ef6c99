#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

// The chart's file. It is opened before any log is read, so that a chart
// that cannot be written stops sortlog before anything is printed, and
// written only once everything else has been worked out.
//
// A chart that is a regular file, or none yet, is written whole into a new
// file beside it, which then takes its name in one step: a run that fails on
// the way (a full disk, a file-size limit, a kill) leaves an earlier chart as
// it was and no file where there was none, and a reader, or another sortlog
// writing the same chart, never sees half a chart. A symbolic link is
// followed, as the shell's > follows it: its target is replaced (made, when
// the link dangles) and the link stays. A FIFO or a device (/dev/null) is
// written as any other writer writes it.
class chart_file {
public:
    chart_file() = default;
    // Removes the new file if the chart was never written.
    ~chart_file();
    chart_file(const chart_file&) = delete;
    chart_file& operator=(const chart_file&) = delete;

    // Opens the chart at path for writing, leaving an existing chart alone;
    // 0, or the errno value of why not. waiting is called before waiting for
    // a reader of a FIFO that has none yet.
    int open(const std::string& path, const std::function<void()>& waiting = {});

    // Writes svg whole and puts it in the chart's place; 0, or the errno
    // value of why it cannot, and the earlier chart is left as it was.
    int write(const std::string& svg);

private:
    struct closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, closer> file_;
    std::string target_;
    std::string new_path_;  // the new file beside target_; empty: target_ is written
    bool placed_ = false;
};
