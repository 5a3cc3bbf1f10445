/*
 * Judges dropped paths by file status, device number or last name component. Only the upload check
 * touches the file system; the other two work on the text alone.
 */
#include "FileManager/DropChecks.h"

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "plat/LocalPath.h"
#include "plat/Text.h"

namespace {

namespace fs = std::filesystem;

// Trailing slashes are ignored: "/a/b//" gives "b", while "/" alone gives an empty name.
std::wstring NameOf(const std::wstring& path) {
  std::wstring trimmed = path;
  while (trimmed.size() > 1 && trimmed.back() == L'/') trimmed.pop_back();
  const std::size_t slash = trimmed.rfind(L'/');
  return slash == std::wstring::npos ? trimmed : trimmed.substr(slash + 1);
}

bool DeviceOf(const fs::path& path, dev_t& device) {
  struct stat info{};
  if (::stat(path.c_str(), &info) != 0) return false;
  device = info.st_dev;
  return true;
}

}  // namespace

bool IsUploadablePath(const std::wstring& path) {
  std::error_code error;
  const fs::path local = plat::ToFsPath(path);
  const fs::file_status status = fs::status(local, error);
  if (error) return false;
  if (!fs::is_directory(status)) return fs::exists(status);
  // Links are resolved first, so the parent compared below is that of the real folder; a differing
  // device number marks a mount point.
  const fs::path folder = fs::weakly_canonical(local, error);
  if (error || folder == folder.root_path()) return false;
  dev_t own = 0;
  dev_t parent = 0;
  return DeviceOf(folder, own) && DeviceOf(folder.parent_path(), parent) && own == parent;
}

bool IsVirtualDownloadPath(const std::wstring& path) {
  return plat::EqualsNoCase(NameOf(path), L"$$VDShellExDownload");
}

bool IsHiddenPath(const std::wstring& path) { return NameOf(path).starts_with(L'.'); }
