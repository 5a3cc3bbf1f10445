#pragma once

#include <cstdint>
#include <string>

// The files of hand-over pages in the runtime folder.
namespace plat::detail {

// "page-<random>.html".
std::string PageFileName(const std::string& random);

// Removes the hand-over pages ("page-<random>.html", regular files of ours) in the folder
// that were written lifeS seconds before now or earlier; links and files of others stay.
void RemoveStalePages(int folder, std::int64_t now, std::int64_t lifeS);

}  // namespace plat::detail
