// Answers files by name through the qreport command: a file of names and a file of numbers run to
// the same report, `qreport answers` writes a client's dialog with its first values (which run
// to the report of the dialog closed at once with Done or OK) without touching the client folder,
// and the docs list every name.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "data/client_writer.h"
#include "run/dialogs.h"
#include "support/fixture.h"

namespace qreport {
namespace {

namespace fs = std::filesystem;
using testing::PlainClient;
using testing::FolderFiles;
using testing::ReadFile;
using testing::RunQreport;
using testing::TempDir;

constexpr const char* kNoEnvironment = "-u QREPORT_ANSWERS -u QREPORT_PRINTER_REPLY -u QREPORT_PRINT_LOG";

// A client folder "client" in `work`: the demo client (form route, with saved entries and
// liabilities), or a plain client whose payroll year takes the short route.
void WriteClient(const TempDir& work, bool form_route) {
  if (form_route) {
    ASSERT_EQ(RunQreport(work, "demo client", kNoEnvironment).status, 0);
    fs::remove(work / "client" / "answers");
    fs::remove(work / "client" / "report.txt");
    fs::remove(work / "client" / "report.pdf");
    return;
  }
  ClientFolderSpec spec;
  spec.client = PlainClient("063004");
  WriteClientFolder(work / "client", spec);
  WriteRatesFile(work / "client", {"6.2", "6.2", "87900", "1.45", "1.45", "0"});
}

// The report and saved entries of `qreport run client` played from `answers` in a fresh copy.
struct Played {
  std::string report, saved;
};
Played RunWith(bool form_route, const std::string& answers) {
  TempDir work;
  WriteClient(work, form_route);
  WriteBytes(work / "played", answers);
  testing::CommandOutcome o = RunQreport(work, "run client --answers played --printer-reply ''", kNoEnvironment);
  EXPECT_EQ(o.status, 0) << o.err;
  return {ReadFile(work / "client" / "report.txt"), ReadFile(work / "client" / "save941.info")};
}

TEST(AnswersByName, NamesAndNumbersRunToTheSameReport) {
  const Played by_number = RunWith(true,
                                "202=1.25\n211=$48,791.97\n213=Pat Lee\n214=(217) 555-0199\n215=&LH1% &LH2%\n"
                                "216=16000\n217=16263.98\n218=16264.01\n219=IL\n221=1\n403\n401\n");
  const Played by_name = RunWith(true,
                              "# the same events by name, in any case and with blanks around the names\n"
                              "adjustment_7a=1.25\n Deposits =$48,791.97\ndesignee_name=Pat Lee\n"
                              "designee_phone=(217) 555-0199\nPREPARER_CODES=&LH1% &LH2%\nmonth1=16000\n"
                              "month2=16263.98\nmonth3=16264.01\nstate=IL\nsemiweekly_depositor=1\nhelp\ndone\n");
  EXPECT_FALSE(by_number.report.empty());
  EXPECT_TRUE(by_name.report == by_number.report) << "the reports differ";
  EXPECT_EQ(by_name.saved, by_number.saved);
  // The events mattered: without them the report is another.
  EXPECT_FALSE(RunWith(true, "401\n").report == by_number.report);

  const Played date_by_number = RunWith(false, "101=12/31/04\n131=10.00\n133=99.50\n103\n");
  const Played date_by_name =
      RunWith(false, "report_date=12/31/04\nfederal_withholding_adjustment=10.00\ntotal_payments=99.50\ndate_ok\n");
  EXPECT_FALSE(date_by_number.report.empty());
  EXPECT_TRUE(date_by_name.report == date_by_number.report) << "the short route's reports differ";
}

TEST(AnswersCommand, WritesTheDialogsFirstValuesAndChangesNothing) {
  struct Case {
    const char* what;
    bool form_route;
    const char* ending;  // the file's last line
    const char* value;   // a line the file holds
    const char* closed;  // the answers that end the dialog at once
  } cases[] = {
      {"form route", true, "done\n", "designee_phone=(217) 555-0142\n", "401\n"},
      {"short route", false, "date_ok\n", "\nreport_date=", "103\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir work;
    WriteClient(work, c.form_route);
    const auto before = FolderFiles(work / "client");
    testing::CommandOutcome o = RunQreport(work, "answers client -o first", kNoEnvironment);
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(FolderFiles(work / "client") == before) << "the client folder changed";
    const std::string written = ReadFile(work / "first");
    EXPECT_TRUE(written.starts_with("# Answers for 'qreport run client --answers FILE'")) << written;
    EXPECT_TRUE(written.ends_with(c.ending)) << written;
    EXPECT_NE(written.find(c.value), std::string::npos) << written;
    // Standard output holds the same text, without -o and with -o -.
    EXPECT_EQ(RunQreport(work, "answers client", kNoEnvironment).out, written);
    EXPECT_EQ(RunQreport(work, "answers client -o -", kNoEnvironment).out, written);
    const Played played = RunWith(c.form_route, written);
    const Played closed = RunWith(c.form_route, c.closed);
    EXPECT_FALSE(closed.report.empty());
    EXPECT_TRUE(played.report == closed.report) << "the first values gave another report";
    EXPECT_EQ(played.saved, closed.saved);
  }
}

TEST(AnswersCommand, ReplacesAFileOnlyWhenForced) {
  TempDir work;
  WriteClient(work, true);
  WriteBytes(work / "mine", "211=5\n401\n");
  struct Case {
    const char* args;
    int status;
    const char* err;
    bool replaced;
  } cases[] = {
      {"answers client -o mine", 1, "qreport: mine exists; give --force to replace it\n", false},
      {"answers no-such-client -o other", 1, "no-such-client", false},
      {"answers client -o mine --force", 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    testing::CommandOutcome o = RunQreport(work, c.args, kNoEnvironment);
    EXPECT_EQ(o.status, c.status);
    EXPECT_NE(o.err.find(c.err), std::string::npos) << o.err;
    EXPECT_EQ(ReadFile(work / "mine") != "211=5\n401\n", c.replaced);
  }
  EXPECT_FALSE(fs::exists(work / "other"));
  EXPECT_EQ(ReadFile(work / "mine"), RunQreport(work, "answers client", kNoEnvironment).out);
}

// Each name with its number stands in the answers section of docs/formats.md (a table row) and
// in qreport-run(1).
TEST(AnswersDocs, ListEveryNameWithItsNumber) {
  const std::string formats = ReadFile(fs::path(QREPORT_DOCS_DIR) / "formats.md");
  const std::string manual = ReadFile(fs::path(QREPORT_DOCS_DIR) / "man" / "qreport-run.1.scd");
  ASSERT_FALSE(formats.empty());
  ASSERT_FALSE(manual.empty());
  for (auto names : {OptionsControlNames(), ReportDateControlNames()}) {
    for (const ControlName& n : names) {
      SCOPED_TRACE(std::string(n.name));
      const std::string number = std::to_string(n.id);
      EXPECT_NE(formats.find("| `" + std::string(n.name) + "` | " + number + " |"), std::string::npos);
      EXPECT_NE(manual.find("|  " + std::string(n.name) + "\n:  " + number + "\n"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qreport
