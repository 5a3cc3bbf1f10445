#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "FileStamp.h"

namespace plat::fs_detail {

// What was read from files or folders, kept by path under the stamp the path had when it
// was read: an entry serves only while the path keeps that stamp. Past kMax entries the
// cache starts over. Thread-safe.
template <class Value, std::size_t kMax>
class StampCache {
 public:
  // The value kept for path under this stamp; null when there is none.
  std::shared_ptr<const Value> Find(const std::string& path, const FileStamp& stamp) {
    std::lock_guard<std::mutex> hold(lock_);
    auto it = entries_.find(path);
    return it != entries_.end() && it->second.stamp == stamp ? it->second.value : nullptr;
  }

  // Keeps value for path under stamp, unless the stamp changed just now (ChangedJustNow).
  void Keep(const std::string& path, const FileStamp& stamp, std::shared_ptr<const Value> value) {
    if (ChangedJustNow(stamp.modified)) return;
    std::lock_guard<std::mutex> hold(lock_);
    if (entries_.size() >= kMax) entries_.clear();
    entries_[path] = Entry{stamp, std::move(value)};
  }

 private:
  struct Entry {
    FileStamp stamp;
    std::shared_ptr<const Value> value;
  };

  std::mutex lock_;
  std::map<std::string, Entry> entries_;
};

}  // namespace plat::fs_detail
