#include "cli/help_format.h"

#include <algorithm>
#include <set>
#include <sstream>

#include "text/counts.h"
#include "text/nearest_name.h"

namespace qreport::cli {

HelpFormat::HelpFormat() {
  label("Positionals", "Arguments");
  label("Subcommands", "Commands");
  label("REQUIRED", "");
  column_width(26);
}

std::string HelpFormat::make_usage(const CLI::App* app, std::string name) const {
  std::ostringstream out;
  out << "usage: " << name;
  for (const CLI::Option* opt : app->get_options([](const CLI::Option* o) { return o->get_positional(); })) {
    std::string shown = opt->get_name(true, false);
    if (opt->get_expected_max() > 1) shown += "...";
    out << " " << (opt->get_required() ? shown : "[" + shown + "]");
  }
  for (const CLI::Option* opt : app->get_options([app](const CLI::Option* o) {
         return o->nonpositional() && o != app->get_help_ptr() && o != app->get_version_ptr();
       })) {
    // The short name where there is one, as a person types it ("-o OUT.pdf").
    std::string shown = opt->get_snames().empty() ? opt->get_name() : "-" + opt->get_snames().front();
    if (opt->get_type_size() != 0 && !opt->get_type_name().empty()) shown += " " + opt->get_type_name();
    out << " " << (opt->get_required() ? shown : "[" + shown + "]");
  }
  if (!app->get_subcommands({}).empty()) out << " CMD [ARGS]";
  out << "\n";
  return out.str();
}

std::string HelpFormat::make_option_opts(const CLI::Option* opt) const {
  std::ostringstream out;
  if (!opt->get_option_text().empty()) return " " + opt->get_option_text();
  if (opt->get_type_size() != 0) {
    if (!opt->get_type_name().empty()) out << " " << get_label(opt->get_type_name());
    if (!opt->get_default_str().empty()) out << "=" << opt->get_default_str();
    if (opt->get_expected_max() == CLI::detail::expected_max_vector_size) {
      out << " ...";
    } else if (opt->get_expected_min() > 1) {
      out << " x " << opt->get_expected();
    }
  }
  if (!opt->get_envname().empty()) out << " (env: " << opt->get_envname() << ")";
  return out.str();
}

namespace {

// "--a", "--a or --b", "--a, --b or --c".
std::string InWords(const std::set<CLI::Option*>& options) {
  std::vector<std::string> names;
  for (const CLI::Option* o : options) names.push_back(o->get_name());
  std::sort(names.begin(), names.end());
  return ListInWords(names, "or");
}

}  // namespace

std::string HelpFormat::make_option_desc(const CLI::Option* opt) const {
  std::string text = opt->get_description();
  if (!opt->get_needs().empty()) text += "; needs " + InWords(opt->get_needs());
  if (!opt->get_excludes().empty()) text += "; cannot be used with " + InWords(opt->get_excludes());
  return text;
}

std::string HelpFormat::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const {
  if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
  std::ostringstream out;
  out << make_usage(app, name) << "\n";
  if (!app->get_description().empty()) out << app->get_description() << ".\n";
  if (!app->get_footer().empty()) out << "\n" << app->get_footer() << "\n";
  // Each group starts with its own blank line.
  out << make_positionals(app) << make_groups(app, mode) << make_subcommands(app, mode);
  return out.str();
}

namespace {

// The text after the last ": " of a parser message ("The following argument was not expected:
// b c" gives "b c").
std::string AfterColon(const std::string& message) {
  std::size_t at = message.rfind(": ");
  return at == std::string::npos ? message : message.substr(at + 2);
}

// The long options of `app` as typed ("--json"), its help and version flags included.
std::vector<std::string> OptionNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::Option* opt : app.get_options([](const CLI::Option* o) { return o->nonpositional(); })) {
    for (const std::string& name : opt->get_lnames()) names.push_back("--" + name);
  }
  return names;
}

}  // namespace

std::string DidYouMean(const std::string& typed, const std::vector<std::string>& names) {
  std::string nearest = NearestName(typed, names);
  return nearest.empty() ? "" : "; did you mean " + nearest + "?";
}

std::vector<std::string> CommandNames(const CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; })) names.push_back(command->get_name());
  return names;
}

std::string PlainUsageError(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& args) {
  const std::string message = error.what();
  if (app.get_subcommands().empty()) {
    if (args.empty()) return "no command given";
    if (args.front().empty() || args.front()[0] != '-') {
      return "unknown command '" + args.front() + "'" + DidYouMean(args.front(), CommandNames(app));
    }
    return "unknown option " + args.front() + DidYouMean(args.front(), OptionNames(app));
  }
  if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
    // An unknown option says it best (its value is left over too), else the first argument the
    // parser could not place.
    std::istringstream extras(AfterColon(message));
    std::string first, word;
    while (extras >> word) {
      if (first.empty() || (word.size() > 1 && word[0] == '-' && first[0] != '-')) first = word;
    }
    if (first.size() > 1 && first[0] == '-') {
      return "unknown option " + first + DidYouMean(first.substr(0, first.find('=')), OptionNames(*app.get_subcommands().back()));
    }
    return "unexpected argument '" + first + "'";
  }
  if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
    // "--json excludes --csv"
    std::size_t at = message.find(" excludes ");
    if (at != std::string::npos) return message.substr(0, at) + " cannot be used with " + message.substr(at + 10);
  }
  if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
    std::size_t colon = message.find(':');
    if (colon != std::string::npos) return message.substr(0, colon) + " needs a value";
  }
  if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
    const std::string suffix = " is required";
    if (message.size() > suffix.size() && message.ends_with(suffix)) {
      return message.substr(0, message.size() - suffix.size()) + " is missing";
    }
  }
  return message;
}

std::string HelpCommandFor(const CLI::App& app) {
  std::string command = app.get_name();
  if (!app.get_subcommands().empty()) command += " " + app.get_subcommands().back()->get_name();
  return command + " --help";
}

}  // namespace qreport::cli
