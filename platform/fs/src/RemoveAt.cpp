#include "plat/RemoveAt.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "plat/Folders.h"

namespace plat {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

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
// spells it or resolved), else "/"; *rest is what is left of the path.
UniqueFd StartOf(const std::string& path, std::string* rest) {
  const std::string home = WithoutTrailingSlashes(Env("HOME"));
  char resolved[PATH_MAX];
  const bool found = Below(path, home, rest) ||
                     (::realpath(home.c_str(), resolved) != nullptr && Below(path, resolved, rest));
  if (found) return UniqueFd(::open(home.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  *rest = path.substr(1);
  return UniqueFd(::open("/", kFolderFlags));
}

// Why the walk could not enter name in folder (errno as openat left it): 0 when nothing can
// be at the path (a part missing, or no folder), ELOOP when name is a link and the path
// through it names something.
int WalkStopped(int folder, const std::string& name, int base, const std::string& path) {
  const int error = errno;
  if (error == ENOENT) return 0;
  if (error != ELOOP && error != ENOTDIR) return error;
  struct stat st{};
  if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT ? 0 : errno;
  if (!S_ISLNK(st.st_mode)) return 0;
  return ::fstatat(base, path.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 ? ELOOP : 0;
}

std::string Joined(const std::vector<std::string>& names) {
  std::string path;
  for (const std::string& name : names) path += (path.empty() ? "" : "/") + name;
  return path;
}

// The folder holding the last of names, reached from base without following links; invalid
// with *error set when the walk stopped (0: nothing can be at the path).
UniqueFd OpenParent(int base, const std::vector<std::string>& names, int* error) {
  UniqueFd parent(::fcntl(base, F_DUPFD_CLOEXEC, 0));
  for (std::size_t i = 0; parent.Valid() && i + 1 < names.size(); ++i) {
    UniqueFd next(::openat(parent.Get(), names[i].c_str(), kFolderFlags));
    if (!next.Valid()) {
      *error = WalkStopped(parent.Get(), names[i], base, Joined(names));
      return next;
    }
    parent = std::move(next);
  }
  if (!parent.Valid()) *error = errno;
  return parent;
}

int Unlinked(int folder, const std::string& name, int flags) {
  if (::unlinkat(folder, name.c_str(), flags) == 0 || errno == ENOENT) return 0;
  return errno == EEXIST ? ENOTEMPTY : errno;
}

}  // namespace

bool Removal::Kept() const { return error == ENOTEMPTY || error == ENOTDIR; }

std::string Removal::Reason() const {
  if (error == ELOOP) return "a link on the way is not followed";
  return std::strerror(error);
}

UniqueFd OpenFolderNoFollow(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    errno = EINVAL;
    return UniqueFd();
  }
  std::string rest;
  UniqueFd folder = StartOf(WithoutTrailingSlashes(path), &rest);
  std::vector<std::string> names;
  if (!SplitNames(rest, &names)) {
    errno = EINVAL;
    return UniqueFd();
  }
  for (const std::string& name : names) {
    if (!folder.Valid()) break;
    folder = UniqueFd(::openat(folder.Get(), name.c_str(), kFolderFlags));
  }
  return folder;
}

Removal RemoveAt(int base, const std::string& path, int flags) {
  std::vector<std::string> names;
  if (!SplitNames(path, &names) || names.empty()) return {EINVAL};
  int error = 0;
  const UniqueFd parent = OpenParent(base, names, &error);
  if (!parent.Valid()) return {error};
  return {Unlinked(parent.Get(), names.back(), flags)};
}

Removal RemovePath(const std::string& path, int flags) {
  const std::string clean = WithoutTrailingSlashes(path);
  if (clean.size() < 2 || clean[0] != '/') return {EINVAL};
  std::string rest;
  const UniqueFd start = StartOf(clean, &rest);
  if (!start.Valid()) return {errno == ENOENT ? 0 : errno};
  return RemoveAt(start.Get(), rest, flags);
}

}  // namespace plat
