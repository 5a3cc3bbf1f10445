#pragma once

#include <string>

#include "Records/TrackChange.h"

// Why the tracker writes to the event processor.
enum TrackNoticeReason : int {
  TNR_CHANGES = 0,      // a debounced batch of changes
  TNR_NO_MEMORY = 1,    // no memory or no inotify watch left for the folder
  TNR_MOVED = 2,        // the folder was moved under another parent
  TNR_OPEN_FAILED = 3,  // the folder cannot be opened
  TNR_SNAPSHOT_FAILED = 4,
  TNR_DELETED = 5,  // the folder was deleted or its file system unmounted
  TNR_HIDDEN = 6,
  TNR_RENAMED = 7,      // the folder was renamed in place
  TNR_PORT_FAILED = 8,  // the folder cannot be read for changes
  TNR_READ_FAILED = 9,  // changes were lost (the kernel's queue overflowed)
};

// The record of thread message 1026: the watched folder's path, the reason and, for
// TNR_CHANGES (and the one-record lists of TNR_MOVED and TNR_RENAMED), the changes in time
// order. The tracker makes it, the receiver frees it.
struct TrackNotify {
  std::wstring path;
  int reason = TNR_CHANGES;
  TrackChangeList list;
};
