#pragma once

#include <string>
#include <utility>
#include <vector>

namespace emu {

using IniEntries = std::vector<std::pair<std::string, std::string>>;

// The ini text with each entry set in the section: a key already there (names compared
// without case, as the profile functions do) gets the new value in place, a missing key
// is added at the end of the first such section, a missing section at the end of the
// text. Every other line, comments included, stays as it was.
std::string UpsertIniSection(const std::string& text, const std::string& section, const IniEntries& entries);

}  // namespace emu
