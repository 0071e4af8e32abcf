// Counts and lists in words, for every message that shows how many of something there are or
// names several things: "1 employee", "2 employees"; "1, 2 and 3".
#pragma once

#include <concepts>
#include <type_traits>
#include <string>
#include <string_view>
#include <vector>

namespace qreport {

// `count` and `one` when it is 1 (or -1), else `count` and `many`: Counted(1, "page", "pages")
// is "1 page", Counted(0, "page", "pages") is "0 pages". Any integer type: a size needs no cast.
template <std::integral Count>
std::string Counted(Count count, std::string_view one, std::string_view many) {
  bool single = count == 1;
  if constexpr (std::is_signed_v<Count>) single = single || count == -1;
  return std::to_string(count) + " " + std::string(single ? one : many);
}

// The items joined as a sentence lists them: "a", "a and b", "a, b and c" (`last` between the
// last two: "and", or "or").
inline std::string ListInWords(const std::vector<std::string>& items, std::string_view last = "and") {
  std::string text;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) text += i + 1 == items.size() ? " " + std::string(last) + " " : ", ";
    text += items[i];
  }
  return text;
}

}  // namespace qreport
