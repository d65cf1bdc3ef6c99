/*
 * Renders a document as GitHub Markdown, skipping blocks without the in_markdown flag. Lines
 * become paragraphs, bold for title, headline and heading styles, and lists get a bold lead.
 * Tables are written as pipe tables with a delimiter row. Each text goes through one_line, which
 * flattens newlines before markdown_of escapes it, with render_names turning each name into a code
 * span.
 */
#include "libsortlog/text/markdown.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "libsortlog/format/escape.h"
#include "libsortlog/format/quoted_name.h"

namespace {

// A name as a code span: nothing in it makes a link, emphasis or HTML. The
// fence is longer than any run of backticks in the name.
std::string code_span(std::string_view name) {
    // Finds the longest run of backticks: in "a``b`" the runs are 2 and 1, so the fence is three
    // backticks.
    std::size_t longest = 0;
    for (std::size_t at = 0, run = 0; at < name.size(); ++at) {
        run = name[at] == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(longest + 1, '`');
    // Without the space, a backtick at either end of the name would join the fence and change its
    // length.
    const bool pad = !name.empty() && (name.front() == '`' || name.back() == '`');
    return fence + (pad ? " " : "") + std::string(name) + (pad ? " " : "") + fence;
}

// Escaped, each name a code span.
std::string markdown_of(std::string_view text) {
    return render_names(text, [](std::string_view part, bool name) {
        return name ? code_span(part) : markdown_text(part);
    });
}

// On one line: a line of text in the source may wrap when rendered.
std::string one_line(std::string text) {
    // A newline would end a table row or split a paragraph, so every cell and line is kept on one
    // source line.
    std::replace(text.begin(), text.end(), '\n', ' ');
    return markdown_of(text);
}

void table_row(std::ostream& out, const std::vector<std::string>& cells) {
    out << '|';
    for (const std::string& cell : cells) out << ' ' << one_line(cell) << " |";
    out << '\n';
}

void write_table(std::ostream& out, const table_block& table) {
    // The lead becomes a paragraph with a colon, and a blank line separates it from the table so
    // the table starts a block of its own.
    if (!table.lead.empty()) out << one_line(table.lead + ':') << "\n\n";
    std::vector<std::string> headings;
    for (const table_column& c : table.columns) headings.push_back(c.whole);
    table_row(out, headings);
    out << '|';
    // The delimiter row sets alignment: ---: right-aligns numeric columns and :--- left-aligns
    // text.
    for (const table_column& c : table.columns) out << (c.numeric ? " ---: |" : " :--- |");
    out << '\n';
    for (const std::vector<std::string>& row : table.rows) table_row(out, row);
    // The blank line ends the table, so the next paragraph is not read as another row.
    out << '\n';
}

bool bold(look style) {
    return style == look::title || style == look::headline || style == look::heading;
}

}  // namespace

void write_markdown(std::ostream& out, const document& view) {
    for (const document_part& part : view.parts) {
        for (const block& b : part.blocks) {
            if ((b.shown & in_markdown) == 0) continue;
            switch (b.what) {
                case block::kind::lines:
                    for (const std::string& line : b.lines) {
                        out << (bold(b.style) ? "**" + one_line(line) + "**" : one_line(line))
                            << "\n\n";
                    }
                    break;
                case block::kind::list:
                    // The first line is the list's lead and is always read, so a list block needs
                    // at least one line; the items follow it.
                    out << "**" << one_line(b.lines.front()) << "**\n\n";
                    for (std::size_t i = 1; i < b.lines.size(); ++i) {
                        out << "- " << one_line(b.lines[i]) << '\n';
                    }
                    out << '\n';
                    break;
                case block::kind::table:
                    write_table(out, b.table);
                    break;
            }
        }
    }
}
