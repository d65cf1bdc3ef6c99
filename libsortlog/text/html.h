#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "libsortlog/model/ideal.h"
#include "libsortlog/model/suspects.h"
#include "libsortlog/report/document.h"

// A log on the page: named in the header with its own ideal and its share of
// suspect entries, and given a section of its own with its own view.
struct page_log {
    std::string id;    // the section's, unique in the page
    std::string role;  // "baseline: ", "log: " or ""
    std::string name;
    ideal_speedup ideal;
    suspect_share suspects;
    document view;
};

struct html_page {
    std::string title;
    std::vector<page_log> logs;
    // What the logs say together: a comparison, or several logs side by
    // side; none for one log.
    std::string main_id;
    std::string main_heading;
    document main;
    std::string chart_svg;      // as --svg writes it, drawn inline
    std::string chart_caption;
    std::string date;           // when it was written
};

// The report as one self-contained HTML page, to open offline, mail or keep
// as a CI artefact: no script, no file, font or style from outside. Each
// log named with its ideal and its share of suspect entries; what the logs
// say together; the chart inline; each log's own section; sortlog's version
// and the date. Real tables (<th scope>) with the text outputs' own cells;
// on a narrow screen each row of a table stands as a list of its cells, and
// a printed page keeps a table's rows and the chart whole.
void write_html_page(std::ostream& out, const html_page& page);
