#pragma once

#include <memory>
#include <string>

#include "IniDocument.h"

namespace plat::fs_detail {

// Parsed ini files kept between reads, process-wide. An entry serves while the file keeps
// its identity (device, inode), size and modification time; every write of the profile
// functions replaces the file by rename, so it always shows as a change. Thread-safe.
class IniCache {
 public:
  IniCache() = delete;

  // The parsed file, shared and never changed once returned; an empty document and
  // *exists false when the file is missing or unreadable (an empty path is missing).
  static std::shared_ptr<const IniDocument> Get(const std::string& path, bool* exists);
};

}  // namespace plat::fs_detail
