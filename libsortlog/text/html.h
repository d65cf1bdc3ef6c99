#pragma once

#include <iosfwd>
#include <string>

#include "libsortlog/compare/compare.h"
#include "libsortlog/model/ideal.h"
#include "libsortlog/model/summary.h"

// One log of the report, named as the user gave it.
struct html_log {
    std::string name;
    const log_summary& summary;
};

// What the report shows. With a comparison, the baseline is set too.
struct html_report {
    html_log log;
    const html_log* baseline = nullptr;
    const log_comparison* comparison = nullptr;
    ideal_speedup ideal;  // the log's; with a comparison, each log's is the comparison's
    bool every_run = false;  // --runs: every run, else the overview
    std::string chart_svg;   // the chart as --svg writes it, drawn inline
    std::string date;        // when it was written
};

// The report as one self-contained HTML page, to open offline, mail or keep
// as a CI artefact: no script, no file, font or style from outside. Each
// log named with its ideal and its share of suspect entries; with a
// comparison its headline, table and notes; the chart inline; each log's
// table with its notes, its runs and its suspect entries; sortlog's version
// and the date. Real tables (<th scope>), the text outputs' own cells; on
// a narrow screen each row of a table stands as a list of its cells, and a
// printed page keeps a table's rows and the chart whole.
void write_html_report(std::ostream& out, const html_report& report);
