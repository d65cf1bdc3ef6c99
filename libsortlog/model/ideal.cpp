/*
 * Builds the ideal speedup from an option or from this machine, and words it for the outputs:
 * default_ideal takes the CPUs this process may use, else the hardware threads, and ideal_from
 * puts an option's count over that default. ideal_statement and ideal_misfit_note turn the result
 * into text.
 */
#include "libsortlog/model/ideal.h"

#include <thread>

#include "common/usable_cpus.h"

std::string ideal_statement(const ideal_speedup& ideal) {
    // std::thread::hardware_concurrency returns 0 when it cannot tell, so default_ideal can leave
    // threads at 0.
    if (ideal.threads == 0) {
        return "ideal unknown: this machine does not report its hardware threads (see " +
               ideal.option + ")";
    }
    std::string text = "ideal " + std::to_string(ideal.threads) + ": " +
                       (ideal.from_option ? ideal.option
                        : ideal.from_run_records
                            ? std::string("the CPUs its runs were given (runs.jsonl)")
                        : ideal.from_affinity ? std::string("the CPUs this process may run on")
                                              : std::string("this machine's hardware threads"));
    if (!ideal.fits) text += " (most speedups exceed it)";
    return text;
}

std::string ideal_misfit_note(const ideal_speedup& ideal, const std::string& whose) {
    if (ideal.fits) return "";
    return whose + " looks like one from a machine with more threads, not a busy one:\n" +
           "no entry is suspect for being above the ideal; give its threads with " +
           ideal.option + " N";
}

ideal_speedup default_ideal() {
    // A usable count of 0 is taken as unknown, so from_affinity is true only when that count is
    // positive.
    if (const unsigned cpus = usable_cpu_count(); cpus > 0) return {cpus, false, "--threads", true};
    return {std::thread::hardware_concurrency(), false, "--threads", false};
}

ideal_speedup ideal_from(unsigned threads, const std::string& option) {
    // Starting from the default keeps from_affinity and fits as they are. With threads 0 only the
    // option changes, e.g. ideal_from(0, "--baseline-threads") keeps the machine's count but names
    // that option in the messages.
    ideal_speedup ideal = default_ideal();
    if (threads > 0) {
        ideal.threads = threads;
        ideal.from_option = true;
    }
    ideal.option = option;
    return ideal;
}
