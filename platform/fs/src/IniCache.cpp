#include "IniCache.h"

#include <sys/stat.h>

#include "IniFile.h"
#include "StampCache.h"

namespace plat::fs_detail {

namespace {

// Beyond this many files the cache starts over; the client reads a handful. Leaked on
// purpose: settings are still read by static destructors and detached threads.
using DocumentCache = StampCache<IniDocument, 64>;
DocumentCache& Documents() {
  static DocumentCache* cache = new DocumentCache;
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
  if (std::shared_ptr<const IniDocument> kept = Documents().Find(path, stamp)) {
    *exists = true;
    return kept;
  }
  // Read outside the lock. A file replaced after the stat is kept under the older stamp,
  // so the next read sees a different stamp and loads it again.
  auto doc = std::make_shared<IniDocument>();
  if (IniFile::Load(path, doc.get(), exists) != ERROR_SUCCESS || !*exists) {
    *exists = false;
    return Missing();
  }
  doc->Index();
  Documents().Keep(path, stamp, doc);
  return doc;
}

}  // namespace plat::fs_detail
