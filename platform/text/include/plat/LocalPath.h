#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "plat/Text.h"

// Local paths between wide text and std::filesystem. The library converts wide text through
// the C++ locale, which throws on any non-ASCII name under "C" (as programs run without
// LANG): every such conversion goes through UTF-8 here instead.
namespace plat {

inline std::filesystem::path ToFsPath(std::wstring_view path) { return std::filesystem::path(ToUtf8(path)); }
inline std::wstring FromFsPath(const std::filesystem::path& path) { return FromUtf8(path.native()); }

}  // namespace plat
