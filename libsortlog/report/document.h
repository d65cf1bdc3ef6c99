#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What a reader of a report sees, apart from how any format lays it out:
// the views (views.h) build a document once, and the text, Markdown and HTML
// writers each lay out its blocks their own way. A new view is a builder of
// documents; a new format, one writer of them.

// How a block reads: a plain line, a note beside the figures, a warning, the
// answer a reader looks for first, a title, or the heading of a listing.
enum class look { plain, note, warning, headline, title, heading };

// The formats that show a block: a block may belong to one layout only (the
// Markdown and HTML reports put the answer first, the text output last).
constexpr unsigned in_text = 1;
constexpr unsigned in_markdown = 2;
constexpr unsigned in_html = 4;
constexpr unsigned in_every_format = in_text | in_markdown | in_html;

// A column of a table. The text table shows header (under its group's
// title, if any), at least least characters wide with the blank before it;
// the Markdown and HTML tables, which have no group titles, show whole.
struct table_column {
    std::string header;
    std::string whole;
    std::string group;       // the title over a run of columns in the text table
    std::size_t least = 0;
    bool numeric = true;     // set right in Markdown and HTML
    bool left = false;       // set left in the text table
};

struct table_block {
    std::vector<table_column> columns;
    std::vector<std::vector<std::string>> rows;
    // Said before the table ("lead:" in text and Markdown), and HTML's
    // caption; where it is empty, caption is HTML's alone.
    std::string lead;
    std::string caption;
    // The text table's heading drawn whole, in place of the headers: a
    // column grown past its least width moves the heading after it along.
    std::vector<std::string> drawn_heading;
    // Where the text output tells each row as a sentence instead.
    std::vector<std::string> row_sentences;
};

struct block {
    enum class kind { lines, table, list };
    kind what = kind::lines;
    look style = look::plain;
    unsigned shown = in_every_format;
    // kind::lines: each a line of the text output and a paragraph elsewhere;
    // a line may hold a newline where the text output wraps it.
    // kind::list: the lead, then one item per line.
    std::vector<std::string> lines;
    table_block table;
};

// Parts are set apart by a blank line in the text output.
struct document_part {
    std::vector<block> blocks;
};
struct document {
    std::vector<document_part> parts;
};

// Builders of blocks, for the views.
block lines_block(std::vector<std::string> lines, look style = look::plain,
                  unsigned shown = in_every_format);
block table_of(table_block table, unsigned shown = in_every_format);
block list_block(std::string lead, std::vector<std::string> items, look style,
                 unsigned shown = in_every_format);
