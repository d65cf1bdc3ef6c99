#pragma once

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

// The Options section of a program's help (sortlog's, sortrun's), as the
// tests that hold it to the parser read it.

struct listed_option {
    std::string entry;               // "-h, --help", "--svg CHART", "--"
    std::vector<std::string> names;  // "-h", "--help"
    std::string value_name;          // "CHART"; empty for an option without a value
};

// The entries of the help's Options section: each line that starts with two
// blanks and a dash, up to the blank line after them.
inline std::vector<listed_option> listed_options(const std::string& help) {
    std::vector<listed_option> listed;
    std::istringstream lines(help.substr(help.find("\nOptions:\n") + 10));
    for (std::string line; std::getline(lines, line) && !line.empty();) {
        if (line.rfind("  -", 0) != 0) continue;
        listed_option option;
        option.entry = line.substr(2, line.find("  ", 2) - 2);
        std::istringstream words(option.entry);
        for (std::string word; words >> word;) {
            if (word[0] != '-') {
                option.value_name = word;
                continue;
            }
            if (word.back() == ',') word.pop_back();
            option.names.push_back(word);
        }
        listed.push_back(option);
    }
    return listed;
}

// The names of every option listed, "--" among them, sorted.
inline std::vector<std::string> listed_names(const std::vector<listed_option>& listed) {
    std::vector<std::string> names;
    for (const listed_option& option : listed) {
        names.insert(names.end(), option.names.begin(), option.names.end());
    }
    std::sort(names.begin(), names.end());
    return names;
}
