#include "FolderWalk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>

#include "plat/Folders.h"
#include "plat/NobodyElseControls.h"

namespace plat {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kMaxLinks = 40;

struct Identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool known = false;
};

// The home folder as the system finds it; unknown without an absolute HOME other than "/".
Identity HomeIdentity() {
  const std::string home = Env("HOME");
  struct stat st{};
  if (home.empty() || home[0] != '/' || home.find_first_not_of('/') == std::string::npos ||
      ::stat(home.c_str(), &st) != 0) {
    return {};
  }
  return {st.st_dev, st.st_ino, true};
}

bool IsFolder(int folder, const Identity& identity) {
  struct stat st{};
  return identity.known && ::fstat(folder, &st) == 0 && st.st_dev == identity.device && st.st_ino == identity.inode;
}

// Whether nobody but root and the effective user can change the link (whose lstat is link)
// or the folder that holds it.
bool NobodyElseChanges(int folder, const struct stat& link) {
  const uid_t self = ::geteuid();
  struct stat st{};
  return ::fstat(folder, &st) == 0 && NobodyElseControls(st.st_uid, st.st_mode, self) &&
         NobodyElseControls(link.st_uid, link.st_mode, self);
}

bool ReadTarget(int folder, const std::string& name, std::string* target) {
  char buffer[PATH_MAX];
  const ssize_t length = ::readlinkat(folder, name.c_str(), buffer, sizeof buffer);
  if (length <= 0 || static_cast<std::size_t>(length) >= sizeof buffer) return false;
  target->assign(buffer, static_cast<std::size_t>(length));
  return true;
}

// Puts the parts of a link's target in front of the names still to walk ("..": up from the
// folder that holds the link, as the system reads it).
void PutFirst(const std::string& target, std::deque<std::string>* rest) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= target.size()) {
    std::size_t slash = target.find('/', start);
    if (slash == std::string::npos) slash = target.size();
    const std::string part = target.substr(start, slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = slash + 1;
  }
  rest->insert(rest->begin(), parts.begin(), parts.end());
}

}  // namespace

UniqueFd WalkFolders(UniqueFd start, const std::vector<std::string>& names, bool followLinks, int* error) {
  const Identity home = HomeIdentity();
  UniqueFd folder = std::move(start);
  bool follow = followLinks && !IsFolder(folder.Get(), home);
  int links = 0;
  std::deque<std::string> rest(names.begin(), names.end());
  while (!rest.empty()) {
    const std::string name = rest.front();
    rest.pop_front();
    UniqueFd next(::openat(folder.Get(), name.c_str(), kFolderFlags));
    if (next.Valid()) {
      folder = std::move(next);
      follow = follow && !IsFolder(folder.Get(), home);
      continue;
    }
    *error = errno;
    if (*error != ELOOP && *error != ENOTDIR) return {};
    struct stat st{};
    if (::fstatat(folder.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
      *error = errno;
      return {};
    }
    *error = S_ISLNK(st.st_mode) ? ELOOP : ENOTDIR;
    std::string target;
    if (!S_ISLNK(st.st_mode) || !follow || ++links > kMaxLinks || !NobodyElseChanges(folder.Get(), st) ||
        !ReadTarget(folder.Get(), name, &target)) {
      return {};
    }
    if (target[0] == '/') folder = UniqueFd(::open("/", kFolderFlags));
    if (!folder.Valid()) {
      *error = errno;
      return {};
    }
    PutFirst(target, &rest);
  }
  return folder;
}

}  // namespace plat
