// The pages of `qreport serve` as the server writes them, for a browser that runs no script: the
// clients list (a page of rows of the same query the list's JSON answers) inside the index page,
// which the script replaces when it runs, and a client's report page (its pictures and
// downloads) drawn from the same document the report's JSON is. Every text from a client folder
// is HTML-escaped; the links carry no token, since the browser sends the server's cookie with
// them as it does with the script's requests.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "web/client_index.h"

namespace qreport::web {

// What a client's report prints, as the list says it: the form route's "Quarterly worksheet with
// Form 941/944", or the short route's "Worksheet only (payroll year 2004 or earlier)".
std::string_view PrintedCaption(bool form_route);

// `text` with &, <, >, " and ' written as character references.
std::string HtmlEscaped(std::string_view text);

// `text` as one segment of a URL path: every byte but letters, digits and -._~ percent-encoded.
std::string PathSegment(std::string_view text);

// The clients list of `page` (asked for with `query`, under `root`), with links to the previous
// and next pages of rows when there are any ("/?offset=N"), and a note that writing a report
// needs the script. The contents of the index page's <main>.
std::string ClientsListHtml(const ListPage& page, const ListQuery& query, std::string_view root);

// A client's report page, a whole document, from `client`: the document the report's JSON sends
// (name, employer, quarter, year, report, pages, scheduleB, currentReturn).
std::string ReportPageHtml(const nlohmann::json& client);

}  // namespace qreport::web
