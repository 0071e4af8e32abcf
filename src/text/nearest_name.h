// The name a person most likely meant when what they typed names nothing: for a command, an
// option or a dialog control in an answers file ("did you mean run?").
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qreport {

// The name among `names` that `typed` most likely misspells (one letter wrong, missing, extra or
// two neighbours swapped; two such slips in a name of six letters or more), or "" when none is
// that close. Letters compare without regard to ASCII case, and leading dashes are not counted:
// `rnu` gives "run", `--jsno` "--json", `depsits` "deposits".
std::string NearestName(std::string_view typed, const std::vector<std::string>& names);

}  // namespace qreport
