#include "IniCache.h"

#include <sys/stat.h>

#include <map>
#include <mutex>

#include "FileStamp.h"
#include "IniFile.h"

namespace plat::fs_detail {

namespace {

// Beyond this many files the cache starts over; the client reads a handful.
constexpr std::size_t kMaxFiles = 64;

struct Entry {
  FileStamp stamp;
  std::shared_ptr<const IniDocument> doc;
};

struct Cache {
  std::mutex lock;
  std::map<std::string, Entry> entries;
};

// Leaked on purpose: settings are still read by static destructors and detached threads.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

std::shared_ptr<const IniDocument> Missing() {
  static const auto* empty = new std::shared_ptr<const IniDocument>(std::make_shared<const IniDocument>());
  return *empty;
}

}  // namespace

std::shared_ptr<const IniDocument> IniCache::Get(const std::string& path, bool* exists) {
  struct stat st{};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    *exists = false;
    return Missing();
  }
  const FileStamp stamp = FileStamp::Of(st);
  Cache& cache = TheCache();
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = cache.entries.find(path);
    if (it != cache.entries.end() && it->second.stamp == stamp) {
      *exists = true;
      return it->second.doc;
    }
  }
  // Read outside the lock. A file replaced after the stat is kept under the older stamp,
  // so the next read sees a different stamp and loads it again.
  auto doc = std::make_shared<IniDocument>();
  if (IniFile::Load(path, doc.get(), exists) != ERROR_SUCCESS || !*exists) {
    *exists = false;
    return Missing();
  }
  if (ChangedJustNow(stamp.modified)) return doc;
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.entries.size() >= kMaxFiles) cache.entries.clear();
  cache.entries[path] = Entry{stamp, doc};
  return doc;
}

}  // namespace plat::fs_detail
