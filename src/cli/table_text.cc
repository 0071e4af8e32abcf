#include "cli/table_text.h"

#include <charconv>
#include <string_view>

#include "text/ascii.h"

namespace qreport::cli {
namespace {

// Rows that hold an employee's key: its field is padded with blanks.
bool IsPaddedKey(std::string_view row_key) { return row_key.ends_with(".key") || row_key.ends_with(".index_key"); }

}  // namespace

std::string TableLeafText(const std::string& row_key, const nlohmann::ordered_json& leaf, bool quoted) {
  if (leaf.is_string()) {
    std::string text = leaf.get<std::string>();
    if (IsPaddedKey(row_key)) text = TrimRight(text, " ");
    return quoted ? "\"" + text + "\"" : text;
  }
  if (leaf.is_number_float()) {
    char digits[64];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, leaf.get<double>(), std::chars_format::general, 15);
    if (ec == std::errc()) return std::string(digits, end);
  }
  return leaf.dump();
}

}  // namespace qreport::cli
