#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/compare/compare.h"
#include "libsortlog/model/ideal.h"
#include "libsortlog/model/summary.h"

// The outputs as GitHub-flavoured Markdown, to paste into a pull request or
// an issue: the tables as Markdown tables, numbers right-aligned, and every
// line the text output has beside its table (the ideal, the noise, the
// warnings, what was left out) as a paragraph, so that a paste carries all
// the text says. The cells and lines are the text outputs' own.

// The log's name, the table of one log and its notes, then the runs: every
// one when every_run is set (--runs), else as the text output lists them.
void write_markdown_table(std::ostream& out, const log_summary& summary,
                          const ideal_speedup& ideal, const std::string& log_name, bool every_run);

// The headline, what is compared and how, the comparison's table with the
// headline as its last row, then the notes under it.
void write_markdown_comparison(std::ostream& out, const log_comparison& comparison,
                               const std::string& baseline_name, const std::string& log_name);

// Several logs against one baseline (compare_with_baseline): every log's
// headline first, the preamble, then each log's heading, table and notes.
void write_markdown_comparisons(std::ostream& out, const std::vector<log_comparison>& comparisons,
                                const std::string& baseline_name,
                                const std::vector<std::string>& log_names);
