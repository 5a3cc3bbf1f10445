#include "plat/RemoveAt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FolderWalk.h"
#include "plat/Folders.h"

namespace plat {

namespace {

// The names of a relative path; false when one is "." or "..", which could lead out of the
// folder the walk starts in.
bool SplitNames(const std::string& path, std::vector<std::string>* names) {
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    const std::string name = path.substr(start, slash - start);
    if (name == "." || name == "..") return false;
    if (!name.empty()) names->push_back(name);
    start = slash + 1;
  }
  return true;
}

std::string WithoutTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The rest of path below folder, when path lies below it.
bool Below(const std::string& path, const std::string& folder, std::string* rest) {
  if (folder.size() < 2 || folder[0] != '/' || path.size() <= folder.size() + 1) return false;
  if (path.compare(0, folder.size(), folder) != 0 || path[folder.size()] != '/') return false;
  *rest = path.substr(folder.size() + 1);
  return true;
}

// Where the walk of an absolute path starts: the home when the path lies below it (as HOME
// spells it or resolved), where no link is followed, else "/", from where links that nobody
// else can change are; rest is what is left of the path.
struct Start {
  UniqueFd folder;
  std::string rest;
  bool followLinks = false;
};
Start StartOf(const std::string& path) {
  const std::string home = WithoutTrailingSlashes(Env("HOME"));
  char resolved[PATH_MAX];
  Start start;
  if (Below(path, home, &start.rest) ||
      (::realpath(home.c_str(), resolved) != nullptr && Below(path, resolved, &start.rest))) {
    start.folder = UniqueFd(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return start;
  }
  start.rest = path.substr(1);
  start.followLinks = true;
  start.folder = UniqueFd(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return start;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) path += (path.empty() ? "" : "/") + name;
  return path;
}

// What a walk that stopped with error means for path below base: 0 when nothing can be at
// the path (a part missing, no folder, or nothing behind the link not entered).
int Stopped(int error, int base, const std::string& path) {
  if (error == ENOENT || error == ENOTDIR) return 0;
  if (error != ELOOP) return error;
  struct stat st{};
  return ::fstatat(base, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? ELOOP : 0;
}

int Unlinked(int folder, const std::string& name, int flags) {
  if (::unlinkat(folder, name.c_str(), flags) == 0 || errno == ENOENT) return 0;
  return errno == EEXIST ? ENOTEMPTY : errno;
}

Removal RemoveFrom(int base, const std::string& path, int flags, bool followLinks) {
  std::vector<std::string> names;
  if (!SplitNames(path, &names) || names.empty()) return {EINVAL};
  UniqueFd start(::fcntl(base, F_DUPFD_CLOEXEC, 0));
  if (!start.Valid()) return {errno};
  int error = 0;
  const UniqueFd parent =
      WalkFolders(std::move(start), std::vector<std::string>(names.begin(), names.end() - 1), followLinks, &error);
  if (!parent.Valid()) return {Stopped(error, base, Joined(names))};
  return {Unlinked(parent.Get(), names.back(), flags)};
}

}  // namespace

bool Removal::Kept() const { return error == ENOTEMPTY || error == ENOTDIR; }

std::string Removal::Reason() const {
  if (error == ELOOP) return "a link on the way is not followed";
  return std::strerror(error);
}

UniqueFd OpenFolderForRemoval(const std::string& path) {
  std::vector<std::string> names;
  if (path.empty() || path[0] != '/') {
    errno = EINVAL;
    return UniqueFd();
  }
  Start start = StartOf(WithoutTrailingSlashes(path));
  if (!SplitNames(start.rest, &names)) {
    errno = EINVAL;
    return UniqueFd();
  }
  if (!start.folder.Valid()) return UniqueFd();
  int error = 0;
  UniqueFd folder = WalkFolders(std::move(start.folder), names, start.followLinks, &error);
  if (!folder.Valid()) errno = error;
  return folder;
}

Removal RemoveAt(int base, const std::string& path, int flags) { return RemoveFrom(base, path, flags, false); }

Removal RemovePath(const std::string& path, int flags) {
  const std::string clean = WithoutTrailingSlashes(path);
  if (clean.size() < 2 || clean[0] != '/') return {EINVAL};
  const Start start = StartOf(clean);
  if (!start.folder.Valid()) return {errno == ENOENT ? 0 : errno};
  return RemoveFrom(start.folder.Get(), start.rest, flags, start.followLinks);
}

}  // namespace plat
