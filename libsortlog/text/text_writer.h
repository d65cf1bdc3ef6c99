#pragma once

#include <iosfwd>

#include "libsortlog/report/document.h"

// A document as the terminal shows it: parts apart by a blank line, each
// line of a block on a line of its own, tables in columns as wide as their
// widest value (never narrower than the column's least width), group titles
// centred over their columns, and rows told as sentences where a table has
// them.
void write_text(std::ostream& out, const document& view);
