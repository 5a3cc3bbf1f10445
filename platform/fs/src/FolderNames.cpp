#include "FolderNames.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

#include "StampCache.h"
#include "plat/Text.h"

namespace plat::fs_detail {

namespace {

using FolderEntryNames = std::vector<std::string>;

// Beyond this many folders the cache starts over; lookups without case go to a few folders.
// Leaked on purpose, as the settings cache: lookups may come from static destructors.
using FolderCache = StampCache<FolderEntryNames, 32>;
FolderCache& Folders() {
  static FolderCache* cache = new FolderCache;
  return *cache;
}

std::shared_ptr<const FolderEntryNames> ReadNames(const std::string& dir) {
  DIR* folder = ::opendir(dir.c_str());
  if (folder == nullptr) return nullptr;
  auto names = std::make_shared<FolderEntryNames>();
  while (const dirent* entry = ::readdir(folder)) names->emplace_back(entry->d_name);
  ::closedir(folder);
  return names;
}

// The folder's names as its present stamp has them, read again when the stamp changed.
std::shared_ptr<const FolderEntryNames> NamesOf(const std::string& dir) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return nullptr;
  const FileStamp stamp = FileStamp::Of(st);
  if (std::shared_ptr<const FolderEntryNames> kept = Folders().Find(dir, stamp)) return kept;
  std::shared_ptr<const FolderEntryNames> names = ReadNames(dir);
  if (names) Folders().Keep(dir, stamp, names);
  return names;
}

}  // namespace

std::string MatchNoCase(const std::string& dir, const std::string& name) {
  const std::shared_ptr<const FolderEntryNames> names = NamesOf(dir);
  if (!names) return {};
  const std::string* best = nullptr;
  for (const std::string& entry : *names) {
    if (entry != "." && entry != ".." && EqualsNoCase(entry, name) && (!best || entry < *best)) best = &entry;
  }
  return best ? *best : std::string();
}

}  // namespace plat::fs_detail
