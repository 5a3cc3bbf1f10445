#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/CacheFolder.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"

namespace cachetest {

// A manager whose cache thread is the test's: Cache.db at a path of the test, a view window
// of the test, a shown folder the test sets; its edit tasks run through the service library
// when the test settles them. Test thread only.
class EditedCache : public CCacheManager {
 public:
  EditedCache(const std::wstring& dbPath, plat::HWND view, const std::wstring& accountText);

  // Makes folder the shown folder with children as its items.
  void Show(const CacheFolder& folder, const CacheItemList& children);
  // Stores rows into Cache.db.
  void Store(const CacheItemList& rows);
  // Executes the queued tasks, waits until they are done (15 s) and applies their results.
  bool Settle();

  std::unique_ptr<CacheFolder> FolderRow(const std::wstring& id);
  std::unique_ptr<CacheFile> FileRow(const std::wstring& id);
  // The shown items' ids and names, "id:name" in list order.
  std::vector<std::wstring> Shown() const;

  using CCacheManager::outLinkGetter;
};

// A folder row below parent (whose Path and NamePath are given) and a file row in it.
std::unique_ptr<CacheFolder> FolderBelow(const CacheFolder& parent, const std::wstring& id, const std::wstring& name);
std::unique_ptr<CacheFile> FileIn(const CacheFolder& parent, const std::wstring& id, const std::wstring& name);

}  // namespace cachetest
