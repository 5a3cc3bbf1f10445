#pragma once

#include <string>

namespace plat::fs_detail {

// The entry of folder dir whose name equals name without case (the first in byte order when
// several do); empty when none does or the folder cannot be read. A folder's names are kept
// while its stamp holds, so repeated lookups of names that are missing read it once.
// Any thread.
std::string MatchNoCase(const std::string& dir, const std::string& name);

}  // namespace plat::fs_detail
