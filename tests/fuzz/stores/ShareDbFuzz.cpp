// Share.db and MyShare.db opened on damaged bytes and read back as the share caches read
// them when their root is shown: the received cache (Share.db) reads the root's folders and
// files, its sharer rows, names the sharers still named by number (rows updated), links the
// shown shares to their sharers, counts the unread ones, marks one read and lists a shared
// folder below; the sent cache (MyShare.db) reads every folder and file row. Each list is
// then sorted by every key of the view in both orders. The same bytes are opened as each
// kind. Every operation may fail; none may crash, hang or leak, and a sort keeps its items.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Cache/CacheItemRow.h"
#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "StaticTable/StaticTable.h"
#include "StoreFile.h"
#include "plat/Text.h"

namespace {

// The rows of the statement, as the cache adopts them (rows that cannot be read skipped).
void Adopt(CCacheStatement& statement, bool files, CFolderGetter& view) {
  while (statement.NextRow()) {
    CacheItemPtr row = files ? CacheItemPtr(ReadFileRow(statement.Get())) : CacheItemPtr(ReadCatalogRow(statement.Get()));
    if (row) view.AdoptItem(std::move(row));
  }
}

// Every key of the view in both orders; the display list keeps its items.
void SortEveryWay(CFolderGetter& view) {
  std::vector<CacheItem*> before = view.DisplayList();
  std::sort(before.begin(), before.end());
  for (std::int32_t key = kSortName; key <= kSortExtension + 1; ++key) {
    for (std::int32_t order : {0, 1}) {
      view.SetSortRequest(key, order);
      view.Sort();
      std::vector<CacheItem*> after = view.DisplayList();
      std::sort(after.begin(), after.end());
      if (after != before) std::abort();
    }
  }
}

// The contacts know one sharer by number.
bool LookUpContact(const std::wstring& number, std::wstring& name) {
  if (number != L"13700000000") return false;
  name = L"安 Ann";
  return true;
}

void ReadReceived(CCacheDatabase& db) {
  CFolderGetter view;
  CCacheStatement statement;
  if (db.Folders().QueryCatalogsByParent(MY_FILE_ID, statement)) Adopt(statement, false, view);
  if (db.Files().QueryFilesByParent(MY_FILE_ID, statement)) Adopt(statement, true, view);
  view.RebuildDisplayList(false);
  std::vector<SharerRecord> sharers;
  db.Sharers().ReadSharers(sharers);
  for (SharerRecord& row : sharers) {
    std::wstring name;
    if (row.Name != row.Number || !LookUpContact(row.Number, name)) continue;
    row.Name = name;
    db.Sharers().UpdateSharer(row);
  }
  view.LinkSharers(sharers);
  for (const CacheItem* item : view.DisplayList()) {
    if (item->Related < 0 || static_cast<std::size_t>(item->Related) > sharers.size()) std::abort();
  }
  SortEveryWay(view);
  int unread = 0;
  db.Folders().CountCatalogsByRead(MY_FILE_ID, 1, unread);
  db.Files().CountFilesByRead(MY_FILE_ID, 1, unread);
  for (const CacheItemPtr& item : view.AllItems()) {
    if (item->IsFile != kCacheItemFolder) continue;
    db.Folders().SetCatalogsRead({item->Id});
    CFolderGetter below;
    if (db.Folders().QueryCatalogsByParent(item->Id, statement)) Adopt(statement, false, below);
    if (db.Files().QueryFilesByParent(item->Id, statement)) Adopt(statement, true, below);
    below.RebuildDisplayList(true);
    SortEveryWay(below);
    break;
  }
}

void ReadSent(CCacheDatabase& db) {
  CFolderGetter view;
  CCacheStatement statement;
  if (db.Folders().QuerySentShareCatalogs(MY_FILE_ID, statement)) Adopt(statement, false, view);
  if (db.Files().QueryAllFiles(statement)) Adopt(statement, true, view);
  view.RebuildDisplayList(true);
  SortEveryWay(view);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("share_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    CCacheDatabase db(kReceivedSharesCache);
    db.Open(plat::FromUtf8(storefuzz::PlaceFile(data, size, "Share.db")));
    db.CreateTables();
    ReadReceived(db);
  }
  CCacheDatabase db(kSentSharesCache);
  db.Open(plat::FromUtf8(storefuzz::PlaceFile(data, size, "MyShare.db")));
  db.CreateTables();
  ReadSent(db);
  return 0;
}
