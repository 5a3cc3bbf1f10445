/*
 * Picks the folder to open by walking up the path until an existing one turns up. Errors from the
 * file system count as "not there", so nothing throws on an unreadable path.
 */
#include "Untils/FolderToShow.h"

#include <filesystem>
#include <system_error>

#include "plat/LocalPath.h"

namespace {

bool IsFolder(const std::wstring& path) {
  std::error_code error;
  return std::filesystem::is_directory(plat::ToFsPath(path), error);
}

bool Exists(const std::wstring& path) {
  std::error_code error;
  // Looks at the link itself, so a dangling symbolic link still counts as existing and can be
  // selected.
  return std::filesystem::exists(std::filesystem::symlink_status(plat::ToFsPath(path), error));
}

}  // namespace

std::optional<FolderToShow> FindFolderToShow(const std::wstring& path) {
  std::size_t cut = path.find_last_of(L'/');
  if (cut == std::wstring::npos) return std::nullopt;
  const std::wstring folder = path.substr(0, cut + 1);
  if (IsFolder(folder)) return FolderToShow{folder, Exists(path) ? path : std::wstring()};
  while (cut > 0) {
    // For "/a/b/f" the cuts are 4, 2 and 0, trying "/a/b/", "/a" and "/".
    cut = path.find_last_of(L'/', cut - 1);
    if (cut == std::wstring::npos) break;
    // A cut at the first character keeps the root itself.
    const std::wstring parent = path.substr(0, cut == 0 ? 1 : cut);
    if (IsFolder(parent)) return FolderToShow{parent, {}};
  }
  return FolderToShow{};
}
