#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat::skin {

// A path as the client writes it ("DocSkin\\OrvaneMgr.dui"): backslashes are separators,
// a relative path is taken from the program folder, and every part is looked up ignoring
// case. UTF-8 result.
std::string ResolveClientPath(std::wstring_view path);

// A file named inside a skin folder by the skin's own files ("images/Close_n.png"). Only
// relative paths without "." or ".." parts are accepted, so nothing outside the folder
// can be named; parts are looked up ignoring case. nullopt for a refused path.
std::optional<std::string> ResolveInFolder(const std::string& folder, std::string_view relative);

}  // namespace plat::skin
