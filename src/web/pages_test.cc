#include "web/pages.h"

#include <gtest/gtest.h>

#include <string>

namespace qreport::web {
namespace {

using nlohmann::json;

ClientRow Row(std::string name, bool form_route = true) {
  ClientRow row;
  row.name = std::move(name);
  row.employer = "ACME";
  row.year = "2026";
  row.quarter = 2;
  row.form_route = form_route;
  row.ready = true;
  return row;
}

bool Has(const std::string& html, std::string_view part) { return html.find(part) != std::string::npos; }

TEST(ServerPages, TextsFromTheFolderAreEscapedAndLinksEncoded) {
  ListPage page;
  ClientRow odd = Row("a<b>&\"c'");
  odd.employer = "<script>alert(1)</script> & SONS";
  page.rows = {odd};
  page.matching = page.clients = 1;
  std::string html = ClientsListHtml(page, ListQuery{}, "/srv/<root>");
  EXPECT_FALSE(Has(html, "<script>")) << html;
  EXPECT_FALSE(Has(html, "a<b>")) << html;
  EXPECT_TRUE(Has(html, "&lt;script&gt;alert(1)&lt;/script&gt; &amp; SONS")) << html;
  EXPECT_TRUE(Has(html, "href=\"/clients/a%3Cb%3E%26%22c%27\">a&lt;b&gt;&amp;&quot;c&#39;</a>")) << html;
  EXPECT_TRUE(Has(html, "<code>/srv/&lt;root&gt;</code>")) << html;

  json client = {{"name", "a<b>"}, {"employer", "<i>"}, {"pages", 2}, {"report", 0}, {"scheduleB", nullptr},
                 {"currentReturn", {{"title", "<t>"}, {"rows", {{{"line", "1"}, {"caption", "<c>"},
                                                                  {"column1", "1.00"}, {"column2", ""}}}}}}};
  std::string report = ReportPageHtml(client);
  for (const char* raw : {"<i>", "<t>", "<c>", "a<b>"}) EXPECT_FALSE(Has(report, raw)) << raw << "\n" << report;
  EXPECT_TRUE(Has(report, "src=\"/api/clients/a%3Cb%3E/page/2.png\"")) << report;
}

TEST(ServerPages, TheListLinksToItsOtherPages) {
  struct Case {
    const char* what;
    std::size_t offset, rows, matching;
    const char* previous;  // the previous page's link, or nullptr for none
    const char* next;
  } cases[] = {
      {"first of three pages", 0, 50, 120, nullptr, "/?offset=50"},
      {"middle page", 50, 50, 120, "/?offset=0", "/?offset=100"},
      {"last page", 100, 20, 120, "/?offset=50", nullptr},
      {"an offset not on a page boundary", 30, 50, 120, "/?offset=0", "/?offset=80"},
      {"one page only", 0, 7, 7, nullptr, nullptr},
      {"past the end", 500, 0, 120, "/?offset=450", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListPage page;
    for (std::size_t i = 0; i < c.rows; ++i) page.rows.push_back(Row("c" + std::to_string(i)));
    page.matching = page.clients = c.matching;
    ListQuery query;
    query.offset = c.offset;
    std::string html = ClientsListHtml(page, query, "/root");
    EXPECT_EQ(Has(html, "Previous page"), c.previous != nullptr) << html;
    EXPECT_EQ(Has(html, "Next page"), c.next != nullptr) << html;
    if (c.previous) {
      EXPECT_TRUE(Has(html, std::string("href=\"") + c.previous + "\">Previous page")) << html;
    }
    if (c.next) {
      EXPECT_TRUE(Has(html, std::string("href=\"") + c.next + "\">Next page")) << html;
    }
  }
}

TEST(ServerPages, RowsSayWhatIsPrintedAndWhatIsNotKnownYet) {
  ListPage page;
  ClientRow pending;
  pending.name = "later";
  ClientRow warned = Row("warned", /*form_route=*/false);
  warned.warnings = 2;
  warned.errors = 1;
  page.rows = {Row("formal"), warned, pending};
  page.matching = page.clients = 3;
  std::string html = ClientsListHtml(page, ListQuery{}, "/root");
  EXPECT_TRUE(Has(html, "<td>Quarterly worksheet with Form 941/944</td>")) << html;
  EXPECT_TRUE(Has(html, "<td>Worksheet only (payroll year 2004 or earlier)</td>")) << html;
  EXPECT_TRUE(Has(html, "<td>1 error, 2 warnings</td>")) << html;
  EXPECT_TRUE(Has(html, "<td>not checked yet</td>")) << html;
  EXPECT_TRUE(Has(html, "Clients 1 to 3 of 3")) << html;
  EXPECT_TRUE(Has(html, "<noscript>")) << "the page says the dialog needs the script";
}

TEST(ServerPages, AReportPageWithoutAReportSaysHowToWriteOne) {
  std::string html = ReportPageHtml({{"name", "new"}, {"pages", 0}, {"report", nullptr}, {"currentReturn", nullptr}});
  EXPECT_FALSE(Has(html, "<img")) << html;
  EXPECT_FALSE(Has(html, "Download PDF")) << html;
  EXPECT_TRUE(Has(html, "No report yet")) << html;
  EXPECT_TRUE(Has(html, "qreport run")) << html;
}

}  // namespace
}  // namespace qreport::web
