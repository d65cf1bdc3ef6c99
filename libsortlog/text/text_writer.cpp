#include "libsortlog/text/text_writer.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "libsortlog/format/quoted_name.h"

namespace {


// The columns text takes: one per character of its UTF-8.
std::size_t columns_of(const std::string& text, std::size_t from, std::size_t to) {
    std::size_t count = 0;
    for (std::size_t i = from; i < to && i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++count;
    }
    return count;
}

// A cell at its column's width, with a blank before it: numbers to the
// right; text to the left, after one blank.
std::string aligned(const std::string& text, std::size_t width, bool left) {
    const std::size_t shown = columns_of(text, 0, text.size());
    const std::size_t blanks = width > shown ? width - shown : 1;
    return left ? ' ' + text + std::string(blanks - 1, ' ') : std::string(blanks, ' ') + text;
}

// The columns of a terminal a line of text fits in.
constexpr std::size_t terminal_columns = 80;


// Each line of text on a line of its own, broken at the last blank that
// keeps it within the terminal's columns; what follows goes on, indented
// two more than the line. A word longer than a line stays whole.
void write_wrapped(std::ostream& out, const std::string& marked) {
    const std::string text = unmarked(marked);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        const std::string indent(line.find_first_not_of(' ') == std::string::npos
                                     ? 0
                                     : line.find_first_not_of(' ') + 2,
                                 ' ');
        while (columns_of(line, 0, line.size()) > terminal_columns) {
            std::size_t cut = std::string::npos;
            for (std::size_t i = indent.size(); i < line.size(); ++i) {
                if (line[i] == ' ' && columns_of(line, 0, i) <= terminal_columns) cut = i;
            }
            if (cut == std::string::npos) break;
            out << line.substr(0, cut) << '\n';
            const std::size_t next = line.find_first_not_of(' ', cut);
            std::string rest = indent;
            if (next != std::string::npos) rest.append(line, next, std::string::npos);
            line = std::move(rest);
        }
        out << line << '\n';
        if (end == text.size()) break;
        start = end + 1;
    }
}

void write_line(std::ostream& out, std::string line) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out << line << '\n';
}

void write_grid(std::ostream& out, const table_block& table) {
    const std::vector<table_column>& columns = table.columns;
    const bool drawn = !table.drawn_heading.empty();
    // Each column as wide as its widest value needs, with a blank before it:
    // a long value never shifts the columns after it.
    std::vector<std::size_t> widths(columns.size());
    for (std::size_t c = 0; c < columns.size(); ++c) {
        widths[c] = std::max(columns[c].least, drawn ? 0 : columns[c].header.size() + 1);
        for (const std::vector<std::string>& row : table.rows) {
            widths[c] = std::max(widths[c], columns_of(row[c], 0, row[c].size()) + 1);
        }
    }
    // Each group's title centred over its columns; one wider than they are
    // widens the last of them, with a blank more to keep two titles apart.
    std::string groups;
    for (std::size_t first = 0; first < columns.size();) {
        std::size_t last = first;
        while (last + 1 < columns.size() && columns[last + 1].group == columns[first].group) ++last;
        const std::string& title = columns[first].group;
        if (!title.empty()) {
            std::size_t span = 0;
            for (std::size_t c = first; c <= last; ++c) span += widths[c];
            if (span < title.size() + 2) {
                widths[last] += title.size() + 2 - span;
                span = title.size() + 2;
            }
            std::size_t start = 0;
            for (std::size_t c = 0; c < first; ++c) start += widths[c];
            const std::size_t at = start + (span - title.size() + 1) / 2;
            if (groups.size() < at) groups.append(at - groups.size(), ' ');
            groups += title;
        }
        first = last + 1;
    }
    if (!groups.empty()) out << groups << '\n';
    if (drawn) {
        // A right-aligned column's heading moves with its right edge; a
        // left-aligned one stays, and what follows it moves.
        std::vector<std::string> heading = table.drawn_heading;
        std::size_t at = 0;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const std::size_t extra = widths[c] - columns[c].least;
            const std::size_t insert_at = columns[c].left ? at + columns[c].least : at;
            for (std::string& line : heading) {
                if (extra > 0 && insert_at <= line.size()) line.insert(insert_at, extra, ' ');
            }
            at += widths[c];
        }
        for (const std::string& line : heading) out << line << '\n';
    } else {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            line += aligned(unmarked(columns[c].header), widths[c], columns[c].left);
        }
        write_line(out, line);
    }
    for (const std::vector<std::string>& row : table.rows) {
        std::string line;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            line += aligned(row[c], widths[c], columns[c].left);
        }
        write_line(out, line);
    }
}

void write_block(std::ostream& out, const block& b) {
    switch (b.what) {
        case block::kind::lines:
            for (const std::string& line : b.lines) write_wrapped(out, line);
            break;
        case block::kind::list:
            write_wrapped(out, b.lines.front());
            for (std::size_t i = 1; i < b.lines.size(); ++i) write_wrapped(out, "  " + b.lines[i]);
            break;
        case block::kind::table:
            if (!b.table.lead.empty()) write_wrapped(out, b.table.lead + ':');
            if (b.table.row_sentences.empty()) {
                write_grid(out, b.table);
            } else {
                for (const std::string& sentence : b.table.row_sentences) {
                    out << unmarked(sentence) << '\n';
                }
            }
            break;
    }
}

}  // namespace

void write_text(std::ostream& out, const document& view) {
    bool first = true;
    for (const document_part& part : view.parts) {
        const bool shown = std::any_of(part.blocks.begin(), part.blocks.end(),
                                       [](const block& b) { return (b.shown & in_text) != 0; });
        if (!shown) continue;
        if (!first) out << '\n';
        first = false;
        for (const block& b : part.blocks) {
            if ((b.shown & in_text) != 0) write_block(out, b);
        }
    }
}
