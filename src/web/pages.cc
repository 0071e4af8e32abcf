#include "web/pages.h"

#include <ctime>

#include "text/counts.h"

namespace qreport::web {
namespace {

using nlohmann::json;

// The head of every page the server writes whole, up to and including <main>.
std::string PageStart(std::string_view title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         HtmlEscaped(title) +
         "</title>\n<link rel=\"stylesheet\" href=\"/app.css\">\n</head>\n<body>\n"
         "<header class=\"top\"><a href=\"/\" class=\"brand\">qreport</a>"
         "<span class=\"sub\">quarterly payroll-tax reports</span></header>\n<main>\n";
}

constexpr std::string_view kPageEnd = "</main>\n</body>\n</html>\n";

// When a file was written, as the script shows it: "YYYY-MM-DD HH:MM", local time.
std::string WrittenAt(long long seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (::localtime_r(&t, &local) == nullptr) return "";
  char text[32];
  std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
  return std::string(text, n);
}

std::string Count(std::size_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

std::string FindingsText(const ClientRow& row) {
  if (!row.ready) return "not checked yet";
  if (row.errors == 0 && row.warnings == 0) return "no findings";
  std::string text;
  if (row.errors != 0) text = Counted(row.errors, "error", "errors");
  if (row.warnings != 0) text += (text.empty() ? "" : ", ") + Counted(row.warnings, "warning", "warnings");
  return text;
}

std::string Cell(std::string_view text) { return "<td>" + HtmlEscaped(text) + "</td>"; }

std::string RowHtml(const ClientRow& row) {
  const std::string report_page = "/clients/" + PathSegment(row.name);
  std::string html = "<tr data-client=\"" + HtmlEscaped(row.name) + "\"><td><a class=\"client-link\" href=\"" +
                     report_page + "\">" + HtmlEscaped(row.name) + "</a></td>";
  if (!row.ready) return html + "<td colspan=\"4\">\u2026</td>" + Cell(FindingsText(row)) + "</tr>\n";
  html += Cell(row.employer);
  html += Cell(row.quarter != 0 ? "Q" + std::to_string(row.quarter) + " " + row.year : row.year);
  html += Cell(PrintedCaption(row.form_route));
  html += row.has_report ? "<td><a href=\"" + report_page + "\">" + HtmlEscaped(WrittenAt(row.report_time)) + "</a></td>"
                         : Cell("none");
  return html + Cell(FindingsText(row)) + "</tr>\n";
}

std::string Download(const std::string& href, const std::string& name, std::string_view caption) {
  return "<a class=\"action\" href=\"" + href + "\" download=\"" + HtmlEscaped(name) + "\">" + HtmlEscaped(caption) +
         "</a>\n";
}

// The pictures of `pages` pages under `base` ("…/page/N.png"), each described by `note_id`.
std::string Figures(const std::string& base, std::size_t pages, std::string_view what, std::string_view note_id) {
  std::string html;
  for (std::size_t n = 1; n <= pages; ++n) {
    const std::string number = std::to_string(n);
    html += "<figure class=\"page\"><img src=\"" + base + number + ".png\" alt=\"" + HtmlEscaped(what) + number +
            "\"" + (n > 2 ? " loading=\"lazy\"" : "") + " aria-describedby=\"" + std::string(note_id) +
            "\"><figcaption>" + HtmlEscaped(what) + number + " of " + std::to_string(pages) +
            "</figcaption></figure>\n";
  }
  return html;
}

std::string CurrentReturnHtml(const json& current) {
  std::string html = "<table class=\"lines current\" id=\"current-return\"><caption>" +
                     HtmlEscaped(current.value("title", "")) +
                     ": the lines to file</caption>\n<thead><tr><th>Line</th><th>Caption</th><th>Column 1</th>"
                     "<th>Column 2</th></tr></thead>\n<tbody>\n";
  for (const json& row : current.value("rows", json::array())) {
    html += "<tr>" + Cell(row.value("line", "")) + Cell(row.value("caption", "")) + "<td class=\"amount\">" +
            HtmlEscaped(row.value("column1", "")) + "</td><td class=\"amount\">" + HtmlEscaped(row.value("column2", "")) +
            "</td></tr>\n";
  }
  return html + "</tbody></table>\n";
}

}  // namespace

std::string_view PrintedCaption(bool form_route) {
  return form_route ? "Quarterly worksheet with Form 941/944" : "Worksheet only (payroll year 2004 or earlier)";
}

std::string HtmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string PathSegment(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 15];
    }
  }
  return out;
}

std::string ClientsListHtml(const ListPage& page, const ListQuery& query, std::string_view root) {
  std::string html = "<h1>Clients</h1>\n<p class=\"root\">Folder: <code>" + HtmlEscaped(root) + "</code></p>\n";
  html +=
      "<noscript><p class=\"noscript\">Each client's name opens its report: its pages and downloads. Writing a "
      "report needs the client's dialog, and the dialog needs JavaScript; without it, the qreport command does that "
      "work: qreport run on a client folder.</p></noscript>\n";
  // Only the first computation is worth a line: a later pass only looks for changes, and this
  // page, written once, would go on saying it looks.
  if (page.running && page.first) {
    html += "<p class=\"progress\">computing " + Count(page.done) + " of " + Count(page.of) +
            " clients; the page loads again by itself until they are done.</p>\n";
  }
  const std::size_t first = page.matching == 0 ? 0 : query.offset + 1;
  const std::size_t last = query.offset + page.rows.size();
  std::string summary = page.matching == 0 ? (page.clients != 0 ? "No client matches." : "No client folders here.")
                                           : "Clients " + Count(first) + " to " + Count(last) + " of " +
                                                 Count(page.matching);
  html += "<p id=\"list-summary\" class=\"summary\">" + HtmlEscaped(summary) + "</p>\n";
  html += "<table class=\"clients\" aria-describedby=\"list-summary\"><caption class=\"visually-hidden\">Clients"
          "</caption>\n<thead><tr><th scope=\"col\">Client</th><th scope=\"col\">Employer</th><th scope=\"col\">"
          "Quarter</th><th scope=\"col\">What is printed</th><th scope=\"col\">Last report</th><th scope=\"col\">"
          "Findings</th></tr></thead>\n<tbody>\n";
  for (const ClientRow& row : page.rows) html += RowHtml(row);
  html += "</tbody></table>\n";
  const bool earlier = query.offset > 0 && page.matching > 0;
  const bool later = last < page.matching;
  if (earlier || later) {
    html += "<nav class=\"pager\" aria-label=\"Pages of clients\">";
    if (earlier) {
      std::size_t previous = query.offset > query.limit ? query.offset - query.limit : 0;
      html += "<a class=\"action\" href=\"/?offset=" + std::to_string(previous) + "\">Previous page</a> ";
    }
    if (later) html += "<a class=\"action\" href=\"/?offset=" + std::to_string(last) + "\">Next page</a>";
    html += "</nav>\n";
  }
  return html;
}

std::string ReportPageHtml(const json& client) {
  const std::string name = client.value("name", "");
  const std::string employer = client.value("employer", "");
  const std::string base = "/api/clients/" + PathSegment(name);
  const std::size_t pages = client.value("pages", std::size_t{0});
  std::string html = PageStart("qreport: report of " + name);
  html += "<p class=\"crumbs\"><a href=\"/\">Clients</a> / " + HtmlEscaped(name) + "</p>\n";
  html += "<h1>" + HtmlEscaped(employer.empty() ? name : employer) + "</h1>\n";
  const int quarter = client.value("quarter", 0);
  const std::string year = client.value("year", "");
  const json& written = client.contains("report") ? client["report"] : json();
  html += "<p class=\"meta\">" + HtmlEscaped(quarter != 0 ? "Quarter " + std::to_string(quarter) + " " + year : year) +
          " \u00b7 " +
          HtmlEscaped(written.is_number() ? "written " + WrittenAt(written.get<long long>()) : "no report yet") +
          "</p>\n";

  // The findings of the checks, which the clients list only counts.
  const json& findings = client.contains("findings") ? client["findings"] : json();
  if (findings.is_array()) {
    html += "<section class=\"findings\" aria-labelledby=\"findings-title\"><h2 id=\"findings-title\">Findings"
            "</h2>\n";
    if (findings.empty()) html += "<p>The checks found nothing to correct.</p>\n";
    if (!findings.empty()) html += "<ul>\n";
    for (const json& f : findings) {
      const std::string severity = f.value("severity", "");
      html += "<li class=\"" + HtmlEscaped(severity) + "\"><strong>" +
              HtmlEscaped(severity == "error" ? "Error" : "Warning") + "</strong> " + HtmlEscaped(f.value("code", "")) +
              ": " + HtmlEscaped(f.value("message", "")) + "</li>\n";
    }
    if (!findings.empty()) html += "</ul>\n";
    html += "</section>\n";
  }

  html += "<div class=\"actions\">\n";
  if (pages > 0) {
    html += Download(base + "/report.pdf", name + "-report.pdf", "Download PDF");
    html += Download(base + "/report.txt", name + "-report.txt", "Download report.txt");
  }
  const json& current = client.contains("currentReturn") ? client["currentReturn"] : json();
  if (current.is_object()) {
    html += Download(base + "/return.pdf", name + "-return.pdf", "Download filing sheet (PDF)");
    html += Download(base + "/return.json", name + "-return.json", "Download return JSON");
  }
  html += "<a class=\"action\" href=\"/#/dialog/" + PathSegment(name) +
          "\">Open the dialog (needs JavaScript)</a>\n</div>\n";

  if (pages == 0) {
    html += "<p class=\"pages-note\">No report yet. Writing one needs the client's dialog, which needs JavaScript; "
            "without it, qreport run on the client folder writes it.</p>\n";
  } else {
    html += "<p class=\"pages-note\" id=\"pages-note\">The pages below are pictures of the printed report; its printer "
            "text is <a href=\"" + base + "/report.txt\" download=\"" + HtmlEscaped(name) + "-report.txt\">report.txt"
            "</a>.</p>\n";
  }
  html += "<div class=\"report\"><div class=\"pages\">\n" + Figures(base + "/page/", pages, "Page ", "pages-note");
  const json& schedule_b = client.contains("scheduleB") ? client["scheduleB"] : json();
  if (schedule_b.is_object() && schedule_b.value("shown", false)) {
    html += "<div class=\"schedule-b\"><h2>Schedule B</h2><p class=\"schedule-b-links\" id=\"schedule-b-note\">The "
            "pages below are pictures of Schedule B; its text: " +
            Download(base + "/scheduleb.pdf", name + "-scheduleb.pdf", "Download Schedule B PDF") + " \u00b7 " +
            Download(base + "/scheduleb.txt", name + "-scheduleb.txt", "scheduleb.txt") + "</p>\n" +
            Figures(base + "/scheduleb/", schedule_b.value("pages", std::size_t{0}), "Schedule B page ",
                    "schedule-b-note") +
            "</div>\n";
  }
  html += "</div>\n";
  if (current.is_object()) html += "<div class=\"tables\">" + CurrentReturnHtml(current) + "</div>\n";
  html += "</div>\n";
  return html + std::string(kPageEnd);
}

}  // namespace qreport::web
