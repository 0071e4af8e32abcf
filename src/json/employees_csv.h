// Employees as a CSV file with a header row: read for `qreport import --employees`, written by
// `qreport inspect --csv` (the columns are in docs/formats.md). Read with libcsv, every problem
// named by file, line and column. Columns are named for what they hold (`wages_qtd`); the older
// numbered names (`qtd1`, `misc_amount_1`) are read as the same columns.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/client_writer.h"

namespace qreport {

// Employees from CSV text with a header row (column names in docs/formats.md). Every problem is
// added to `errors` as "FILE:LINE:COLUMN: what was expected": a column named twice, a row with
// fewer or more fields than the header, a quote still open at the end and the record numbers'
// problems as for the document among them, and one amount given by two columns (`qtd1` and
// `wages_qtd`).
std::vector<EmployeeSpec> ReadEmployeesCsv(std::string_view csv, const std::string& file,
                                           std::vector<std::string>& errors);

// The header row `inspect --csv` writes: every column by its plain name, LF-terminated.
std::string EmployeesCsvHeader();

// One employee as a row under EmployeesCsvHeader, LF-terminated: texts quoted as UTF-8, amounts
// as decimal dollars, the record number as stored. An entry below record 1 has only its key and
// record number, as import wants it. ReadEmployeesCsv of the rows gives the employee back, save
// its `index_key`, which the CSV has no column for.
std::string EmployeeCsvRow(const EmployeeSpec& employee);

}  // namespace qreport
