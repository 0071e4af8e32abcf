// The names an answers file may give the two dialogs' controls: a name is the same event as its
// number through the one parser, every control that takes an answer has one name across both
// dialogs, the strict check speaks of a named line by its name, and the answers written with a
// dialog's first values read back as those values.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/posix/answers.h"
#include "run/dialogs.h"

namespace qreport {
namespace {

RunState ClientState() {
  RunState s;
  s.data_dir = "/data/client";
  s.designee_name = "&LH1%";
  s.designee_phone = "555-0100";
  s.preparer_codes = "&LH2% &LH3%";
  s.state_code = "TX";
  s.month_liability[1] = 123450;
  s.month_liability[2] = 5;
  s.month_liability[3] = -200;
  s.report_date = "06/30/04";
  s.federal_withholding_text = "12.5";
  return s;
}

// The control an answers line is about in `table`, as the run would play it: its number, or -1.
int PlayedId(const std::string& line, const DialogTable& table) {
  std::vector<Answer> a = ParseAnswers(line);
  if (a.size() != 1) return -1;
  const DialogControl* control = AnswerControl(a[0], table);
  return control == nullptr ? -1 : control->id;
}

TEST(AnswerNames, ANameIsTheSameEventAsItsNumber) {
  const DialogTable options = OptionsDialogTable(ClientState());
  const DialogTable date = ReportDateDialogTable(ClientState(), "Quarterly Report");
  struct Case {
    const char* by_name;
    const char* by_number;
    const DialogTable* table;
  } cases[] = {
      {"deposits=48791.97", "211=48791.97", &options},
      {"  deposits\t=$1,000", "211=$1,000", &options},  // blanks around the name, as around a number
      {"DEPOSITS= 5 ", "211= 5 ", &options},            // any case; the text stays verbatim
      {"adjustment_7a=1", "202=1", &options},
      {"adjustment_7g=-3", "208=-3", &options},
      {"designee_name=&LH1% = x", "213=&LH1% = x", &options},
      {"designee_phone=555", "214=555", &options},
      {"preparer_codes=", "215=", &options},
      {"month1=1", "216=1", &options},
      {"month3=3", "218=3", &options},
      {"state=il", "219=il", &options},
      {"monthly_depositor=1", "220=1", &options},
      {"semiweekly_depositor", "221", &options},
      {"month4=4", "222=4", &options},
      {"month12=12", "230=12", &options},
      {"print_941=0", "242=0", &options},
      {"Print_944=1", "243=1", &options},
      {"done", "401", &options},
      {"cancel", "402", &options},
      {"help", "403", &options},
      {"report_date=12/31/04", "101=12/31/04", &date},
      {"federal_withholding_adjustment=1", "131=1", &date},
      {"fica_withholding_adjustment=2", "132=2", &date},
      {"total_payments=3", "133=3", &date},
      {"date_ok", "103", &date},
      {"date_cancel", "113", &date},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.by_name);
    std::vector<Answer> name = ParseAnswers(c.by_name);
    std::vector<Answer> number = ParseAnswers(c.by_number);
    ASSERT_EQ(name.size(), 1u);
    ASSERT_EQ(number.size(), 1u);
    EXPECT_EQ(PlayedId(c.by_name, *c.table), number[0].id);
    EXPECT_EQ(name[0].has_text, number[0].has_text);
    EXPECT_EQ(name[0].text, number[0].text);
  }
}

TEST(AnswerNames, EveryControlThatTakesAnAnswerHasOneNameAcrossBothDialogs) {
  const DialogTable tables[] = {OptionsDialogTable(ClientState()), ReportDateDialogTable(ClientState(), "")};
  std::set<std::string> seen;
  for (const DialogTable& table : tables) {
    for (const DialogControl& c : table.controls) {
      SCOPED_TRACE(c.id);
      const bool takes_answers = c.kind != ControlKind::kLabel && c.kind != ControlKind::kFrame;
      EXPECT_EQ(!c.name.empty(), takes_answers);
      if (c.name.empty()) continue;
      EXPECT_TRUE(seen.insert(std::string(c.name)).second) << c.name << " names two controls";
      // A name is no number and is written as the parser reads a name.
      std::vector<Answer> a = ParseAnswers(std::string(c.name));
      ASSERT_EQ(a.size(), 1u);
      EXPECT_FALSE(a[0].known_id);
      EXPECT_EQ(table.FindNamed(a[0].name), &c);
    }
  }
  // The lists the docs are checked against are the names the tables give.
  EXPECT_EQ(seen.size(), OptionsControlNames().size() + ReportDateControlNames().size());
}

TEST(AnswerNames, TheCheckSpeaksOfANamedLineByItsName) {
  const DialogTable options = OptionsDialogTable(ClientState());
  const DialogTable date = ReportDateDialogTable(ClientState(), "Quarterly Report");
  const std::vector<int> money = {202, 211, 216};
  struct Case {
    const char* line;
    const DialogTable* table;
    const char* message;  // "" for no problem
  } cases[] = {
      {"depsits=1", &options,
       "'depsits' names no box of this client's dialog; did you mean deposits?"},
      {"semiweekly=1", &options,
       "'semiweekly' names no box of this client's dialog ('qreport answers DATADIR' lists its names)"},
      {"montth2=1", &options,
       "'montth2' names no box of this client's dialog; did you mean month2?"},
      {"dateok", &date, "'dateok' names no box of this client's dialog; did you mean date_ok?"},
      // A name of the other dialog is no control of this one, and nothing here is near it.
      {"deposits=1", &date, "'deposits' names no box of this client's dialog ('qreport answers DATADIR' lists its names)"},
      {"monthly_depositor=yes", &options, "check box monthly_depositor (220) takes 0 or 1, not 'yes'"},
      {"Deposits=abc", &options, "'abc' in money box deposits (211) is not an amount such as 1234.56, $1,234.56 or -5 (blank is 0)"},
      {"7a=1", &options, "a line is NAME or NAME=TEXT, with NAME a box's name or number (deposits=9758.41)"},
      {"month 1=1", &options, "a line is NAME or NAME=TEXT, with NAME a box's name or number (deposits=9758.41)"},
      {"DEPOSITS=$1,234.56", &options, ""},
      {"date_ok", &date, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<AnswersProblem> problems = CheckAnswers(c.line, *c.table, money);
    if (*c.message == '\0') {
      EXPECT_TRUE(problems.empty()) << problems.front().message;
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, c.message);
    EXPECT_FALSE(problems[0].warning);
  }
}

// The answers written for a dialog hold each box's and check box's first value under its name,
// with the caption of the label beside it; played back, every control holds what it started with.
TEST(AnswerNames, FirstValuesAnswersReadBackAsTheFirstValues) {
  const DialogTable tables[] = {OptionsDialogTable(ClientState()), ReportDateDialogTable(ClientState(), "")};
  const std::span<const ControlName> names[] = {OptionsControlNames(), ReportDateControlNames()};
  const int ends[] = {kDoneButton, kOkButton};
  for (int t = 0; t < 2; ++t) {
    SCOPED_TRACE(tables[t].title);
    const std::string text = FirstValuesAnswers(tables[t], names[t], ends[t], "heading\nsecond line");
    EXPECT_TRUE(text.starts_with("# heading\n# second line\n")) << text;
    EXPECT_TRUE(CheckAnswers(text, tables[t], {202, 211, 216, 217, 218}).empty());
    std::vector<Answer> answers = ParseAnswers(text);
    ASSERT_FALSE(answers.empty());
    EXPECT_EQ(PlayedId(std::string(answers.back().name), tables[t]), ends[t]);
    EXPECT_FALSE(answers.back().has_text);
    std::size_t played = 0;
    for (const DialogControl& c : tables[t].controls) {
      if (c.kind != ControlKind::kTextBox && c.kind != ControlKind::kCheckBox) continue;
      SCOPED_TRACE(c.id);
      ASSERT_LT(played, answers.size());
      const Answer& a = answers[played++];
      EXPECT_EQ(AnswerControl(a, tables[t]), &c);  // in the order of the dialog
      EXPECT_EQ(a.text, c.kind == ControlKind::kTextBox ? c.text : c.checked ? "1" : "0");
    }
    EXPECT_EQ(played + 1, answers.size());
  }
  // The comments name each control by the label beside it and its number.
  const std::string options = FirstValuesAnswers(tables[0], names[0], kDoneButton, "");
  EXPECT_NE(options.find("# 11. Total deposits for this quarter, including prior quarter overpayment (211)\ndeposits=\n"),
            std::string::npos);
  EXPECT_NE(options.find("# Jan/1st mo (216)\nmonth1= 1234.5\n"), std::string::npos) << options;
  EXPECT_NE(options.find("# Monthly depositor (220)\nmonthly_depositor=0\n"), std::string::npos);
  EXPECT_NE(options.find("# Print 941 (242)\nprint_941=1\n"), std::string::npos);
  // The captions' code page apostrophe is written as an editor shows it.
  EXPECT_NE(options.find("# 7e. Prior quarter\u2019s social security"), std::string::npos);
  EXPECT_TRUE(options.ends_with("# Done (401)\ndone\n"));
  const std::string date = FirstValuesAnswers(tables[1], names[1], kOkButton, "");
  EXPECT_NE(date.find("# Enter Report Date (101)\nreport_date=06/30/04\n"), std::string::npos) << date;
  EXPECT_NE(date.find("# Adjust Federal Withholding (131)\nfederal_withholding_adjustment=12.5\n"), std::string::npos);
  EXPECT_TRUE(date.ends_with("# OK (103)\ndate_ok\n"));

  // A text no line can hold is left to the box: played back, the box still holds it.
  RunState odd = ClientState();
  odd.designee_name = "two\nlines";
  odd.designee_phone = "555\r";
  const DialogTable odd_table = OptionsDialogTable(odd);
  const std::string kept = FirstValuesAnswers(odd_table, names[0], kDoneButton, "");
  EXPECT_NE(kept.find("# designee_name starts with a text that no answers line can hold; the box keeps it\n"),
            std::string::npos);
  for (const Answer& a : ParseAnswers(kept)) {
    const DialogControl* c = AnswerControl(a, odd_table);
    ASSERT_NE(c, nullptr) << a.line;
    EXPECT_NE(c->id, kDesigneeNameBox);
    EXPECT_NE(c->id, kDesigneePhoneBox);
  }
}

}  // namespace
}  // namespace qreport
