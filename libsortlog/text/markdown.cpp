#include "libsortlog/text/markdown.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "libsortlog/format/escape.h"

namespace {

// On one line: a line of text in the source may wrap when rendered.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return markdown_text(text);
}

void table_row(std::ostream& out, const std::vector<std::string>& cells) {
    out << '|';
    for (const std::string& cell : cells) out << ' ' << markdown_text(cell) << " |";
    out << '\n';
}

void write_table(std::ostream& out, const table_block& table) {
    if (!table.lead.empty()) out << one_line(table.lead + ':') << "\n\n";
    std::vector<std::string> headings;
    for (const table_column& c : table.columns) headings.push_back(c.whole);
    table_row(out, headings);
    out << '|';
    for (const table_column& c : table.columns) out << (c.numeric ? " ---: |" : " :--- |");
    out << '\n';
    for (const std::vector<std::string>& row : table.rows) table_row(out, row);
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
