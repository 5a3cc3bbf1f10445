#pragma once

#include <string>

namespace plat::fs_detail {

// "a/b/c" -> "a/b" and "c"; a bare name lies in "."; "/c" lies in "/".
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace plat::fs_detail
