/*
 * Builds a chain of nested folders with one file at the bottom, and removes it with the object.
 * Both directions work from an open descriptor of the current folder and a single name, so the
 * depth is not bound by the longest path a system call accepts.
 */
#include "support/DeepTree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace support {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Reads the names to the end before it deletes, so the listing does not change under readdir. The
// folder is opened a second time because closedir closes the descriptor it was given.
void RemoveBelow(int folder) {
  const int listing = ::openat(folder, ".", kFolderFlags);
  DIR* dir = listing >= 0 ? ::fdopendir(listing) : nullptr;
  if (dir == nullptr) {
    if (listing >= 0) ::close(listing);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    // Files and symbolic links go here; a folder refuses this call and is emptied first.
    if (::unlinkat(folder, name.c_str(), 0) == 0) continue;
    const int child = ::openat(folder, name.c_str(), kFolderFlags);
    if (child < 0) continue;
    ::fchmod(child, 0700);
    RemoveBelow(child);
    ::close(child);
    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
  }
}

}  // namespace

DeepTree::DeepTree(const std::string& parent, int levels, const std::string& name, const std::string& file,
                   const std::string& bytes) {
  int folder = ::open(parent.c_str(), kFolderFlags);
  std::string path = parent;
  // With name "d" and 2 levels this makes parent/d1/d2.
  for (int level = 1; level <= levels && folder >= 0; ++level) {
    const std::string child = name + std::to_string(level);
    path += "/" + child;
    if (level == 1) top_ = path;
    const int next = ::mkdirat(folder, child.c_str(), 0700) == 0 ? ::openat(folder, child.c_str(), kFolderFlags) : -1;
    ::close(folder);
    folder = next;
  }
  if (folder < 0) return;
  deepest_ = path;
  file_ = path + "/" + file;
  const int fd = ::openat(folder, file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  ::close(folder);
  if (fd < 0) return;
  made_ = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
}

DeepTree::~DeepTree() {
  if (top_.empty()) return;
  const int top = ::open(top_.c_str(), kFolderFlags);
  if (top < 0) return;
  RemoveBelow(top);
  ::close(top);
  ::rmdir(top_.c_str());
}

}  // namespace support
