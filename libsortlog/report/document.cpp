/*
 * Builders that fill a block for the views. Each one sets the kind, the style and the formats
 * given; a list keeps its lead as its first line, ahead of its items.
 */
#include "libsortlog/report/document.h"

#include <utility>

block lines_block(std::vector<std::string> lines, look style, unsigned shown) {
    block b;
    b.lines = std::move(lines);
    b.style = style;
    b.shown = shown;
    return b;
}

block table_of(table_block table, unsigned shown) {
    block b;
    b.what = block::kind::table;
    b.table = std::move(table);
    b.shown = shown;
    return b;
}

block list_block(std::string lead, std::vector<std::string> items, look style, unsigned shown) {
    block b;
    b.what = block::kind::list;
    b.style = style;
    b.shown = shown;
    b.lines.push_back(std::move(lead));
    for (std::string& item : items) b.lines.push_back(std::move(item));
    return b;
}
