#include "libsortlog/text/markdown.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/text/compare_report.h"
#include "libsortlog/text/escape.h"
#include "libsortlog/text/runs_report.h"
#include "libsortlog/text/table.h"

namespace {

// A paragraph: a line of text in the source may wrap when rendered.
void paragraph(std::ostream& out, const std::string& text) {
    std::string one_line = text;
    std::replace(one_line.begin(), one_line.end(), '\n', ' ');
    out << markdown_text(one_line) << "\n\n";
}

// A table: its headings, its alignment row (numbers right, text left) and
// its rows, each cell escaped.
class markdown_table {
public:
    markdown_table(std::ostream& out, const std::vector<std::string>& headings,
                   const std::vector<bool>& numeric)
        : out_(out) {
        row(headings);
        out_ << '|';
        for (const bool right : numeric) out_ << (right ? " ---: |" : " :--- |");
        out_ << '\n';
    }
    ~markdown_table() { out_ << '\n'; }
    markdown_table(const markdown_table&) = delete;
    markdown_table& operator=(const markdown_table&) = delete;

    template <typename cells_type>
    void row(const cells_type& cells) {
        out_ << '|';
        for (const std::string& cell : cells) out_ << ' ' << markdown_text(cell) << " |";
        out_ << '\n';
    }

private:
    std::ostream& out_;
};

std::string speedup_or_none(const run_summary& r) {
    return r.largest_size == 0 ? "-" : fixed_text(r.speedup_at_largest, 2);
}

void write_runs(std::ostream& out, const log_summary& summary, bool every_run) {
    const runs_listing listing = list_runs(summary, every_run);
    out << "**" << markdown_text(listing.count_line) << "**\n\n";
    for (const run_group& group : listing.groups) {
        if (!group.lead.empty()) paragraph(out, group.lead + (group.runs.empty() ? "" : ":"));
        if (group.runs.empty()) continue;
        markdown_table table(out,
                             {"run", "entries", "failures", "speedup at its largest size",
                              "largest size passed"},
                             {true, true, true, true, true});
        for (const std::size_t i : group.runs) {
            const run_summary& r = summary.runs[i];
            table.row(std::vector<std::string>{
                std::to_string(i + 1), std::to_string(r.entries), std::to_string(r.failures),
                speedup_or_none(r), r.largest_size == 0 ? "-" : std::to_string(r.largest_size)});
        }
    }
    if (listing.suspects_lead.empty()) return;
    paragraph(out, listing.suspects_lead + ':');
    markdown_table table(out, {"run", "size", "suspect because"}, {true, true, false});
    for (std::size_t i = 0; i < listing.suspects_shown; ++i) {
        const log_entry& e = summary.suspects[i];
        table.row(std::vector<std::string>{std::to_string(e.run + 1),
                                           std::to_string(summary.sizes[e.position].size),
                                           suspect_reason(summary, i)});
    }
}


}  // namespace

void write_markdown_table(std::ostream& out, const log_summary& summary,
                          const ideal_speedup& ideal, const std::string& log_name,
                          bool every_run) {
    out << "**Speedup of tbb::parallel\\_sort over std::sort: " << markdown_text(log_name)
        << "**\n\n";
    paragraph(out, ideal_statement(ideal));
    {
        const table_row headings = table_headings();
        markdown_table table(out, {headings.begin(), headings.end()},
                             std::vector<bool>(table_columns, true));
        for (const table_row& row : table_rows(summary)) table.row(row);
    }
    for (const std::string& note : table_notes(summary)) paragraph(out, note);
    write_runs(out, summary, every_run);
}

void write_markdown_comparison(std::ostream& out, const log_comparison& comparison,
                               const std::string& baseline_name, const std::string& log_name) {
    const size_comparison& h = comparison.headline;
    // The answer first: what a reader of a pull request looks for.
    out << "**all sizes: " << markdown_text(change_text(h.change) + ' ' +
                                            change_interval_text(h.change_interval) + ' ' +
                                            verdict_name(h.outcome) + (h.noisy ? noisy_mark : ""))
        << "**\n\n";
    for (const std::string& line :
         comparison_preamble(comparison, baseline_name, log_name)) {
        paragraph(out, line);
    }
    {
        const comparison_cells cells = comparison_table(comparison);
        markdown_table table(out, cells.titles, cells.right);
        for (const std::vector<std::string>& row : cells.rows) table.row(row);
    }
    for (const std::string& note : comparison_notes(comparison, baseline_name, log_name)) {
        paragraph(out, note);
    }
}

void write_markdown_comparisons(std::ostream& out, const std::vector<log_comparison>& comparisons,
                                const std::string& baseline_name,
                                const std::vector<std::string>& log_names) {
    // The answers first: each log's headline.
    out << "**all sizes, each log against the baseline (" +
               markdown_text(headline_level_text(comparisons.front())) + "):**\n\n";
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        out << "- " << markdown_text(headline_line(comparisons[i], log_names[i])) << '\n';
    }
    out << '\n';
    for (const std::string& line : comparisons_preamble(comparisons, baseline_name, log_names)) {
        paragraph(out, line);
    }
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        const log_comparison& comparison = comparisons[i];
        const std::vector<std::string> heading = compared_log_heading(comparison, log_names[i]);
        out << "**" << markdown_text(heading.front()) << "**\n\n";
        for (std::size_t line = 1; line < heading.size(); ++line) paragraph(out, heading[line]);
        {
            const comparison_cells cells = comparison_table(comparison);
            markdown_table table(out, cells.titles, cells.right);
            for (const std::vector<std::string>& row : cells.rows) table.row(row);
        }
        for (const std::string& note : comparison_notes(comparison, baseline_name, log_names[i])) {
            paragraph(out, note);
        }
    }
}
