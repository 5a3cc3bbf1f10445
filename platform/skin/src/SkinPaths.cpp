/*
 * Turns paths as written by the client or the skin's files into paths on disk. Both public
 * functions split the text at either kind of slash and look up part after part from a base folder;
 * ResolveInFolder first refuses some forms.
 */
#include "SkinPaths.h"

#include <algorithm>
#include <vector>

#include "plat/FileSystem.h"
#include "plat/Folders.h"
#include "plat/Text.h"

namespace plat::skin {
namespace {

// Empty parts are dropped, so "images//a.png" gives "images" and "a.png".
std::vector<std::string> SplitParts(std::string_view path) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : path) {
    if (c == '/' || c == '\\') {
      if (!part.empty()) parts.push_back(std::move(part));
      // A moved-from string has an unspecified value, so it is emptied before reuse.
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

std::string FollowNoCase(std::string dir, const std::vector<std::string>& parts) {
  for (const std::string& part : parts) dir = FindNoCase(dir, part);
  return dir;
}

bool IsAbsolute(std::string_view path) { return !path.empty() && (path[0] == '/' || path[0] == '\\'); }

}  // namespace

std::string ResolveClientPath(std::wstring_view path) {
  const std::string narrow = ToUtf8(path);
  const std::string base = IsAbsolute(narrow) ? std::string("/") : ProgramDir();
  return FollowNoCase(base, SplitParts(narrow));
}

std::optional<std::string> ResolveInFolder(const std::string& folder, std::string_view relative) {
  const std::vector<std::string> parts = SplitParts(relative);
  const bool dotted = std::any_of(parts.begin(), parts.end(),
                                  [](const std::string& p) { return p == "." || p == ".."; });
  // IsAbsolute looks at the original text because splitting drops the leading slash.
  if (parts.empty() || dotted || IsAbsolute(relative)) return std::nullopt;
  return FollowNoCase(folder, parts);
}

}  // namespace plat::skin
