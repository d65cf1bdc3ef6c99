#include "libsortlog/cli/declared_options.h"

#include <algorithm>
#include <cstdio>

#include "libsortlog/cli/suggestion.h"

namespace {

// In the help's text, a blank where its lines must not break.
constexpr char no_break = '\x1f';

// The declared option that name (such as "--svg" or "-h") names, if any.
// Not CLI11's get_option_no_throw: it is noexcept yet copies strings, so
// memory running out there would end the program instead of being reported.
const CLI::Option* declared_option(const CLI::App& app, const std::string& name) {
    if (name.size() < 2 || name[0] != '-') return nullptr;
    for (const CLI::Option* option : app.get_options()) {
        if (option->nonpositional() && option->check_name(name)) return option;
    }
    return nullptr;
}

// "; did you mean '--svg'?" for the option a mistyped name most likely
// meant, or nothing.
std::string suggestion(const CLI::App& app, const std::string& given) {
    const std::string nearest = nearest_option(given, option_names(app));
    return nearest.empty() ? "" : "; did you mean '" + nearest + "'?";
}

// The arguments with every option's value made explicit, last first as
// CLI11's parse takes them. An option's value is the next argument, whatever
// it is, as CLI11 takes it. By hand because CLI11 reads "--svg=" as "--svg"
// alone and would take the next argument for its value: here it gets the
// empty value it was given. An option last on the line, without its value,
// gets an empty one too, so that its own check names it. unknown is the
// first word before "--" that starts with '-' and names no option, by hand
// because CLI11 would take "-5" or "---x" for a positional word, and "-hx"
// for -h and -x.
std::vector<std::string> with_explicit_values(const CLI::App& app,
                                              const std::vector<std::string>& arguments,
                                              std::string& unknown) {
    std::vector<std::string> read;
    bool value_next = false;
    for (auto a = arguments.begin(); a != arguments.end(); ++a) {
        if (value_next) {
            value_next = false;
        } else if (*a == "--") {
            read.insert(read.end(), a, arguments.end());
            break;
        } else {
            const std::size_t equals = a->rfind("--", 0) == 0 ? a->find('=') : std::string::npos;
            const CLI::Option* option = declared_option(app, a->substr(0, equals));
            if (option == nullptr && a->size() > 1 && a->front() == '-' && unknown.empty()) {
                unknown = "unknown option '" + *a + "'" + suggestion(app, *a);
            }
            if (option != nullptr && takes_value(option)) {
                if (equals == std::string::npos) {
                    value_next = true;
                } else if (equals + 1 == a->size()) {
                    read.push_back(a->substr(0, equals));
                    read.emplace_back();
                    continue;
                }
            }
        }
        read.push_back(*a);
    }
    if (value_next) read.emplace_back();
    std::reverse(read.begin(), read.end());
    return read;
}

// A flag such as --csv=no: CLI11 would take it for --csv. By hand, not
// disable_flag_override: that throws while CLI11 still reads the words, so a
// word after the flag that is wrong would go unnamed, though it is told first.
std::string flag_with_a_value(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional() || takes_value(option)) continue;
        for (const std::string& result : option->results()) {
            if (result != "true") return option->get_name() + " takes no value";
        }
    }
    return "";
}

// Which of two values was meant cannot be told. By hand, not CLI11's
// multi_option_policy(Throw): that stops at the first option given twice,
// in the order declared, before the values of the options after it are
// checked; a refused value is told first here, wherever it stands.
std::string given_twice(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->nonpositional() && takes_value(option) && option->count() > 1) {
            return option->get_name() + " is given more than once";
        }
    }
    return "";
}

bool given(const CLI::App& app, const std::string& name) {
    const CLI::Option* option = declared_option(app, name);
    return option != nullptr && option->count() > 0;
}

}  // namespace

void read_by_these_rules(CLI::App& app) {
    app.allow_extras();
    app.allow_windows_style_options(false);
    app.set_help_flag();
}

CLI::Validator value_check(std::string& refused, value_rule rule) {
    return {[&refused, rule = std::move(rule)](std::string& value) -> std::string {
                std::string message = rule(value);
                if (!message.empty() && refused.empty()) refused = message;
                return message;
            },
            ""};
}

CLI::Option* checked_value(CLI::Option* option, const std::string& value_name, std::string& refused,
                           value_rule rule) {
    // The last value is kept rather than thrown at, so that CLI11 checks
    // every value; given_twice refuses the option afterwards.
    return option->type_name(value_name)
        ->transform(value_check(refused, std::move(rule)))
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

bool takes_value(const CLI::Option* option) { return option->get_expected_max() != 0; }

std::vector<std::string> option_names(const CLI::App& app) {
    std::vector<std::string> names;
    for (const CLI::Option* option : app.get_options()) {
        for (const std::string& name : option->get_snames()) names.push_back("-" + name);
        for (const std::string& name : option->get_lnames()) names.push_back("--" + name);
    }
    return names;
}

std::string exact_text(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

parsed_line parse_declared(CLI::App& app, const std::vector<std::string>& arguments,
                           const std::string& refused,
                           const std::function<std::string()>& leftover) {
    // CLI11 throws at the first problem it meets; what is wrong, and in what
    // order it is told, is decided below from what it parsed.
    parsed_line parsed;
    try {
        app.parse(with_explicit_values(app, arguments, parsed.problem));
    } catch (const CLI::CallForHelp&) {
    } catch (const CLI::ParseError& e) {
        parsed.cli11_error = e.what();
    }
    // A command line of unknown words is wrong even with --help.
    if (!parsed.problem.empty()) return parsed;
    parsed.problem = leftover();
    if (parsed.problem.empty()) parsed.problem = flag_with_a_value(app);
    if (!parsed.problem.empty()) return parsed;
    parsed.help = app.get_help_ptr() != nullptr && app.get_help_ptr()->count() > 0;
    parsed.version = !parsed.help && given(app, "--version");
    if (parsed.help || parsed.version) return parsed;
    parsed.problem = refused.empty() ? given_twice(app) : refused;
    return parsed;
}

// ---- Help ------------------------------------------------------------------

std::string unbroken(std::string text) {
    std::replace(text.begin(), text.end(), ' ', no_break);
    return text;
}

std::string help_wrapped(const std::string& text, std::size_t indent) {
    const std::size_t room = help_width - indent;
    std::string out;
    std::size_t used = 0;
    const auto place = [&](const std::string& word) {
        if (used > 0 && used + 1 + word.size() > room) {
            out += '\n' + std::string(indent, ' ');
            used = 0;
        } else if (used > 0) {
            out += ' ';
            ++used;
        }
        out += word;
        used += word.size();
    };
    std::size_t line_start = 0;
    while (line_start <= text.size()) {
        const std::size_t line_end = std::min(text.find('\n', line_start), text.size());
        if (line_start > 0) {
            out += '\n' + std::string(indent, ' ');
            used = 0;
        }
        std::size_t word_start = line_start;
        while (word_start < line_end) {
            std::size_t word_end = std::min(text.find(' ', word_start), line_end);
            std::string word = text.substr(word_start, word_end - word_start);
            while (word.size() > room && word.find(',') < word.size() - 1) {
                std::size_t cut = word.rfind(',', room - 1);
                if (cut == std::string::npos) cut = word.find(',');
                place(word.substr(0, cut + 1));
                word.erase(0, cut + 1);
                out += '\n' + std::string(indent, ' ');
                used = 0;
            }
            if (!word.empty()) place(word);
            word_start = word_end + 1;
        }
        line_start = line_end + 1;
    }
    std::replace(out.begin(), out.end(), no_break, ' ');
    return out;
}

std::string help_entry(const std::string& label, const std::string& text, std::size_t column) {
    std::string line = "  " + label;
    line += line.size() < column ? std::string(column - line.size(), ' ')
                                 : '\n' + std::string(column, ' ');
    return line + help_wrapped(text, column) + '\n';
}

std::string help_paragraph(const std::string& text) { return help_wrapped(text, 0) + '\n'; }

std::string with_value(const CLI::Option* option) {
    return option->get_name() + (takes_value(option) ? " " + option->get_type_name() : "");
}

std::string options_section(const CLI::App& app, const std::string& after_dashes) {
    std::string text = "Options:\n";
    for (const CLI::Option* option : app.get_options()) {
        if (!option->nonpositional()) continue;
        std::string names;
        for (const std::string& name : option->get_snames()) names += "-" + name + ", ";
        for (const std::string& name : option->get_lnames()) names += "--" + name + ", ";
        names.resize(names.size() - 2);
        if (takes_value(option)) names += " " + option->get_type_name();
        text += help_entry(names, option->get_description(), option_column);
    }
    return text + help_entry("--", after_dashes, option_column);
}

std::string exit_status_section(const std::vector<std::pair<int, std::string>>& statuses) {
    std::size_t widest = 0;
    for (const auto& status : statuses) {
        widest = std::max(widest, std::to_string(status.first).size());
    }
    std::string text = "Exit status:\n";
    for (const auto& [status, meaning] : statuses) {
        text += help_entry(std::to_string(status), meaning, widest + 4);
    }
    return text;
}
