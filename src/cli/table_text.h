// How the readable tables of `inspect` and `lines` (one "key value" row per figure) show a value
// that is not money. The JSON output keeps every byte and bit; the tables are for reading.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace qreport::cli {

// The text of `leaf`, the value of the row `row_key`: a key of the record files without the
// blanks that pad it to its field ("E001", not "E001  "), a fraction as the decimal it was
// written as (0.0145, not 0.014499999999999999: 15 significant digits, as the run reads rates),
// anything else as its JSON text; a text in double quotes when `quoted`.
std::string TableLeafText(const std::string& row_key, const nlohmann::ordered_json& leaf, bool quoted);

}  // namespace qreport::cli
