#include "text/nearest_name.h"

#include <algorithm>

#include "text/ascii.h"

namespace qreport {
namespace {

std::string_view WithoutDashes(std::string_view text) {
  std::size_t at = text.find_first_not_of('-');
  return text.substr(at == std::string_view::npos ? text.size() : at);
}

// The number of slips that turn `a` into `b`: a letter changed, left out, added, or two
// neighbours swapped.
std::size_t Slips(std::string_view a, std::string_view b) {
  auto same = [](char x, char y) { return LowerAscii(x) == LowerAscii(y); };
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t changed = same(a[i - 1], b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string NearestName(std::string_view typed, const std::vector<std::string>& names) {
  const std::string_view bare = WithoutDashes(typed);
  const std::size_t allowed = bare.size() >= 6 ? 2 : 1;
  std::string nearest;
  std::size_t best = allowed + 1;
  for (const std::string& name : names) {
    const std::string_view bare_name = WithoutDashes(name);
    const std::size_t slips = Slips(bare, bare_name);
    if (slips < best && slips < bare_name.size()) {
      best = slips;
      nearest = name;
    }
  }
  return nearest;
}

}  // namespace qreport
