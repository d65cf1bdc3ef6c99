#include "libsortlog/text/html.h"

#include <ostream>
#include <string>
#include <vector>

#include "common/version.h"
#include "libsortlog/format/fixed_text.h"
#include "libsortlog/format/labels.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/text/compare_report.h"
#include "libsortlog/text/escape.h"
#include "libsortlog/text/runs_report.h"
#include "libsortlog/text/table.h"

namespace {

// Kept in the page: a report must open offline and unchanged years later.
// Under 40em a table's rows stand as lists of their cells, each cell after
// its heading, so that no number leaves a phone's screen. On a wider screen a
// table's words break only at spaces: breaking anywhere would let the table
// squeeze a verdict to a letter a line, and its headings wrap instead.
constexpr const char* style = R"(
:root { color-scheme: light; }
body { font-family: sans-serif; line-height: 1.4; margin: 1rem auto; max-width: 72rem;
  padding: 0 1rem; color: #222; background: #fff; overflow-wrap: anywhere; }
h1 { font-size: 1.5rem; } h2 { font-size: 1.25rem; margin-top: 2rem; } h3 { font-size: 1.05rem; }
.meta, .note { color: #555; }
.headline { font-size: 1.15rem; font-weight: bold; }
.warning { color: #8a1c1c; font-weight: bold; }
table { border-collapse: collapse; margin: 0.5rem 0 1rem; font-variant-numeric: tabular-nums; }
caption { text-align: left; font-weight: bold; padding: 0.25rem 0; }
th, td { padding: 0.2rem 0.6rem; border-bottom: 1px solid #ddd; }
thead th { vertical-align: bottom; border-bottom: 2px solid #999; }
td.number, th.number { text-align: right; white-space: nowrap; }
td.text { text-align: left; }
th, td { overflow-wrap: normal; }
thead th.number { white-space: normal; }
figure { margin: 1rem 0; }
figure svg { display: block; max-width: 100%; height: auto; }
figcaption { color: #555; font-size: 0.9rem; }
@media (max-width: 40em) {
  table, thead, tbody, tr, th, td, caption { display: block; }
  thead { position: absolute; width: 1px; height: 1px; overflow: hidden; clip: rect(0 0 0 0); }
  tr { border-bottom: 2px solid #999; padding: 0.3rem 0; }
  th, td { border: none; padding: 0.1rem 0; overflow-wrap: anywhere; }
  td.number, th.number { text-align: left; white-space: normal; }
  td::before, tbody th::before { content: attr(data-label) ": "; color: #555; }
}
@media print {
  body { max-width: none; margin: 0; font-size: 10pt; }
  tr, figure { break-inside: avoid; }
  h2, h3 { break-after: avoid; }
}
)";

std::string escaped(const std::string& text) { return xml_text(text); }

// A table: a caption, a head row of column headings and rows whose first
// cell heads the row. numeric says which columns hold numbers, set right.
class html_table {
public:
    html_table(std::ostream& out, const std::string& caption,
               const std::vector<std::string>& headings, const std::vector<bool>& numeric)
        : out_(out), headings_(headings), numeric_(numeric) {
        out_ << "<table>\n<caption>" << escaped(caption) << "</caption>\n<thead><tr>";
        for (std::size_t c = 0; c < headings_.size(); ++c) {
            out_ << "<th scope=\"col\"" << cell_class(c) << '>' << escaped(headings_[c]) << "</th>";
        }
        out_ << "</tr></thead>\n<tbody>\n";
    }
    ~html_table() { out_ << "</tbody>\n</table>\n"; }
    html_table(const html_table&) = delete;
    html_table& operator=(const html_table&) = delete;

    template <typename cells_type>
    void row(const cells_type& cells) {
        out_ << "<tr>";
        std::size_t c = 0;
        for (const std::string& cell : cells) {
            const char* tag = c == 0 ? "th" : "td";
            out_ << '<' << tag << (c == 0 ? " scope=\"row\"" : "") << cell_class(c)
                 << " data-label=\"" << escaped(headings_[c]) << "\">" << escaped(cell) << "</"
                 << tag << '>';
            ++c;
        }
        out_ << "</tr>\n";
    }

private:
    std::string cell_class(std::size_t c) const {
        return numeric_[c] ? " class=\"number\"" : " class=\"text\"";
    }

    std::ostream& out_;
    std::vector<std::string> headings_;
    std::vector<bool> numeric_;
};

void paragraph(std::ostream& out, const std::string& text, const char* css_class = nullptr) {
    out << "<p" << (css_class ? std::string(" class=\"") + css_class + '"' : std::string()) << '>'
        << escaped(text) << "</p>\n";
}

// Each log's own ideal, the comparison's where there is one.
const ideal_speedup& ideal_of(const html_report& report, const html_log* l) {
    if (report.comparison == nullptr) return report.ideal;
    return l == report.baseline ? report.comparison->baseline_ideal : report.comparison->log_ideal;
}

// "idle.txt: ideal 2: the CPUs this process may run on; 4 of 180 entries …"
void log_names(std::ostream& out, const html_report& report) {
    out << "<ul class=\"logs\">\n";
    for (const html_log* l : {report.baseline, &report.log}) {
        if (l == nullptr) continue;
        out << "<li><strong>"
            << (l == report.baseline ? "baseline: " : "log: ")
            << escaped(l->name) << "</strong>: " << escaped(ideal_statement(ideal_of(report, l)))
            << "; " << escaped(suspect_share_text(l->summary.suspects_share)) << "</li>\n";
    }
    out << "</ul>\n";
}


void write_comparison(std::ostream& out, const html_report& report) {
    const log_comparison& comparison = *report.comparison;
    const size_comparison& h = comparison.headline;
    out << "<section id=\"comparison\">\n<h2>Comparison</h2>\n";
    paragraph(out,
              "all sizes: " + change_text(h.change) + ' ' +
                  change_interval_text(h.change_interval) + ' ' + verdict_name(h.outcome) +
                  (h.noisy ? noisy_mark : ""),
              "headline");
    for (const std::string& line :
         comparison_preamble(comparison, report.baseline->name, report.log.name)) {
        paragraph(out, line, "note");
    }
    {
        const comparison_cells cells = comparison_table(comparison);
        html_table table(out, "Change in speedup at each size, and over all sizes", cells.titles,
                         cells.right);
        for (const std::vector<std::string>& row : cells.rows) table.row(row);
    }
    for (const std::string& note :
         comparison_notes(comparison, report.baseline->name, report.log.name)) {
        paragraph(out, note, "note");
    }
    out << "</section>\n";
}

void write_runs(std::ostream& out, const log_summary& summary, bool every_run) {
    const runs_listing listing = list_runs(summary, every_run);
    out << "<h3>" << escaped(listing.count_line) << "</h3>\n";
    for (const run_group& group : listing.groups) {
        if (group.runs.empty()) {
            paragraph(out, group.lead, "note");
            continue;
        }
        html_table table(out, group.lead.empty() ? "Every run" : group.lead,
                         {"run", "entries", "failures", "speedup at its largest size",
                          "largest size passed"},
                         {true, true, true, true, true});
        for (const std::size_t i : group.runs) {
            const run_summary& r = summary.runs[i];
            table.row(std::vector<std::string>{
                std::to_string(i + 1), std::to_string(r.entries), std::to_string(r.failures),
                r.largest_size == 0 ? "-" : fixed_text(r.speedup_at_largest, 2),
                r.largest_size == 0 ? "-" : std::to_string(r.largest_size)});
        }
    }
    if (listing.suspects_lead.empty()) return;
    html_table table(out, listing.suspects_lead, {"run", "size", "suspect because"},
                     {true, true, false});
    for (std::size_t i = 0; i < listing.suspects_shown; ++i) {
        const log_entry& e = summary.suspects[i];
        table.row(std::vector<std::string>{std::to_string(e.run + 1),
                                           std::to_string(summary.sizes[e.position].size),
                                           suspect_reason(summary, i)});
    }
}

void write_log(std::ostream& out, const html_log& log, const char* role,
               const html_report& report, const char* id) {
    out << "<section id=\"" << id << "\">\n<h2>" << role << escaped(log.name) << "</h2>\n";
    paragraph(out, ideal_statement(ideal_of(report, &log)), "note");
    {
        const table_row headings = table_headings();
        html_table table(out, "Each size over all runs", {headings.begin(), headings.end()},
                         std::vector<bool>(table_columns, true));
        for (const table_row& row : table_rows(log.summary)) table.row(row);
    }
    for (const std::string& note : table_notes(log.summary)) {
        paragraph(out, note, note.rfind("Warning", 0) == 0 ? "warning" : "note");
    }
    write_runs(out, log.summary, report.every_run);
    out << "</section>\n";
}

}  // namespace

void write_html_report(std::ostream& out, const html_report& report) {
    const std::string title =
        report.baseline ? "sortlog: " + report.baseline->name + " against " + report.log.name
                        : "sortlog: " + report.log.name;
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        // Nothing from outside, even if a name in the page were taken for markup.
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; img-src data:\">\n"
        << "<meta name=\"generator\" content=\"sortlog " << escaped(project_version()) << "\">\n"
        << "<title>" << escaped(title) << "</title>\n<style>" << style << "</style>\n</head>\n"
        << "<body>\n<header>\n<h1>Speedup of tbb::parallel_sort over std::sort</h1>\n";
    log_names(out, report);
    out << "<p class=\"meta\">Written by sortlog " << escaped(project_version()) << " on "
        << "<time>" << escaped(report.date) << "</time></p>\n</header>\n<main>\n";
    if (report.comparison != nullptr && report.baseline != nullptr) write_comparison(out, report);
    if (!report.chart_svg.empty()) {
        // The SVG as it is in its file, but for the XML declaration, if any.
        std::string svg = report.chart_svg;
        if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find("?>") + 2);
        out << "<figure id=\"chart\">\n" << svg << "<figcaption>"
            << (report.comparison ? "Both logs' speedups, and the change at each size"
                                  : "The speedup at each size")
            << ", as sortlog --svg draws it</figcaption>\n</figure>\n";
    }
    if (report.baseline != nullptr) write_log(out, *report.baseline, "baseline: ", report, "baseline");
    write_log(out, report.log, report.baseline ? "log: " : "", report, "log");
    out << "</main>\n</body>\n</html>\n";
}
