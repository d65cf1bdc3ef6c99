#include "libsortlog/text/html.h"

#include <ostream>
#include <string>
#include <vector>

#include "common/version.h"
#include "libsortlog/format/escape.h"
#include "libsortlog/format/quoted_name.h"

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

// Escaped, each name isolated from the text around it: a name that holds a
// right-to-left character cannot reorder the rest of the line.
std::string escaped(const std::string& text) {
    return render_names(text, [](std::string_view part, bool name) {
        return name ? "<bdi>" + xml_text(part) + "</bdi>" : xml_text(part);
    });
}

std::string isolated(const std::string& name) { return "<bdi>" + xml_text(name) + "</bdi>"; }

// In an attribute: the names as the text output quotes them, unmarked.
std::string attribute_text(const std::string& text) {
    return xml_text(unmarked(text));
}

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
                 << " data-label=\"" << attribute_text(headings_[c]) << "\">" << escaped(cell) << "</"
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

const char* paragraph_class(look how) {
    switch (how) {
        case look::headline:
            return "headline";
        case look::warning:
            return "warning";
        default:
            return "note";
    }
}

void write_block(std::ostream& out, const block& b) {
    switch (b.what) {
        case block::kind::lines:
            for (const std::string& line : b.lines) {
                if (b.style == look::title || b.style == look::heading) {
                    out << "<h3>" << escaped(line) << "</h3>\n";
                } else {
                    paragraph(out, line, paragraph_class(b.style));
                }
            }
            break;
        case block::kind::list:
            paragraph(out, b.lines.front(), paragraph_class(b.style));
            out << "<ul>\n";
            for (std::size_t i = 1; i < b.lines.size(); ++i) {
                out << "<li>" << escaped(b.lines[i]) << "</li>\n";
            }
            out << "</ul>\n";
            break;
        case block::kind::table: {
            const table_block& t = b.table;
            std::vector<std::string> headings;
            std::vector<bool> numeric;
            for (const table_column& c : t.columns) {
                headings.push_back(c.whole);
                numeric.push_back(c.numeric);
            }
            html_table table(out, t.lead.empty() ? t.caption : t.lead, headings, numeric);
            for (const std::vector<std::string>& row : t.rows) table.row(row);
            break;
        }
    }
}

void write_document(std::ostream& out, const document& view) {
    for (const document_part& part : view.parts) {
        for (const block& b : part.blocks) {
            if ((b.shown & in_html) != 0) write_block(out, b);
        }
    }
}

}  // namespace

void write_html_page(std::ostream& out, const html_page& page) {
    out << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        << "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        // Nothing from outside, even if a name in the page were taken for markup.
        << "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; "
           "style-src 'unsafe-inline'; img-src data:\">\n"
        << "<meta name=\"generator\" content=\"sortlog " << escaped(project_version()) << "\">\n"
        << "<title>" << escaped(page.title) << "</title>\n<style>" << style << "</style>\n</head>\n"
        << "<body>\n<header>\n<h1>Speedup of tbb::parallel_sort over std::sort</h1>\n";
    // "idle.txt: ideal 2: the CPUs this process may run on; 4 of 180 entries …"
    out << "<ul class=\"logs\">\n";
    for (const page_log& log : page.logs) {
        out << "<li><strong>" << escaped(log.role) << isolated(log.name) << "</strong>: "
            << escaped(ideal_statement(log.ideal)) << "; "
            << escaped(suspect_share_text(log.suspects)) << "</li>\n";
    }
    out << "</ul>\n";
    out << "<p class=\"meta\">Written by sortlog " << escaped(project_version()) << " on "
        << "<time>" << escaped(page.date) << "</time></p>\n</header>\n<main>\n";
    if (!page.main_heading.empty()) {
        out << "<section id=\"" << escaped(page.main_id) << "\">\n<h2>" << escaped(page.main_heading) << "</h2>\n";
        write_document(out, page.main);
        out << "</section>\n";
    }
    if (!page.chart_svg.empty()) {
        // The SVG as it is in its file, but for the XML declaration, if any.
        std::string svg = page.chart_svg;
        if (svg.rfind("<?xml", 0) == 0) svg.erase(0, svg.find("?>") + 2);
        out << "<figure id=\"chart\">\n" << svg << "<figcaption>" << escaped(page.chart_caption)
            << ", as sortlog --svg draws it</figcaption>\n</figure>\n";
    }
    for (const page_log& log : page.logs) {
        out << "<section id=\"" << escaped(log.id) << "\">\n<h2>" << escaped(log.role)
            << isolated(log.name) << "</h2>\n";
        write_document(out, log.view);
        out << "</section>\n";
    }
    out << "</main>\n</body>\n</html>\n";
}
