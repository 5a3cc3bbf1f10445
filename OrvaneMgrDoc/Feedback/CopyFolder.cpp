/*
 * Copies a folder tree for packing and leaves out links and special files. CopyFolderInto checks
 * the top folder, then CopyEntries walks down and judges each entry by its listed kind.
 */
#include "Feedback/CopyFolder.h"

#include <sys/stat.h>

#include <vector>

#include "plat/FileSystem.h"
#include "plat/Folders.h"

namespace {

constexpr unsigned kStagingMode = 0700;

void CopyEntries(const std::string& from, const std::string& to, const std::string& excluded) {
  std::vector<plat::DirEntry> entries;
  // Listing comes first, so a folder that can't be read leaves no empty copy.
  if (plat::ListDir(from, &entries) != plat::ERROR_SUCCESS || plat::MakeDirs(to, kStagingMode) != 0) return;
  for (const plat::DirEntry& entry : entries) {
    const std::string path = plat::JoinPath(from, entry.name);
    // The excluded folder fails this test and is no file either, so it is skipped.
    if (entry.kind == plat::EntryKind::Dir && path != excluded) {
      CopyEntries(path, plat::JoinPath(to, entry.name), excluded);
    } else if (entry.kind == plat::EntryKind::File) {
      plat::CopyFile(path, plat::JoinPath(to, entry.name), false);
    }
  }
}

// "/data/log" gives "log"; a path ending in a slash gives an empty name.
std::string LastName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool IsRealFolder(const std::string& path) {
  // lstat describes a link itself, where stat would follow it.
  struct stat info = {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

void CopyFolderInto(const std::string& source, const std::string& target, const std::string& excluded) {
  if (!IsRealFolder(source)) return;
  CopyEntries(source, plat::JoinPath(target, LastName(source)), excluded);
}
