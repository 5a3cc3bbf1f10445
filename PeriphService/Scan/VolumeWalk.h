#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <utility>

#include "PeriphService/DeviceRecords.h"

namespace periph {

// What a walk saw: every folder and regular file that is not hidden, accepted or not.
struct ScanTotals {
  int files = 0;
  int folders = 0;
  int matched = 0;
};

// Walks the volume of a device from its mount point and builds its tree of folders and
// accepted files, depth first in listing order.
//
// Hidden entries (a leading "." or, on FAT, the hidden attribute), links and special files
// are skipped; no link is ever followed, folders on another file system (mounts inside the
// volume) and folders seen before are not entered, and the walk goes at most kMaxDepth
// folders deep. A folder that cannot be opened yields no entries. Every folder made and
// every file accepted takes the next sequence number (the first is 1). A folder that keeps
// neither files nor sub-folders is left out of the tree, though it and its files are
// counted. The device's nMatchCount grows with each accepted file.
//
// Runs on the calling thread; filter is called there with each file record, which it may
// not keep unless it accepts it. keepGoing is asked before each entry; false ends the walk
// with what was seen.
class VolumeWalk {
 public:
  static constexpr int kMaxDepth = 64;

  using Filter = bool (*)(tagDeviceFile*);

  VolumeWalk(tagDeviceInfo& device, Filter filter, std::function<bool()> keepGoing);
  VolumeWalk(const VolumeWalk&) = delete;
  VolumeWalk& operator=(const VolumeWalk&) = delete;

  // The root folder record (path RootFolderPath), owned by the caller; never null.
  tagDeviceFolder* Run();
  const ScanTotals& Totals() const { return totals_; }

 private:
  void Walk(int fd, tagDeviceFolder& folder, int depth);
  void AddFolder(int parentFd, const char* name, tagDeviceFolder& parent, int depth);
  void AddFile(int parentFd, const char* name, const struct statx& st, tagDeviceFolder& folder,
               std::unique_ptr<tagDeviceFile>& spare);
  bool Enterable(int fd);

  tagDeviceInfo& device_;
  const Filter filter_;
  const std::function<bool()> keepGoing_;
  std::int64_t seq_ = 0;
  ScanTotals totals_;
  bool fat_ = false;
  std::uint64_t rootDevice_ = 0;
  std::set<std::pair<std::uint64_t, std::uint64_t>> seen_;  // folders entered (device, inode)
};

}  // namespace periph
