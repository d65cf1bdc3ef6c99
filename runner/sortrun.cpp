#include "runner/sortrun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>

#include "common/record_forms.h"
#include "common/version.h"
#include "libsortlog/cli/command.h"
#include "libsortlog/format/fixed_text.h"
#include "runner/cpu_sets.h"
#include "libsortlog/format/quoted_name.h"
#include "runner/exit_status.h"
#include "runner/log_growth.h"
#include "runner/machine.h"
#include "runner/options.h"
#include "runner/order.h"
#include "runner/process.h"
#include "runner/progress.h"
#include "runner/run_lock.h"
#include "runner/run_meter.h"
#include "runner/steady.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* console_file_name = "console.txt";

struct planned_program {
    std::string command;  // a path, or a name for the search path
    std::string given;    // as the command line gave it: what the comparison names it by
    std::string name;     // its directory's name under --out
    fs::path directory;
    // With --cpus: the program of the command line it runs (its index), and
    // the CPUs it runs on; otherwise no CPUs, sortrun's own mask.
    std::size_t program = 0;
    std::vector<unsigned> cpus;
};

// The directory of a count's runs, beside the other counts' of the program.
std::string count_directory(unsigned count) { return "cpus-" + std::to_string(count); }

// Each count's CPUs, from the CPUs sortrun may use; false, with the reason
// in error, for a count above them.
bool choose_cpus(const cpu_count_list& list, std::vector<std::vector<unsigned>>& sets,
                 std::string& error) {
    const std::vector<unsigned> usable = affinity_cpus();
    if (usable.empty()) {
        error = "--cpus: this system does not tell which CPUs sortrun may use";
        return false;
    }
    const auto available = static_cast<unsigned>(usable.size());
    const std::vector<cpu_place> places = cpu_places(usable);
    for (const unsigned count : counts_for(list, available)) {
        if (count > available) {
            error = "--cpus " + std::to_string(count) + ": sortrun may use " +
                    std::to_string(available) + " CPU" + (available == 1 ? "" : "s") + " (" +
                    cpu_list_text(usable) + ")";
            return false;
        }
        sets.push_back(spread_cpus(places, count));
    }
    return true;
}

// Each program once for each count of CPUs, in a directory of its own
// under the program's: velmora/cpus-1, velmora/cpus-2, ...
std::vector<planned_program> for_each_count(const std::vector<planned_program>& programs,
                                            const std::vector<std::vector<unsigned>>& sets) {
    std::vector<planned_program> units;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        for (const std::vector<unsigned>& cpus : sets) {
            planned_program unit = programs[i];
            const std::string count = count_directory(static_cast<unsigned>(cpus.size()));
            unit.name = programs[i].name + '/' + count;
            unit.directory = programs[i].directory / count;
            unit.program = i;
            unit.cpus = cpus;
            units.push_back(unit);
        }
    }
    return units;
}

// A bare name as the search path finds it, made absolute, as the program
// runs in a directory of its own; false when the search path has none.
bool on_search_path(const std::string& name, std::string& command, std::string& error) {
    const std::string found = find_on_search_path(name);
    if (found.empty()) {
        error = "no program '" + name + "' on the PATH";
        return false;
    }
    std::error_code ignored;
    command = fs::absolute(found, ignored).string();
    return true;
}

// velmora beside sortrun, else on the search path.
bool beside(const std::string& own_directory, const std::string& name, std::string& command,
            std::string& error) {
    if (!own_directory.empty()) {
        const fs::path path = fs::path(own_directory) / (name + executable_suffix);
        std::error_code ignored;
        if (fs::is_regular_file(path, ignored)) {
            command = path.string();
            return true;
        }
    }
    if (on_search_path(name, command, error)) return true;
    error = "no " + name + " beside sortrun nor on the PATH";
    return false;
}

// A program named on the command line: made absolute, as it runs in a
// directory of its own. A bare name that is no file here is looked up on
// the search path now, so that a name that is nowhere is refused before
// any run, not failed run after run.
bool resolve(const std::string& given, std::string& command, std::string& error) {
    std::error_code ignored;
    for (const std::string& candidate : {given, given + executable_suffix}) {
        if (fs::is_regular_file(candidate, ignored)) {
            command = fs::absolute(candidate, ignored).string();
            return true;
        }
    }
    if (fs::path(given).has_parent_path()) {
        error = "no program at '" + given + "'";
        return false;
    }
    return on_search_path(given, command, error);
}

std::string name_of(const std::string& command) {
    const fs::path path(command);
    const std::string suffix = executable_suffix;
    if (!suffix.empty() && path.extension() == suffix) return path.stem().string();
    return path.filename().string();
}

// Whether a directory of this name lies inside the one it is made in.
bool stays_inside(const std::string& name) {
    const fs::path path(name);
    return !name.empty() && name != "." && name != ".." && path.filename() == path &&
           !path.has_root_name();
}

// Each program's directory: its file name, or numbered (1-velmora,
// 2-velmora) where two programs share a name, as two builds do. False, with
// the reason in error, for a name that would leave out.
bool name_directories(std::vector<planned_program>& programs, const fs::path& out,
                      std::string& error) {
    bool clash = false;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        programs[i].name = name_of(programs[i].command);
        if (!stays_inside(programs[i].name)) {
            error = "'" + programs[i].command + "' names no directory inside '" + out.string() + "'";
            return false;
        }
        for (std::size_t j = 0; j < i; ++j) clash = clash || programs[j].name == programs[i].name;
    }
    for (std::size_t i = 0; i < programs.size(); ++i) {
        if (clash) programs[i].name = std::to_string(i + 1) + '-' + programs[i].name;
        programs[i].directory = out / programs[i].name;
    }
    return true;
}

// Each program's directory made, its log locked for this sortrun alone and
// found to be a file sortrun can judge; the reason in error when not.
bool prepare(const std::vector<planned_program>& programs, std::string& error) {
    for (const planned_program& p : programs) {
        std::error_code made;
        fs::create_directories(p.directory, made);
        if (made) {
            error = "cannot make the directory '" + p.directory.string() + "': " + made.message();
            return false;
        }
    }
    for (const planned_program& p : programs) {
        const std::string log = (p.directory / log_file_name).string();
        const lock_attempt lock = lock_log(log);
        if (!lock.taken && lock.error.empty()) {
            error = "'" + log + "' is in use by another sortrun (" +
                    (lock.holder > 0 ? "process " + std::to_string(lock.holder) : "its process id unknown") +
                    "); one sortrun at a time appends to a log";
            return false;
        }
        if (!lock.taken) {
            error = "cannot lock '" + log + "': " + lock.error;
            return false;
        }
        // A directory or a device cannot be judged by its growth, and a FIFO
        // would block sortrun before any run.
        std::error_code ignored;
        const fs::file_status status = fs::status(log, ignored);
        if (fs::exists(status) && !fs::is_regular_file(status)) {
            error = "'" + log + "' is " +
                    (fs::is_directory(status) ? "a directory" : fs::is_fifo(status) ? "a FIFO" : "no regular file") +
                    ", not a log sortrun can append runs to";
            return false;
        }
    }
    return true;
}

// A run's output that does not end its last line (velmora's closing line
// waits for Enter without one) gets a newline, so that the next run's
// output starts a line of its own.
void end_last_line(const fs::path& console) {
    std::ifstream in(console, std::ios::binary | std::ios::ate);
    if (!in || in.tellg() <= 0) return;
    in.seekg(-1, std::ios::end);
    char last = '\n';
    in.get(last);
    in.close();
    if (last != '\n') std::ofstream(console, std::ios::binary | std::ios::app) << '\n';
}

std::string log_path(const planned_program& p) { return (p.directory / log_file_name).string(); }

std::string percent_text(double fraction) {
    return std::isinf(fraction) ? "no interval yet" : "+-" + fixed_text(fraction * 100, 1) + " %";
}

// The widest median interval of all the logs, and whose it is.
struct widest_interval {
    steadiness s{0.0, 0};
    std::string name;
};

widest_interval widest_of(const std::vector<planned_program>& programs) {
    widest_interval widest;
    for (const planned_program& p : programs) {
        const steadiness s = steadiness_of(summary_of_log(log_path(p)));
        if (!(s.widest <= widest.s.widest)) widest = {s, p.name};
    }
    return widest;
}

// Where the widest interval is, for a log that is not steady.
std::string widest_text(const widest_interval& widest) {
    if (widest.s.widest_size == 0) return widest.name + " has no passing trial";
    const std::string where =
        "size " + std::to_string(widest.s.widest_size) + " of " + widest.name;
    if (std::isinf(widest.s.widest)) return where + " has no interval yet";
    return "the widest is " + percent_text(widest.s.widest) + " of the median at " + where;
}

std::string steady_ending(double fraction, const widest_interval& widest, int rounds) {
    return "--until: every size's median interval is within " + percent_text(fraction) +
           " of its median after " + std::to_string(rounds) + " runs of each program (widest " +
           percent_text(widest.s.widest) + ")";
}

struct failed_run {
    std::string run;
    std::string fault;
};

// Why a run failed, or "" when it passed: its status, and what its log gained.
std::string run_fault(const process_outcome& outcome, const log_growth& growth) {
    if (succeeded(outcome) && grew_by_one_run(growth)) return "";
    std::string fault = describe(outcome);
    if (outcome.how != process_outcome::ending::not_started) {
        const std::string of_the_log = growth_fault(growth);
        if (!of_the_log.empty()) fault += ", " + of_the_log;
    }
    return fault;
}

std::string failure_line(const std::string& run, const std::string& fault,
                         const fs::path& console) {
    return "sortrun: " + run + " FAILED: " + fault + "; its output is in " + console.string();
}

// The plan before the first run: the runs, the order, each program and its log.
void announce(std::ostream& err, const sortrun_options& options,
              const std::vector<planned_program>& programs) {
    const bool until = options.until > 0.0;
    const int planned = until ? options.max_runs : options.runs;
    const int fewest = fewest_runs(options);
    const char* const at_each = options.cpus_given ? " at each count of CPUs" : "";
    err << "sortrun: ";
    if (until) {
        err << fewest << " to " << planned << " runs of each program" << at_each
            << ", until every size's median "
            << "interval is within " << percent_text(options.until) << " of its median";
    } else {
        err << planned << " runs of each program" << at_each;
    }
    if (programs.size() > 1) {
        err << ", alternately in balanced rounds:";
        for (std::size_t round = 0; round < 2; ++round) {
            for (const std::size_t i : round_order(programs.size(), round)) {
                err << ' ' << program_letter(i);
            }
            err << (round == 0 ? "," : ", ...");
        }
    }
    err << '\n';
    for (std::size_t i = 0; i < programs.size(); ++i) {
        err << "  " << (programs.size() > 1 ? program_letter(i) + ' ' : "")
            << programs[i].command << " -> " << log_path(programs[i]) << '\n';
    }
    if (options.cpus_given) {
        // The CPUs of each count, as the first program's units hold them.
        err << "sortrun: CPUs of each count, one of each core before a second of any:\n";
        for (const planned_program& p : programs) {
            if (p.program != 0) break;
            err << "  " << count_directory(static_cast<unsigned>(p.cpus.size())) << ": CPU"
                << (p.cpus.size() == 1 ? " " : "s ") << cpu_list_text(p.cpus) << '\n';
        }
    }
    err << std::flush;

}

// sortlog's table of the one log, or its comparison of every later log
// against the first, all in one family as `sortlog --compare BASE A B`
// holds them; through sortlog's own library, so that no other sortlog on
// the search path answers. False when sortlog could not show one. The
// comparison names each log by its program as the command line gave it
// (two builds' directories, 1-velmora and 2-velmora, tell them apart only
// by the order); the same program given twice keeps its directory's name.
bool show_result(std::ostream& out, std::ostream& err, const std::vector<planned_program>& programs,
                 bool scaling, std::size_t program_count) {
    if (scaling) {
        // Each program's counts, as `sortlog --scaling` reads them; without a
        // count of 1 and another there is no scaling to show, and the logs
        // are shown side by side, as sortlog shows several.
        const std::size_t counts = programs.size() / program_count;
        const bool scales = counts > 1 && programs.front().cpus.size() == 1;
        if (!scales) {
            err << "sortrun: --cpus without 1 and another count shows no scaling; each "
                   "program's logs as they are:\n";
        }
        bool shown = true;
        for (std::size_t i = 0; i < program_count; ++i) {
            std::vector<std::string> arguments;
            if (scales) arguments.push_back("--scaling");
            std::string name;
            for (const planned_program& p : programs) {
                if (p.program != i) continue;
                arguments.push_back(log_path(p));
                name = p.name.substr(0, p.name.rfind('/'));
            }
            if (program_count > 1) out << (i > 0 ? "\n" : "") << "== " << name << '\n';
            shown = run_sortlog(arguments, out, err) == sortlog_done && shown;
        }
        return shown;
    }
    const auto label = [&programs](const planned_program& p) {
        const auto same = std::count_if(programs.begin(), programs.end(),
                                        [&p](const planned_program& o) { return o.given == p.given; });
        return same > 1 ? p.name : p.given;
    };
    std::vector<std::string> arguments;
    shown_log_names names;
    if (programs.size() > 1) {
        out << "== ";
        for (std::size_t i = 1; i < programs.size(); ++i) {
            out << (i > 1 ? ", " : "") << quoted_name(label(programs[i]));
        }
        out << " against " << quoted_name(label(programs[0])) << ", the baseline\n";
        arguments = {"--compare", log_path(programs[0])};
        for (std::size_t i = 1; i < programs.size(); ++i) arguments.push_back(log_path(programs[i]));
        for (const planned_program& p : programs) names[log_path(p)] = label(p);
    } else {
        arguments = {log_path(programs[0])};
    }
    return run_sortlog(arguments, names, out, err) == sortlog_done;
}

}  // namespace

int run_sortrun(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                const std::string& own_directory) {
    std::string error;
    const sortrun_options options = parse_options(args, error);
    if (!error.empty()) {
        err << "sortrun: " << error << "\nTry 'sortrun --help'.\n";
        return sortrun_usage_error;
    }
    if (options.help) {
        out << usage_text();
        return sortrun_done;
    }
    if (options.version) {
        out << "sortrun " << project_version() << '\n';
        return sortrun_done;
    }

    std::vector<std::vector<unsigned>> cpu_sets;
    if (options.cpus_given && !choose_cpus(options.cpus, cpu_sets, error)) {
        err << "sortrun: " << error << "\nTry 'sortrun --help'.\n";
        return sortrun_usage_error;
    }

    std::vector<planned_program> programs;
    if (options.programs.empty()) {
        planned_program p;
        if (!beside(own_directory, "velmora", p.command, error)) {
            err << "sortrun: " << error << '\n';
            return sortrun_usage_error;
        }
        p.given = p.command;
        programs.push_back(p);
    }
    for (const std::string& given : options.programs) {
        planned_program p;
        p.given = given;
        if (!resolve(given, p.command, error)) {
            err << "sortrun: " << error << '\n';
            return sortrun_usage_error;
        }
        programs.push_back(p);
    }
    if (!name_directories(programs, options.out, error)) {
        err << "sortrun: " << error << '\n';
        return sortrun_usage_error;
    }
    const std::size_t program_count = programs.size();
    if (options.cpus_given) programs = for_each_count(programs, cpu_sets);
    if (!prepare(programs, error)) {
        err << "sortrun: " << error << "; nothing was run\n";
        return sortrun_cannot_prepare;
    }

    const bool until = options.until > 0.0;
    const int planned = until ? options.max_runs : options.runs;
    const int fewest = fewest_runs(options);
    announce(err, options, programs);

    watch_interrupts();
    progress_display display(err, standard_error_is_terminal());
    progress_state state;
    for (const planned_program& p : programs) state.names.push_back(p.name);
    state.done.assign(programs.size(), 0);
    state.planned = planned;
    state.at_most = until;
    const auto started = std::chrono::steady_clock::now();
    const auto seconds_since = [](std::chrono::steady_clock::time_point from) {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
    };

    const machine_facts machine = this_machine();
    // Every record of this invocation names it, so that sortlog can pair the
    // programs' runs of one round.
    const std::string session = session_name(std::chrono::system_clock::now(), own_process_id());
    std::vector<failed_run> failures;
    std::string ending;
    int rounds = 0;
    for (int round = 0; round < planned && !interrupted(); ++round) {
        if (until && round >= fewest) {
            const widest_interval widest = widest_of(programs);
            if (steady_within(widest.s, options.until)) {
                ending = steady_ending(options.until, widest, round);
                break;
            }
        }
        for (const std::size_t i : round_order(programs.size(), static_cast<std::size_t>(round))) {
            if (interrupted()) break;
            const planned_program& p = programs[i];
            const std::string run_name =
                p.name + " run " + std::to_string(round + 1) + " of " + std::to_string(planned);
            state.elapsed = seconds_since(started);
            state.running = static_cast<long>(i);
            state.run = round + 1;
            display.update(progress_line(state, terminal_width()));
            state.running = -1;
            const log_mark before = mark_of(log_path(p));
            const auto run_started = std::chrono::steady_clock::now();
            const run_meter meter = start_meter(p.cpus);
            const process_outcome outcome =
                run_program({p.command}, p.directory.string(),
                            (p.directory / console_file_name).string(), p.cpus);
            const double took = seconds_since(run_started);
            end_last_line(p.directory / console_file_name);
            const log_growth growth = growth_of(log_path(p), before);
            const fs::path records_path = p.directory / run_records_file_name;
            run_record record =
                finish_meter(meter, outcome, growth.records, round + 1, p.command, machine);
            record.session = session;
            if (const std::string why = append_run_record(records_path.string(), record);
                !why.empty()) {
                display.say("sortrun: cannot append to " + records_path.string() + ": " + why);
            }
            state.done[i] = round + 1;
            state.finished += 1;
            state.finished_seconds += took;
            state.elapsed = seconds_since(started);
            if (interrupted()) {
                display.say("sortrun: " + run_name + " interrupted (" + describe(outcome) + "); " +
                            std::to_string(growth.records) + " whole records of it kept" +
                            (growth.first_bad_line != 0 ? "; " + growth_fault(growth) : ""));
                break;
            }
            if (const std::string fault = run_fault(outcome, growth); !fault.empty()) {
                failures.push_back({run_name, fault});
                display.say(failure_line(run_name, fault, p.directory / console_file_name));
            } else if (!display.terminal()) {
                display.say("sortrun: " + run_name + ": " + std::to_string(growth.records) +
                            " records in " + duration_text(took) + "; " + progress_text(state));
            }
            display.update(progress_line(state, terminal_width()));
        }
        if (!interrupted()) rounds = round + 1;
    }
    display.finish();

    if (interrupted()) {
        ending = "interrupted by " + interrupt_name(interrupting_signal()) + " after " +
                 std::to_string(rounds) + " whole rounds";
    } else if (ending.empty() && until) {
        const widest_interval widest = widest_of(programs);
        if (steady_within(widest.s, options.until)) {
            ending = steady_ending(options.until, widest, rounds);
        } else {
            ending = "--until: stopped at --max-runs " + std::to_string(planned) +
                     " before every interval was within " + percent_text(options.until) + "; " +
                     widest_text(widest);
        }
    } else if (ending.empty()) {
        ending = std::to_string(rounds) + " runs of each program";
    }
    err << "sortrun: " << ending << " in " << duration_text(seconds_since(started))
        << (interrupted() ? "; the result so far:\n" : "\n");
    if (!failures.empty()) {
        err << "sortrun: " << failures.size() << " of " << state.finished << " runs failed:\n";
        for (const failed_run& f : failures) err << "  " << f.run << " (" << f.fault << ")\n";
    }

    const bool shown = show_result(out, err, programs, options.cpus_given, program_count);
    if (interrupted()) return interrupted_status(interrupting_signal());
    return failures.empty() && shown ? sortrun_done : sortrun_run_failed;
}
