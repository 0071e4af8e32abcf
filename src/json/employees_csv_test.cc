// The employees CSV: columns named for what they hold and the numbered names give the same
// folder; one amount given by two names is refused; what `inspect --csv` writes imports back
// into the same record files.
#include "json/employees_csv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/client_writer.h"
#include "support/fixture.h"

namespace qreport {
namespace {

using testing::FolderFiles;
using testing::ReadFile;
using testing::RunQreport;
using testing::TempDir;
namespace fs = std::filesystem;

const char kClientJson[] = R"({"format": "qreport client folder 1", "client": {"employer_name": "HARBOR BAKERY",
    "payroll_date": "093026", "ein": "12-3456789", "city_line": "SPRINGFIELD, IL 62704"}})";

// Every amount of both groups differs, so that a name read as the wrong item shows in the bytes.
TEST(EmployeesCsv, PlainAndNumberedColumnNamesGiveTheSameFolder) {
  TempDir dir;
  WriteBytes(dir / "client.json", kClientJson);
  WriteBytes(dir / "numbered.csv",
             "key,name,misc_amount_1,qtd1,qtd2,qtd3,qtd4,qtd5,qtd6,qtd9,ytd1,ytd2,ytd3,ytd4,ytd5,ytd7,plan1,plan3\n"
             "A1,\"LIMA, ROSA\",1.01,1000.01,2.02,3.03,4.04,5.05,6.06,9.09,11000.11,12.12,13.13,14.14,15.15,17.17,21.21,23.23\n"
             "B2,OKAFOR,0,500,0,0,0,0,0,0,900,0,0,0,0,0,0,0\n");
  // The same figures under the plain names, in another order.
  WriteBytes(dir / "plain.csv",
             "plan3,name,key,wages_ytd,tips_ytd,fica_withheld_ytd,federal_withheld_ytd,state_withheld_ytd,amount7_ytd,"
             "advance_eic,wages_qtd,tips_qtd,fica_withheld_qtd,federal_withheld_qtd,state_withheld_qtd,amount6_qtd,amount9_qtd,plan1\n"
             "23.23,\"LIMA, ROSA\",A1,11000.11,12.12,13.13,14.14,15.15,17.17,1.01,1000.01,2.02,3.03,4.04,5.05,6.06,9.09,21.21\n"
             "0,OKAFOR,B2,900,0,0,0,0,0,0,500,0,0,0,0,0,0,0\n");
  auto numbered = RunQreport(dir, "import client.json --employees numbered.csv numbered");
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  auto plain = RunQreport(dir, "import client.json --employees plain.csv plain");
  ASSERT_EQ(plain.status, 0) << plain.err;
  EXPECT_EQ(FolderFiles(dir / "plain"), FolderFiles(dir / "numbered"));
  // And the plain names land where the report reads them.
  auto lines = RunQreport(dir, "lines plain --rates-dir plain --json");
  ASSERT_EQ(lines.status, 0) << lines.err;
  nlohmann::json j = nlohmann::json::parse(lines.out);
  EXPECT_EQ(j["lines"]["2"], 100001 + 202 + 50000 - 2121 - 2323);  // quarter wages and tips less plans 1 and 3
  EXPECT_EQ(j["lines"]["3"], 404);                                  // federal income tax withheld
  EXPECT_EQ(j["worksheet"]["employees"][0]["state_withheld"], 505);
  EXPECT_EQ(j["worksheet"]["employees"][0]["fica_withheld"], 303);
}

TEST(EmployeesCsv, OneAmountUnderTwoNamesIsRefused) {
  struct Case {
    const char* header;
    const char* error;  // the error for the second column; empty: none
  } cases[] = {
      {"key,name,qtd1,wages_qtd", "e.csv:1:4: column \"wages_qtd\" gives the same amount as column 3 (\"qtd1\"); keep one of them"},
      {"key,name,state_withheld_ytd,ytd5", "e.csv:1:4: column \"ytd5\" gives the same amount as column 3 (\"state_withheld_ytd\")"},
      {"key,name,advance_eic,misc_amount_1", "e.csv:1:4: column \"misc_amount_1\" gives the same amount as column 3"},
      {"key,name,qtd1,qtd1", "e.csv:1:4: column \"qtd1\" is named twice (first as column 3)"},
      {"key,name,qtd1,wages_ytd,ytd2,tips_qtd", ""},
      {"key,name,wages", "e.csv:1:3: unknown column \"wages\""},
      {"key,name,amount6_qtd,qtd6", "e.csv:1:4: column \"qtd6\" gives the same amount as column 3 (\"amount6_qtd\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    std::vector<std::string> errors;
    ReadEmployeesCsv(std::string(c.header) + "\n", "e.csv", errors);
    if (*c.error == '\0') {
      EXPECT_EQ(errors, std::vector<std::string>{});
    } else {
      ASSERT_EQ(errors.size(), 1u);
      EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
    }
  }
}

// A folder with what a CSV must quote or could lose: a comma, a quote, outer blanks, letters of
// the code page, negative and odd amounts, an entry below record 1 and a shared record.
TEST(EmployeesCsv, InspectCsvImportsBackToTheSameFolder) {
  TempDir dir;
  ClientFolderSpec spec;
  spec.client = testing::PlainClient("093026");
  EmployeeSpec a = testing::PlainEmployee("A1", 123456, 987654);
  a.name = " LIMA, \"ROSA\" J\xC9 ";
  a.key = "A1 ";
  a.misc_amount_1 = 125700;
  for (int item = 1; item <= kAmountItems; ++item) {
    a.qtd[item] = a.qtd[item] + item;
    a.ytd[item] = -item * 101;
    a.other[item] = item * 7;
  }
  a.plans = {{-5, 99, 214748364799}};
  a.exempt_code = 9;
  a.fica_flag = 'N';
  EmployeeSpec skipped;
  skipped.key = "GONE";
  skipped.record_number = -3;
  skipped.literal_record_number = true;
  EmployeeSpec b = testing::PlainEmployee("B2", 100, 200);
  b.record_number = 5;
  b.literal_record_number = true;
  EmployeeSpec b_again = b;
  b_again.key = "B3";  // one record under two index keys would differ: a second record instead
  b_again.record_number = 7;
  spec.employees = {a, skipped, b, b_again};
  WriteClientFolder(dir / "from", spec);
  WriteRatesFile(dir / "from", {"6.2", "6.2", "184500", "1.45", "1.45", "200000"});
  WriteLetterheadFile(dir / "from", {"PREPARER", "", "", "", ""});

  auto document = RunQreport(dir, "inspect from --rates-dir from --json");
  ASSERT_EQ(document.status, 0) << document.err;
  nlohmann::ordered_json j = nlohmann::ordered_json::parse(document.out);
  j.erase("employees");
  WriteBytes(dir / "client.json", j.dump());
  auto csv = RunQreport(dir, "inspect from --rates-dir from --csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.out.rfind("key,name,fica_flag,exempt_code,record_number,advance_eic,wages_qtd,tips_qtd,fica_withheld_qtd,", 0), 0u)
      << csv.out;
  WriteBytes(dir / "employees.csv", csv.out);
  auto import = RunQreport(dir, "import client.json --employees employees.csv to");
  ASSERT_EQ(import.status, 0) << import.err << csv.out;
  EXPECT_EQ(FolderFiles(dir / "to"), FolderFiles(dir / "from"));
}

// The CSV has no column for an index entry's own key: inspect says so rather than lose it unseen.
TEST(EmployeesCsv, InspectCsvWarnsOfAnIndexKeyItCannotHold) {
  TempDir dir;
  ClientFolderSpec spec;
  spec.client = testing::PlainClient("093026");
  EmployeeSpec e = testing::PlainEmployee("A1", 100, 100);
  e.index_key = "OLD1";
  spec.employees = {e};
  WriteClientFolder(dir / "from", spec);
  auto csv = RunQreport(dir, "inspect from --rates-dir from --csv");
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_NE(csv.out.find("\n\"A1\",\"EMPLOYEE A1\",\"Y\",0,1,0.00,1.00,"), std::string::npos) << csv.out;
  EXPECT_NE(csv.err.find("warning: the index key of \"A1\" (record 1) differs from its record's key; the CSV holds only the record's key"),
            std::string::npos)
      << csv.err;
}

}  // namespace
}  // namespace qreport
