#include "plat/RemoveAt.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The folder of path's last part, reached from base without following links; path's last
// part in *name.
UniqueFd OpenParent(int base, const std::string& path, std::string* name) {
  UniqueFd parent(::fcntl(base, F_DUPFD_CLOEXEC, 0));
  std::size_t start = 0;
  for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
    if (slash == start) continue;
    UniqueFd next(::openat(parent.Get(), path.substr(start, slash - start).c_str(), kFolderFlags));
    if (!next.Valid()) return next;
    parent = std::move(next);
  }
  *name = path.substr(start);
  return parent;
}

}  // namespace

UniqueFd OpenFolderNoFollow(const std::string& path) {
  if (path.empty() || path[0] != '/') {
    errno = EINVAL;
    return UniqueFd();
  }
  UniqueFd top(::open("/", kFolderFlags));
  if (!top.Valid()) return top;
  std::string last;
  return OpenParent(top.Get(), path.substr(1) + "/", &last);
}

bool RemoveAt(int base, const std::string& path, int flags) {
  std::string name;
  const UniqueFd parent = OpenParent(base, path, &name);
  if (!parent.Valid()) return errno == ENOENT || errno == ELOOP || errno == ENOTDIR;
  if (name.empty()) return true;
  if (::unlinkat(parent.Get(), name.c_str(), flags) == 0 || errno == ENOENT) return true;
  return flags == AT_REMOVEDIR && (errno == ENOTEMPTY || errno == EEXIST || errno == ENOTDIR);
}

bool RemovePath(const std::string& path, int flags) {
  const UniqueFd top(::open("/", kFolderFlags));
  return top.Valid() && path.size() > 1 && path[0] == '/' && RemoveAt(top.Get(), path.substr(1), flags);
}

}  // namespace plat
