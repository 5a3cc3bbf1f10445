/*
 * Splits a path at its last '/' into folder and name, by text alone.
 */
#include "PathParts.h"

namespace plat::fs_detail {

std::string FolderOf(const std::string& path) {
  std::size_t cut = path.find_last_of('/');
  if (cut == std::string::npos) return ".";
  return cut == 0 ? "/" : path.substr(0, cut);
}

// A path that ends in '/' has an empty name.
std::string NameOf(const std::string& path) {
  std::size_t cut = path.find_last_of('/');
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

}  // namespace plat::fs_detail
