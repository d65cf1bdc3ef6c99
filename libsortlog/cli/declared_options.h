#pragma once

// What sortlog's options and sortrun's share. Each program declares its
// options once with CLI11; the rules by which a command line is read against
// those declarations, and the layout of the help made from them, are here,
// so that the two programs read and describe their command lines alike.

#include <CLI/CLI.hpp>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// ---- Declaring -------------------------------------------------------------

// Sets app to read a command line as both programs do: what CLI11 does not
// place is left to the rules below, a word such as "/name" is a path on
// Windows too, and the help flag is left undeclared, to be declared last so
// that it comes last in the help.
void read_by_these_rules(CLI::App& app);

// A check of an option's value: "" when the value is good, which it may
// rewrite into the form to store; otherwise the message the user sees.
using value_rule = std::function<std::string(std::string& value)>;

// A check that CLI11 runs on each value before it stores it. The first
// refusal on the command line is kept in refused, which must outlive the
// parse.
CLI::Validator value_check(std::string& refused, value_rule rule);

// Gives option its value's name in the help ("N", "DIR") and its
// value_check. Given twice, the option is refused by parse_declared, after
// the checks of every value, wherever it stands.
CLI::Option* checked_value(CLI::Option* option, const std::string& value_name, std::string& refused,
                           value_rule rule);

bool takes_value(const CLI::Option* option);

// The name of every option declared ("-h", "--help", "--runs", ...).
std::vector<std::string> option_names(const CLI::App& app);

// value as text that CLI11 reads back to the same double.
std::string exact_text(double value);

// ---- Parsing ---------------------------------------------------------------

struct parsed_line {
    std::string problem;   // the first thing wrong, in the user's words; "" when none
    bool help = false;     // -h or --help was given, and nothing stands before it
    bool version = false;  // --version, likewise, and no --help
    // Anything else CLI11 refused, in its own words: told after the
    // program's own checks, when they find nothing.
    std::string cli11_error;
};

// Parses arguments (without the program's name) by app's declarations, then
// judges them, first problem first:
//   - a word before "--" that starts with '-' and names no option, with the
//     option it likely meant; then what leftover says of the words CLI11
//     left over ("" when nothing is wrong with them); then a value given to
//     a flag: these win over --help, as they are no words of the program's;
//   - --help, then --version: asked for, they win over what follows;
//   - the first value a check refused (kept in refused), then an option with
//     a value given more than once.
// An option's value is the next argument, whatever it is, or what follows
// "=" (empty for "--out="); an option last on the line gets an empty value,
// so that its own check names it.
parsed_line parse_declared(CLI::App& app, const std::vector<std::string>& arguments,
                           const std::string& refused,
                           const std::function<std::string()>& leftover);

// ---- Help ------------------------------------------------------------------

constexpr std::size_t help_width = 80;
constexpr std::size_t option_column = 16;  // where an option's text starts

// text with its blanks made ones the help's lines do not break at ("10 %").
std::string unbroken(std::string text);

// text in lines that end by help_width, each after the first indented by
// indent blanks. A '\n' in text starts a new line; a word longer than a line
// (a CSV header) is broken after its commas.
std::string help_wrapped(const std::string& text, std::size_t indent);

// "  LABEL   text", the text from column, under a label too long for it on
// the next line.
std::string help_entry(const std::string& label, const std::string& text, std::size_t column);

// A paragraph of the help, wrapped, with its line's end.
std::string help_paragraph(const std::string& text);

// "--runs N", or "--version" for an option without a value.
std::string with_value(const CLI::Option* option);

// "Options:" and an entry for every option in the order declared, then one
// for "--", whose text after_dashes is.
std::string options_section(const CLI::App& app, const std::string& after_dashes);

// "Exit status:" and an entry for each status with its meaning, every
// meaning two blanks after the widest status.
std::string exit_status_section(const std::vector<std::pair<int, std::string>>& statuses);
