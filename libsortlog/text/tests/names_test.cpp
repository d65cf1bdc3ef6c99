// A log's name is text someone else chose: in every format it stays a name,
// and nothing in it reorders, links or marks up what is around it.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "libsortlog/model/summary.h"
#include "libsortlog/report/views.h"
#include "libsortlog/text/html.h"
#include "libsortlog/text/markdown.h"
#include "libsortlog/text/text_writer.h"
#include "tests/sortlog/records.h"

namespace {

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

TEST(names, stay_names_in_the_text_markdown_and_the_page) {
    const log_summary summary = summarise(two_runs());
    // A right-to-left override, and names GitHub's Markdown would make links of.
    const std::string reversing = "ev\xe2\x80\xae" "il.txt";
    const ideal_speedup ideal{2, true, "--threads"};
    const std::vector<shown_log> logs{{reversing, summary, ideal},
                                      {"www.example.com.txt", summary, ideal},
                                      {"ci@example.org.txt", summary, ideal}};
    const document view = side_by_side_view(logs);

    std::ostringstream text;
    write_text(text, view);
    EXPECT_EQ(text.str().find(reversing), std::string::npos);
    EXPECT_NE(text.str().find("'ev'$'\\342\\200\\256''il.txt': ideal 2"), std::string::npos);
    EXPECT_EQ(text.str().find("\xee\x80"), std::string::npos) << "a name's mark reached the text";

    std::ostringstream markdown;
    write_markdown(markdown, view);
    for (const std::string name : {"www.example.com.txt", "ci@example.org.txt"}) {
        EXPECT_GT(count(markdown.str(), name), 0U);
        EXPECT_EQ(count(markdown.str(), name), count(markdown.str(), "`'" + name + "'`"))
            << markdown.str();
    }

    html_page page;
    page.main_id = "logs";
    page.main_heading = "Side by side";
    page.main = view;
    for (const shown_log& log : logs) {
        page.logs.push_back({"log", "log: ", log.name, log.ideal, summary.suspects_share,
                             one_log_view(log, false)});
    }
    std::ostringstream html;
    write_html_page(html, page);
    // Where the name stands as it is, it is isolated; the sentences quote it.
    EXPECT_GT(count(html.str(), reversing), 0U);
    EXPECT_EQ(count(html.str(), reversing), count(html.str(), "<bdi>" + reversing + "</bdi>"));
    EXPECT_EQ(count(html.str(), "<bdi>"), count(html.str(), "</bdi>"));
    EXPECT_EQ(html.str().find("\xee\x80"), std::string::npos) << "a name's mark reached the page";
}

}  // namespace
