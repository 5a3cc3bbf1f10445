/*
 * Finds picture files below a folder and deletes them by name through an open descriptor of their
 * folder. Walk hands each file to the visitor while that folder is still open, so RemoveFound can
 * delete it from inside the call. Remove starts from a stored path instead: it resolves the
 * folder, compares it with the roots from CanonicalRoots, then opens it and unlinks. Both
 * deletions check file type and extension just before unlinking.
 */
#include "ThumbCleaner/ThumbFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cerrno>
#include <cstdlib>

namespace thumbfiles {

namespace {

constexpr std::array<const char*, 6> kExtensions = {".jpg", ".jpeg", ".png", ".bmp", ".gif", ".webp"};

// A descriptor closed with its owner.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// On failure out is left alone and errno still holds realpath's reason, which Remove reads to tell
// a missing folder from other errors.
bool Canonical(const std::string& path, std::string& out) {
  char* resolved = ::realpath(path.c_str(), nullptr);
  if (resolved == nullptr) return false;
  out = resolved;
  std::free(resolved);
  return true;
}

bool Inside(const std::string& folder, const std::vector<std::string>& roots) {
  return std::any_of(roots.begin(), roots.end(), [&](const std::string& root) {
    // The character after the prefix must be a slash: with root /a/b, folder /a/bc matches four
    // characters but has 'c' next and is outside. Root / already ends in its slash, so it needs
    // its own case.
    return folder == root || (folder.size() > root.size() && folder.compare(0, root.size(), root) == 0 &&
                              (root == "/" || folder[root.size()] == '/'));
  });
}

bool IsRegularThumb(int folder, const std::string& name, struct stat& status) {
  return ::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode) &&
         IsThumbnailName(name);
}

void WalkFolder(int folder, const std::string& path, const std::function<void(const Found&)>& visit) {
  // closedir also closes the descriptor it reads from, so the listing gets its own and folder
  // stays usable for fstatat, visit and the descent.
  const int listing = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = ::fdopendir(listing);
  if (dir == nullptr) {
    ::close(listing);
    return;
  }
  // Sub-folders wait until the listing is closed, so a deep tree holds one descriptor per level,
  // not two.
  std::vector<std::string> folders;
  while (const dirent* item = ::readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    struct stat status {};
    if (::fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(status.st_mode)) {
      if (name[0] != '.') folders.push_back(name);
    } else if (S_ISREG(status.st_mode) && IsThumbnailName(name)) {
      visit(Found{path + "/" + name, name, static_cast<std::uint64_t>(status.st_size), status.st_mtim.tv_sec, folder});
    }
  }
  ::closedir(dir);
  for (const std::string& name : folders) {
    // O_NOFOLLOW makes the open fail if the folder became a link after it was listed.
    const Fd child(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (child.get() >= 0) WalkFolder(child.get(), path + "/" + name, visit);
  }
}

}  // namespace

std::vector<std::string> CanonicalRoots(const std::vector<std::string>& folders) {
  std::vector<std::string> roots;
  for (const std::string& folder : folders) {
    std::string canonical;
    if (Canonical(folder, canonical)) roots.push_back(canonical);
  }
  return roots;
}

bool IsThumbnailName(const std::string& name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return std::any_of(kExtensions.begin(), kExtensions.end(), [&](const std::string& extension) {
    // The name must be longer than the extension: A.JPG passes, a bare .jpg does not.
    return lower.size() > extension.size() && lower.ends_with(extension);
  });
}

Removal Remove(const std::string& path, const std::vector<std::string>& roots) {
  const std::size_t slash = path.rfind('/');
  if (path.empty() || path[0] != '/' || slash == std::string::npos) return Removal::Refused;
  const std::string name = path.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") return Removal::Refused;
  std::string folder;
  // Only the folder is resolved; the last name stays as given, so a link there is seen as a link
  // and refused below.
  if (!Canonical(slash == 0 ? "/" : path.substr(0, slash), folder)) {
    return errno == ENOENT ? Removal::Gone : Removal::Refused;
  }
  if (!Inside(folder, roots)) return Removal::Refused;
  const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  if (dir.get() < 0) return Removal::Failed;
  struct stat status {};
  if (::fstatat(dir.get(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
    return errno == ENOENT ? Removal::Gone : Removal::Failed;
  }
  if (!S_ISREG(status.st_mode) || !IsThumbnailName(name)) return Removal::Refused;
  if (::unlinkat(dir.get(), name.c_str(), 0) == 0) return Removal::Deleted;
  return errno == ENOENT ? Removal::Gone : Removal::Failed;
}

void Walk(const std::string& root, const std::function<void(const Found&)>& visit) {
  const Fd folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() >= 0) WalkFolder(folder.get(), root, visit);
}

bool RemoveFound(const Found& found) {
  struct stat status {};
  if (!IsRegularThumb(found.folder, found.name, status)) return false;
  // A file that vanished since the check counts as removed.
  return ::unlinkat(found.folder, found.name.c_str(), 0) == 0 || errno == ENOENT;
}

}  // namespace thumbfiles
