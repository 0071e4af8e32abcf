// The pages, script and style sheet of `qreport serve`, built into the program so that it needs
// nothing from outside to show them. In the page, "{{TOKEN}}" is replaced with the server's token,
// "{{HEAD}}" with what the head needs further and "{{CLIENTS}}" with the clients list as the
// server writes it (see pages.h), which the script draws again when it runs.
#pragma once

#include <string_view>

namespace qreport::web {

extern const std::string_view kIndexHtml;
extern const std::string_view kAppJs;
extern const std::string_view kAppCss;

}  // namespace qreport::web
