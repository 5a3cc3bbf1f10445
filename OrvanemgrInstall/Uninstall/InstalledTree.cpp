#include "Uninstall/InstalledTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "Contract/InstallList.h"
#include "Contract/SetupContract.h"
#include "plat/Folders.h"
#include "plat/IniRemove.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes path (relative to root; flags 0 for a file, AT_REMOVEDIR for a folder) walking
// its folders without following links. True when nothing of it is left to remove: gone,
// behind a link, or a folder still holding somebody's files.
bool RemoveAt(int root, const std::string& path, int flags) {
  plat::UniqueFd parent(::fcntl(root, F_DUPFD_CLOEXEC, 0));
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    plat::UniqueFd next(::openat(parent.Get(), path.substr(start, slash - start).c_str(), kFolderFlags));
    if (!next.Valid()) return errno == ENOENT || errno == ELOOP || errno == ENOTDIR;
    parent = std::move(next);
  }
  if (::unlinkat(parent.Get(), path.substr(start).c_str(), flags) == 0 || errno == ENOENT) return true;
  return flags == AT_REMOVEDIR && (errno == ENOTEMPTY || errno == EEXIST);
}

std::string ReadList(int root) {
  plat::UniqueFd fd(::openat(root, setupcontract::kInstallList, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return {};
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd.Get(), buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

}  // namespace

int RemoveInstalledTree(const std::string& installDir) {
  plat::UniqueFd root(::open(installDir.c_str(), kFolderFlags));
  if (!root.Valid()) return errno == ENOENT ? kTreeRemoved : kTreeIncomplete;
  if (::faccessat(root.Get(), setupcontract::kInstallList, F_OK, AT_SYMLINK_NOFOLLOW) != 0) return kTreeUnlisted;
  const setupcontract::InstallList list = setupcontract::InstallList::Parse(ReadList(root.Get()));
  bool complete = true;
  for (const std::string& file : list.files) {
    complete = RemoveAt(root.Get(), file, 0) && complete;
    // An ini file the installer wrote through the profile functions has a lock beside it.
    if (file.find('/') == std::string::npos && file.ends_with(".ini"))
      plat::IniDeleteFile(plat::FromUtf8(plat::JoinPath(installDir, file)));
  }
  for (auto it = list.folders.rbegin(); it != list.folders.rend(); ++it) RemoveAt(root.Get(), *it, AT_REMOVEDIR);
  if (!complete) return kTreeIncomplete;
  ::unlinkat(root.Get(), setupcontract::kUninstallList, 0);
  ::unlinkat(root.Get(), setupcontract::kInstallList, 0);
  root.Reset();
  for (auto it = list.above.rbegin(); it != list.above.rend(); ++it) ::rmdir(it->c_str());
  return kTreeRemoved;
}
