/*
 * Reads the --cpus text into CPU counts, expands "all" against the CPUs available, picks which
 * CPUs a run of a given count gets, and writes CPU numbers as a Linux list. read_cpu_counts fills
 * a cpu_count_list and returns "" or a message. counts_for turns that list into the counts to run.
 * spread_cpus takes cpu_place topology and a count and returns the CPU numbers for that run, which
 * cpu_list_text can render.
 */
#include "runner/cpu_sets.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <tuple>
#include <utility>

namespace {

// The whole text must be consumed, so "4x" is refused, and an empty text is refused outright;
// from_chars into an unsigned also refuses a sign, leading blanks and values past its range.
bool read_count(const std::string& text, unsigned& value) {
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && at == end;
}

const char* const list_form = "CPU counts such as 1,2,4 or 1-8 or all";

std::string refused(const std::string& why, const std::string& text) {
    return "--cpus needs " + why + ", not '" + text + "'";
}

}  // namespace

std::string read_cpu_counts(const std::string& text, cpu_count_list& list) {
    // Reset first, so a refused text leaves the list empty rather than half filled.
    list = cpu_count_list{};
    if (text == "all") {
        list.all = true;
        return "";
    }
    std::vector<unsigned> counts;
    std::size_t from = 0;
    for (;;) {
        const std::size_t comma = text.find(',', from);
        // With no comma left, comma - from is huge and substr simply takes the rest of the text.
        const std::string item = text.substr(from, comma - from);
        const std::size_t dash = item.find('-');
        unsigned low = 0;
        unsigned high = 0;
        // An empty item, as in "1,,2" or a trailing comma, fails read_count. So does a second
        // dash: "1-2-3" leaves "2-3" as the high part.
        if (dash == std::string::npos ? !read_count(item, low)
                                      : !read_count(item.substr(0, dash), low) ||
                                            !read_count(item.substr(dash + 1), high)) {
            return refused(list_form, text);
        }
        if (dash == std::string::npos) high = low;
        if (low == 0) return refused("counts above 0", text);
        if (high < low) return refused("each range from low to high", text);
        // A range as wide as the whole unsigned span would take forever.
        if (high - low >= 4096) return refused(list_form, text);
        // Each count is checked against all read so far, so "1-4,3" is refused for naming 3 twice.
        for (unsigned count = low; count <= high; ++count) {
            if (std::find(counts.begin(), counts.end(), count) != counts.end()) {
                return "--cpus names " + std::to_string(count) + " twice in '" + text + "'";
            }
            counts.push_back(count);
        }
        if (comma == std::string::npos) break;
        from = comma + 1;
    }
    // Items may come in any order, as in "8,1-2", so sorting keeps the counts ascending.
    std::sort(counts.begin(), counts.end());
    list.counts = counts;
    return "";
}

std::vector<unsigned> counts_for(const cpu_count_list& list, unsigned available) {
    // An explicit list comes back as read, even with counts above available.
    if (!list.all) return list.counts;
    std::vector<unsigned> counts;
    // For 6 available this gives 1, 2, 4 and then 6. For 8 it gives 1, 2, 4, 8, because the loop
    // stops below available. For 1 it gives just 1, and for 0 nothing.
    for (unsigned count = 1; count < available; count *= 2) counts.push_back(count);
    if (available > 0) counts.push_back(available);
    return counts;
}

std::vector<unsigned> spread_cpus(const std::vector<cpu_place>& places, unsigned count) {
    // Each CPU's rank among the siblings of its core: 0 for the first.
    std::map<std::pair<int, int>, unsigned> siblings_seen;
    // Sorting by CPU number first makes each core's rank 0 go to its lowest-numbered CPU.
    std::vector<cpu_place> sorted = places;
    std::sort(sorted.begin(), sorted.end(),
              [](const cpu_place& a, const cpu_place& b) { return a.cpu < b.cpu; });
    std::vector<std::tuple<unsigned, unsigned>> ranked;  // (rank, cpu)
    ranked.reserve(sorted.size());
    for (const cpu_place& place : sorted) {
        // operator[] starts each new (package, core) pair at 0, and the post-increment gives its
        // next sibling 1, then 2.
        ranked.emplace_back(siblings_seen[{place.package, place.core}]++, place.cpu);
    }
    // Sorting (rank, cpu) puts every core's first CPU before any sibling, each tier in CPU order.
    // With CPUs 0,1 on one core and 2,3 on another, the order is 0, 2, 1, 3, so a count of 2 gets
    // 0 and 2.
    std::sort(ranked.begin(), ranked.end());
    std::vector<unsigned> chosen;
    // A count above the places given yields only the CPUs there are.
    for (std::size_t i = 0; i < ranked.size() && chosen.size() < count; ++i) {
        chosen.push_back(std::get<1>(ranked[i]));
    }
    // The pick is re-sorted by number: in the example above, a count of 3 takes 0, 2, 1 and
    // returns 0, 1, 2.
    std::sort(chosen.begin(), chosen.end());
    return chosen;
}

std::string cpu_list_text(const std::vector<unsigned>& cpus) {
    std::string text;
    for (std::size_t i = 0; i < cpus.size();) {
        std::size_t j = i;
        while (j + 1 < cpus.size() && cpus[j + 1] == cpus[j] + 1) ++j;
        text += (text.empty() ? "" : ",") + std::to_string(cpus[i]);
        // Three or more consecutive numbers become "i-j", but two neighbours stay "i,j":
        // 0,2,4,5,6,7 gives "0,2,4-7", and 4,5 gives "4,5". Only ascending input gets its runs
        // merged.
        if (j > i) text += (j == i + 1 ? "," : "-") + std::to_string(cpus[j]);
        i = j + 1;
    }
    return text;
}
