#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FileSystemTracker/TrackClassifier.h"
#include "plat/WinTypes.h"

struct TrackChangeRecord;

// The filter a registration gives for the change records of its folder (non-zero drops one;
// it may rewrite it). Called on the tracker's thread without any tracker lock.
using TrackFilterFunc = int (*)(TrackChangeRecord* record);

// One watched folder. The registration fields and the flags are written before the folder
// is handed to the tracker's thread; everything else belongs to that thread alone.
struct TrackedFolder {
  std::wstring path;  // the folder as registered (normalised)
  plat::DWORD threadSerial = 0;
  plat::UINT message = 0;
  bool allowHidden = true;  // false: hidden items are left out and a hidden folder is dropped
  bool subtree = true;
  TrackFilterFunc filter = nullptr;
  std::atomic<int> ref{1};
  std::atomic<bool> stop{false};  // no longer read or reported

  std::atomic<bool> added{false};  // the watch stands (set on the tracker's thread)

  // The tracker's thread only.
  int rootFd = -1;  // an O_PATH descriptor of the folder: where it is now
  int rootWd = -1;
  std::unique_ptr<CTrackClassifier> classifier;
  bool busy = false;           // set by every batch, cleared by the flush's quiet wait
  std::uint64_t flushDue = 0;  // tick of the clock; 0: no flush armed
  std::vector<std::wstring> ancestors;  // the ancestors' watches it holds
  bool ancestorsWatched = false;        // every ancestor is watched: no periodic check
};
