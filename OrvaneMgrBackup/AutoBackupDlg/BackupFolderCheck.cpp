/*
 * Judges a folder by its resolved path: links are followed first, the desktop, type, root and
 * read-only tests run on the result, and a failed stat or statvfs refuses it.
 */
#include "AutoBackupDlg/BackupFolderCheck.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>

#include "plat/Text.h"

namespace {

// "/data/docs//" becomes "/data/docs", while "/" stays. The comparison with the desktop and the
// search for the parent need this form.
std::string Trimmed(const std::wstring& path) {
  std::string text = plat::ToUtf8(path);
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

// The folder is the root of its file system: its parent lies on another device.
bool IsFileSystemRoot(const std::string& path, const struct stat& info) {
  if (path == "/") return true;
  // "/data/docs" has the parent "/data"; for "/data" the cut is 0 and the parent is "/".
  const std::size_t cut = path.find_last_of('/');
  const std::string parent = cut == 0 ? std::string("/") : path.substr(0, cut);
  struct stat above {};
  // A parent that cannot be read counts as another device, so the folder is refused.
  return ::stat(parent.c_str(), &above) != 0 || above.st_dev != info.st_dev;
}

}  // namespace

std::wstring RealBackupFolder(const std::wstring& path) {
  const std::string given = plat::ToUtf8(path);
  if (given.empty() || given[0] != '/') return path;
  char real[PATH_MAX];
  return ::realpath(given.c_str(), real) != nullptr ? plat::FromUtf8(real) : path;
}

bool IsBackupFolderAllowed(const std::wstring& path, const std::wstring& desktop) {
  if (Trimmed(path).empty() || Trimmed(path)[0] != '/') return false;
  const std::string folder = Trimmed(RealBackupFolder(path));
  if (!desktop.empty() && folder == Trimmed(RealBackupFolder(desktop))) return false;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  if (IsFileSystemRoot(folder, info)) return false;
  struct statvfs volume {};
  return ::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) == 0;
}
