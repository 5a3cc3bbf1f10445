#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>

namespace plat::fs_detail {

// Changes in folders as the kernel tells them (inotify), as they happen: a folder's mark
// holds until an entry of the folder is added, removed, renamed, written or changes its
// attributes, or the folder itself is removed or renamed. Changes below an entry that is a
// folder are not the folder's. Not thread-safe: the owner serialises every call. In a
// forked child nothing can be watched (the parent reads the same queue).
class FolderWatch {
 public:
  struct Mark {
    int watch = -1;
    std::uint64_t serial = 0;
    std::uint64_t lost = 0;
  };

  FolderWatch();
  ~FolderWatch();
  FolderWatch(const FolderWatch&) = delete;
  FolderWatch& operator=(const FolderWatch&) = delete;

  // Watches the folder from now on; its mark, or nothing when it cannot be watched.
  std::optional<Mark> Watch(const std::string& folder);
  // Takes in the changes told so far; call before Unchanged.
  void Update();
  // True while no change of the mark's folder has been taken in since the mark.
  bool Unchanged(const Mark& mark) const;

 private:
  void Take(int watch, std::uint32_t mask);

  int fd_ = -1;
  std::uint64_t serial_ = 0;  // the last serial given
  std::uint64_t lost_ = 0;    // queues overflowed or unread: every mark changed
  std::unordered_map<int, std::uint64_t> serials_;  // per watch: the serial of its last change
};

}  // namespace plat::fs_detail
