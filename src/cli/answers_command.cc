#include "cli/answers_command.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "cli/command.h"
#include "data/errors.h"
#include "data/replace_file.h"
#include "platform/platform.h"
#include "run/run_session.h"

namespace qreport::cli {
namespace {

struct AnswersOptions {
  std::string data_dir;
  std::string output;
  std::string kind = "941";
  bool force = false;
};

// The answers text of the client: the session opens the client as a run that only looks (it
// writes nothing and reads a missing record file as empty) and gives its dialog's first values.
std::string ClientAnswers(const AnswersOptions& o) {
  RunSetup setup;
  setup.data_dir = o.data_dir;
  setup.rates_dir = RatesFolderFor(o.data_dir, "");
  setup.report_kind = o.kind;
  setup.writes_report = false;
  PlatformOptions options;
  options.has_printer_reply = true;
  options.never_interactive = true;
  auto platform = MakePlatform(options);
  RunSession session(std::move(setup), *platform);
  const DialogTable dialog = session.Dialog();
  const std::string ending = session.route() == Route::kForm ? "done" : "date_ok";
  std::string heading = "Answers for 'qreport run " + o.data_dir + " --answers FILE': the dialog '" + dialog.title +
                        "'\nwith the values it starts with. A line is NAME=TEXT (a check box takes 1 or 0); the\n"
                        "control's number may stand for its name. The lines play in order until the dialog's\n"
                        "button ends it (" + ending + ", last here); qreport-run(1) lists every name.";
  if (session.route() == Route::kForm) {
    heading += "\nprint_941 and print_944 are one choice, made by the later line: print_944=1 prints Form 944.";
  }
  return session.FirstValuesAnswers(heading);
}

int RunAnswers(const AnswersOptions& o) {
  if (!StartingPointsExist(o.data_dir, "", "")) return kCouldNotStart;
  const bool to_stdout = o.output.empty() || o.output == "-";
  std::error_code ec;
  if (!to_stdout && std::filesystem::exists(std::filesystem::symlink_status(o.output, ec)) && !o.force) {
    std::cerr << "qreport: " << o.output << " exists; give --force to replace it\n";
    return kCouldNotStart;
  }
  std::string text;
  try {
    text = ClientAnswers(o);
  } catch (const std::exception& e) {
    std::cerr << "qreport: " << o.data_dir << " cannot be read (" << e.what() << ")\n";
    return kCouldNotStart;
  }
  if (to_stdout) {
    std::cout << text << std::flush;
    return kDone;
  }
  try {
    ReplaceFile(o.output, text);
  } catch (const RunError& error) {
    std::cerr << "qreport: " << o.output << " cannot be written (error " << error.number() << ")\n";
    return kCouldNotStart;
  }
  return kDone;
}

}  // namespace

void AddAnswersCommand(CLI::App& app, int& exit_status) {
  auto options = std::make_shared<AnswersOptions>();
  CLI::App* sub = app.add_subcommand("answers", "writes an answers file with the values a client's dialog starts with");
  sub->footer(
      "Writes the answers file that plays the dialog DATADIR's run would open (the options dialog,\n"
      "or on the short route the report date dialog) with the values it starts with: the saved\n"
      "entries and the quarter's liabilities. Each box and check box has a line NAME=VALUE after a\n"
      "comment with its caption and number, in the order of the dialog; the button that ends the\n"
      "dialog (done or date_ok) comes last. Edit it and give it to 'qreport run DATADIR --answers\n"
      "FILE'; unchanged, it gives the report of the dialog's first values. qreport-run(1) and\n"
      "docs/formats.md list the names and numbers. Nothing else in DATADIR changes.\n"
      "Exit status: 0 written, 1 DATADIR cannot be read or FILE exists (without --force) or cannot\n"
      "be written, 2 wrong usage.");
  sub->add_option("DATADIR", options->data_dir, "the client folder")->required()->type_name("");
  sub->add_option("-o,--output", options->output, "writes to FILE (default and -: standard output)")->type_name("FILE");
  sub->add_flag("--force", options->force, "replaces FILE when it exists");
  AddKindOption(*sub, options->kind);
  sub->callback([options, &exit_status] { exit_status = RunAnswers(*options); });
}

}  // namespace qreport::cli
