#pragma once

#include <string>

#include "IniView.h"

namespace plat::fs_detail {

// Views of the ini files in the client's own folders, kept between reads while the kernel
// tells of no change in any folder their location and copies depend on (FolderWatch): a
// read of a kept view makes one system call (the look at the change queue) instead of a
// look-up and a stat per copy. Files elsewhere, folders that cannot be watched and forked
// children are read as IniView::Load reads them. Process-wide, thread-safe; reads of the
// files themselves happen under the cache's lock.
class IniViewCache {
 public:
  IniViewCache() = delete;

  // The view of the file the client names as path (IniLocation::Of).
  static IniView Get(const std::string& path);
};

}  // namespace plat::fs_detail
