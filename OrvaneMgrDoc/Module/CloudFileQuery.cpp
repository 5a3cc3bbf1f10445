/*
 * Finds one cloud file by listing its folder through a catalogue cache and taking the first match.
 * QueryOwnCloudFile wraps this module's cache manager in a catalogue that reports the given
 * account, runs the same look-up and copies out two fields.
 */
#include "Module/CloudFileQuery.h"

#include <vector>

#include "Cache/CacheFile.h"
#include "Cache/Getters/CSyncFileGetter.h"
#include "Cache/Getters/ICacheCatalog.h"
#include "Cache/Manager/CCacheManager.h"

namespace {

// This module's cache, listing for the given account.
class OwnCatalog final : public ICacheCatalog {
 public:
  explicit OwnCatalog(std::wstring account) : account_(std::move(account)) {}
  std::wstring GetAccount() override { return account_; }
  bool QueryItemSync(const std::wstring& folderId, std::unique_ptr<CacheFolder>& row) override {
    return CCacheManager::GetInstance().QueryItemSync(folderId, row);
  }
  bool GetNamePathSync(const std::wstring& itemId, std::wstring& path) override {
    return CCacheManager::GetInstance().GetNamePathSync(itemId, path);
  }

 private:
  std::wstring account_;
};

}  // namespace

std::unique_ptr<CacheFile> QueryCloudFileRecord(ICacheCatalog& cache, const std::wstring& folderId,
                                                const std::wstring& id) {
  CacheItemList folders;
  CacheItemList files;
  QueryCloudItemsById(folderId, cache, {id}, folders, files);
  // The static_cast below checks nothing itself, so the IsFile test has to come first; a null
  // first entry also ends here.
  if (files.empty() || !files.front() || files.front()->IsFile != kCacheItemFile) return nullptr;
  // release() takes the item out of the list's ownership, which would otherwise delete it on
  // return.
  return std::unique_ptr<CacheFile>(static_cast<CacheFile*>(files.front().release()));
}

bool QueryOwnCloudFile(const std::wstring& account, const std::wstring& folderId, const std::wstring& id,
                       std::wstring& etag, std::wstring& version) {
  OwnCatalog catalog(account);
  const std::unique_ptr<CacheFile> file = QueryCloudFileRecord(catalog, folderId, id);
  // When nothing is found, etag and version keep the caller's values.
  if (!file) return false;
  etag = file->Etage;
  version = file->FileVersion;
  return true;
}
