// Cache.db opened on damaged bytes, as the cache thread opens it: the tables are created,
// folder listings are read from the root down, the other tables are read, a batch of
// writes runs in a transaction, and the subtree deleter's walk removes the root's subtree.
// A file that cannot be opened leaves every operation failing, and the cache goes on
// calling them, so they all run. None may crash, hang or leak.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Cache/CacheItemRow.h"
#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/SubtreeDelete.h"
#include "StaticTable/StaticTable.h"
#include "StoreFile.h"
#include "plat/Text.h"

namespace {

// Folders whose listing is read, at most.
constexpr std::size_t kListedFolders = 8;

// Listings from the root down, breadth first; the folders read.
CacheItemList ReadListings(CCacheDatabase& db) {
  CacheItemList folders;
  std::vector<std::wstring> pending{MY_FILE_ID};
  for (std::size_t i = 0; i < pending.size() && i < kListedFolders; ++i) {
    CacheItemList children;
    db.ReadFolderChildren(pending[i], children);
    db.ReadFileChildren(pending[i], children);
    std::vector<std::pair<std::wstring, std::wstring>> names;
    db.ReadChildFolderNames(pending[i], names);
    for (CacheItemPtr& child : children) {
      if (child->IsFile == kCacheItemFolder) pending.push_back(child->Id);
      folders.push_back(std::move(child));
    }
  }
  return folders;
}

void ReadTables(CCacheDatabase& db) {
  std::wstring sync, snapshot;
  db.ReadScannerKeys(sync, snapshot);
  CCacheStatement statement;
  if (db.Folders().QuerySentShareCatalogs(MY_FILE_ID, statement)) {
    while (statement.NextRow()) ReadCatalogRow(statement.Get());
  }
  if (db.Files().SearchFilesByName(L"a", statement)) {
    while (statement.NextRow()) ReadFileRow(statement.Get());
  }
  std::vector<SharerRecord> sharers;
  db.Sharers().ReadSharers(sharers);
  CacheItemList pubAccs;
  db.PubAccs().ReadPubAccs(pubAccs);
  int count = 0;
  db.PubAccs().CountUnread(count);
  db.Folders().CountCatalogsByRead(MY_FILE_ID, 1, count);
}

// A batch as the cache thread writes one: share flags, a folder moved under the root, the
// scanner's token.
void WriteBatch(CCacheDatabase& db, const CacheItemList& items) {
  if (!db.Connection().BeginTransaction()) return;
  db.SetShareBits(items, ~1, 1);
  for (const CacheItemPtr& item : items) {
    if (item->IsFile != kCacheItemFolder) continue;
    db.MoveFolderRow({item->Id, MY_FILE_ID, L"/" + item->Id, L"\\" + item->Name});
    break;
  }
  db.KeyValues().SetKeyValue(CKeyValueTable::kSyncTokenKey, L"42");
  if (!db.Connection().CommitTransaction()) db.Connection().RollbackTransaction();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("cache_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCacheDatabase db(kOwnFilesCache);
  db.Open(plat::FromUtf8(storefuzz::PlaceFile(data, size, "Cache.db")));
  db.CreateTables();
  const CacheItemList items = ReadListings(db);
  ReadTables(db);
  WriteBatch(db, items);
  DeleteSubtrees(db.Folders(), db.Files(), {MY_FILE_ID});
  return 0;
}
