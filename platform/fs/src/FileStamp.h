#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

namespace plat::fs_detail {

// What tells a file or folder apart from its earlier self: its identity, size and
// modification time. A folder's time changes with every entry added, removed or renamed.
struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};

  static FileStamp Of(const struct stat& st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim}; }
  bool operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec;
  }
};

// File systems stamp modification times in coarse ticks, so a change within one tick of the
// last keeps the stamp: what was read this soon after a change is not kept for later reads.
// Compared with the file system's own stamps, so the real time of day, not plat::Clock.
bool ChangedJustNow(const timespec& modified);

}  // namespace plat::fs_detail
