/*
 * Removes from an install folder what its install list names. RemoveInstalledTree opens the folder
 * once and works relative to that descriptor: files first, then folders, then the two lists, and
 * last the folders above. Note sorts each outcome into done, kept or left over, and a file left
 * over ends the work before the lists go.
 */
#include "Uninstall/InstalledTree.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Contract/InstallList.h"
#include "Contract/SetupContract.h"
#include "plat/Folders.h"
#include "plat/IniRemove.h"
#include "plat/RemoveAt.h"
#include "plat/Text.h"
#include "plat/UniqueFd.h"

namespace {

std::string ReadList(int root) {
  // O_NOFOLLOW keeps a link put in the list's place from being read; the text is then empty.
  plat::UniqueFd fd(::openat(root, setupcontract::kInstallList, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (!fd.Valid()) return {};
  std::string text;
  char buffer[65536];
  for (ssize_t n; (n = ::read(fd.Get(), buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// True when nothing is left at path, or a folder stays that is not the installation's to
// take; else what is left goes to left.
bool Note(const plat::Removal& removal, int flags, const std::string& path, NotRemovedList* left) {
  // A kept item is accepted only for folders; a kept file is reported.
  if (removal.Done() || (flags == AT_REMOVEDIR && removal.Kept())) return true;
  left->push_back({path, removal.Reason()});
  return false;
}

}  // namespace

int RemoveInstalledTree(const std::string& installDir, NotRemovedList* left) {
  plat::UniqueFd root = plat::OpenFolderForRemoval(installDir);
  if (!root.Valid()) {
    // A folder that is already gone counts as removed, so a repeated run succeeds.
    if (errno == ENOENT) return kTreeRemoved;
    left->push_back({installDir, std::strerror(errno)});
    return kTreeIncomplete;
  }
  if (::faccessat(root.Get(), setupcontract::kInstallList, F_OK, AT_SYMLINK_NOFOLLOW) != 0) return kTreeUnlisted;
  const setupcontract::InstallList list = setupcontract::InstallList::Parse(ReadList(root.Get()));
  const std::size_t leftBefore = left->size();
  bool complete = true;
  for (const std::string& file : list.files) {
    // The removal stands before "&& complete" so that one failure does not stop the files after
    // it.
    complete = Note(plat::RemoveAt(root.Get(), file, 0), 0, plat::JoinPath(installDir, file), left) && complete;
    // An ini file the installer wrote through the profile functions has a lock beside it.
    if (file.find('/') == std::string::npos && file.ends_with(".ini"))
      plat::IniDeleteFile(plat::FromUtf8(plat::JoinPath(installDir, file)));
  }
  // A folder's failure does not touch complete: it goes to left, and the lists are still removed.
  for (auto it = list.folders.rbegin(); it != list.folders.rend(); ++it)
    Note(plat::RemoveAt(root.Get(), *it, AT_REMOVEDIR), AT_REMOVEDIR, plat::JoinPath(installDir, *it), left);
  if (!complete) return kTreeIncomplete;
  ::unlinkat(root.Get(), setupcontract::kUninstallList, 0);
  ::unlinkat(root.Get(), setupcontract::kInstallList, 0);
  root.Reset();
  for (auto it = list.above.rbegin(); it != list.above.rend(); ++it)
    Note(plat::RemovePath(*it, AT_REMOVEDIR), AT_REMOVEDIR, *it, left);
  // Comparing the counts catches folders that could not go, without blaming this call for entries
  // the caller already had.
  return left->size() == leftBefore ? kTreeRemoved : kTreeIncomplete;
}
