/*
 * Connects the scanner to the cache: builds it with its database access and callbacks, and starts,
 * steps and stops it. The scanner exists for cache type 0 alone, so the other methods accept a
 * null scanner and then do nothing. StartScanner needs the database open and the account set.
 */
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/LoadConfiger.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CCacheScanner.h"

namespace {

// The scanner's writes go to the cache's connection and tables, its removals to the
// background deleter, its tokens to KeyValueTable.
ScanStore ScanStoreOf(CCacheDatabase& database, std::function<void(CacheItemList& items)> release) {
  // The callbacks hold the database by reference, so it has to outlive the scanner.
  return ScanStore{database.Connection(), database.Folders(), database.Files(),
                   [&database](const std::vector<std::wstring>& ids) { database.AddDeleteIds(ids); },
                   [&database](int key, const std::wstring& value) { return database.KeyValues().SetKeyValue(key, value); },
                   std::move(release)};
}

}  // namespace

std::unique_ptr<CCacheScanner> CCacheManager::MakeScanner() {
  if (cacheType != 0) return nullptr;
  return std::make_unique<CCacheScanner>(
      ScanStoreOf(*database, [this](CacheItemList& items) { ReleaseItems(items); }),
      [](const std::wstring& name) { return static_cast<short>(LoadConfiger::GetInstance().GetFileStyle(name)); },
      clock);
}

void CCacheManager::StartScanner() {
  if (!scanner) return;
  std::wstring syncToken;
  std::wstring snapshotToken;
  database->ReadScannerKeys(syncToken, snapshotToken);  // missing ones count as "0"
  scanner->Start(account, syncToken, snapshotToken);
}

void CCacheManager::StopScanner() {
  if (scanner) scanner->Stop();
}

bool CCacheManager::ScanComplete() const { return scanner && scanner->Complete(); }

void CCacheManager::RunScanner() {
  if (!scanner || !scanner->RunStep()) return;
  // A step that returns true may have changed what a search or category shows; the mark makes
  // CheckSearchRequest run the same request again.
  if (request.mode != kRequestFolder && request.mode != kRequestLinks) shownSearchStale = true;
}
