#include "FolderNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "FileStamp.h"
#include "plat/Text.h"

namespace plat::fs_detail {

namespace {

// Beyond this many folders the cache starts over; lookups without case go to a few folders.
constexpr std::size_t kMaxFolders = 32;

using Names = std::vector<std::string>;

struct Entry {
  FileStamp stamp;
  std::shared_ptr<const Names> names;
};

struct Cache {
  std::mutex lock;
  std::map<std::string, Entry> folders;
};

// Leaked on purpose, as the settings cache: lookups may come from static destructors.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

std::shared_ptr<const Names> ReadNames(const std::string& dir) {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return nullptr;
  auto names = std::make_shared<Names>();
  while (const dirent* entry = ::readdir(folder)) names->emplace_back(entry->d_name);
  ::closedir(folder);
  return names;
}

// The folder's names as its present stamp has them, read again when the stamp changed.
std::shared_ptr<const Names> NamesOf(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const FileStamp stamp = FileStamp::Of(st);
  Cache& cache = TheCache();
  {
    std::lock_guard<std::mutex> hold(cache.lock);
    auto it = cache.folders.find(dir);
    if (it != cache.folders.end() && it->second.stamp == stamp) return it->second.names;
  }
  std::shared_ptr<const Names> names = ReadNames(dir);
  if (!names || ChangedJustNow(stamp.modified)) return names;
  std::lock_guard<std::mutex> hold(cache.lock);
  if (cache.folders.size() >= kMaxFolders) cache.folders.clear();
  cache.folders[dir] = Entry{stamp, names};
  return names;
}

}  // namespace

std::string MatchNoCase(const std::string& dir, const std::string& name) {
  const std::shared_ptr<const Names> names = NamesOf(dir);
  if (!names) return {};
  const std::string* best = nullptr;
  for (const std::string& entry : *names) {
    if (entry != "." && entry != ".." && EqualsNoCase(entry, name) && (!best || entry < *best)) best = &entry;
  }
  return best ? *best : std::string();
}

}  // namespace plat::fs_detail
