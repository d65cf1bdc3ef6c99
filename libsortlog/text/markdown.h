#pragma once

#include <iosfwd>

#include "libsortlog/report/document.h"

// A document as GitHub-flavoured Markdown, to paste into a pull request or
// an issue: titles and the answer in bold, every line the text output has
// beside its tables as a paragraph (a paste carries all the text says), the
// tables as Markdown tables with their whole headings, numbers
// right-aligned. Every text is escaped: nothing in a name makes markup.
void write_markdown(std::ostream& out, const document& view);
