// PubAcc.db opened on damaged bytes and read back as the public-account cache reads it: the
// stored accounts are read (sorted by their display order) and counted unread, each tab's
// list is picked from them, a fetched list is merged in (one account renamed, with its folder
// and the name paths below it, one new, the others deleted with their subtrees), a logo and
// a read mark are stored, and an account's folders are listed and sorted by every key.
// Every operation may fail; none may crash, hang or leak.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Cache/CacheItemRow.h"
#include "Cache/CachePubAccItem.h"
#include "Cache/CacheType.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Db/SubtreeDelete.h"
#include "Cache/Getters/CFolderGetter.h"
#include "StaticTable/StaticTable.h"
#include "StoreFile.h"
#include "plat/Text.h"

namespace {

PubAccList ReadStored(CCacheDatabase& db) {
  CacheItemList rows;
  db.PubAccs().ReadPubAccs(rows);
  PubAccList stored;
  for (CacheItemPtr& row : rows) {
    if (row->IsFile == kCacheItemPubAcc) stored.emplace_back(static_cast<CachePubAccItem*>(row.release()));
  }
  std::stable_sort(stored.begin(), stored.end(), [](const auto& a, const auto& b) { return a->SortType < b->SortType; });
  int unread = 0;
  db.PubAccs().CountUnread(unread);
  return stored;
}

// The accounts each tab shows, copied into the root's display as it is rebuilt: my
// subscriptions, the recommended ones, the unsubscribed ones.
void PickTabs(const PubAccList& accounts) {
  using Rule = bool (*)(const CachePubAccItem&);
  const Rule rules[] = {
      [](const CachePubAccItem& a) { return a.ShareLev == 1 || a.SubFlag == 1; },
      [](const CachePubAccItem& a) { return a.RecommFlag == 1 && a.SubFlag != 1; },
      [](const CachePubAccItem& a) { return a.SubFlag != 1; },
  };
  for (const Rule rule : rules) {
    std::vector<const CacheItem*> shown;
    for (const auto& a : accounts)
      if (rule(*a)) shown.push_back(a.get());
    CFolderGetter view;
    view.AppendItems(shown);
    if (view.DisplayList().size() != shown.size()) std::abort();
  }
}

// The fetch brought the first stored account renamed, and a new one.
void Merge(CCacheDatabase& db, const PubAccList& stored) {
  PubAccList fetched;
  if (!stored.empty()) {
    fetched.push_back(stored.front()->CopyAccount());
    fetched.back()->Name += L" 新";
  }
  fetched.push_back(std::make_unique<CachePubAccItem>());
  CachePubAccItem& fresh = *fetched.back();
  fresh.Id = L"1811abcDEF39920261201";
  fresh.PubAccount = L"fresh_%";
  fresh.Name = L"Fresh";
  fresh.Path = std::wstring(MY_FILE_ID) + L"/" + fresh.Id;
  std::vector<std::wstring> gone;
  db.Connection().BeginTransaction();
  for (const auto& item : fetched) {
    if (!db.PubAccs().InsertPubAcc(*item) && db.PubAccs().UpdatePubAcc(*item)) {
      CCacheStatement statement;
      if (!db.Folders().QueryCatalogById(item->Id, statement) || !statement.NextRow()) continue;
      std::unique_ptr<CacheFolder> row = ReadCatalogRow(statement.Get());
      if (!row) continue;
      const std::wstring oldNamePath = row->NamePath;
      row->Name = item->Name;
      row->NamePath = item->Name;
      if (db.Folders().UpdateCatalog(*row) && !oldNamePath.empty())
        db.Folders().RewriteDescendantPaths({}, {}, oldNamePath, item->Name);
    }
  }
  for (std::size_t i = 1; i < stored.size(); ++i) {
    if (db.PubAccs().DeletePubAcc(stored[i]->Id)) gone.push_back(stored[i]->Id);
  }
  if (!db.Connection().CommitTransaction()) db.Connection().RollbackTransaction();
  DeleteSubtrees(db.Folders(), db.Files(), gone);
  db.PubAccs().SetThumbnail(fresh.Id, 1);
  db.PubAccs().MarkRead(fresh.Id);
  db.PubAccs().SetSubFlag(fresh.Id, 1);
}

// An account's own folders, as the cache lists them below the root.
void Browse(CCacheDatabase& db, const PubAccList& stored) {
  if (stored.empty()) return;
  CFolderGetter view;
  CCacheStatement statement;
  if (db.Folders().QueryCatalogsByParent(stored.front()->Id, statement)) {
    while (statement.NextRow())
      if (CacheItemPtr row = ReadCatalogRow(statement.Get())) view.AdoptItem(std::move(row));
  }
  if (db.Files().QueryFilesByParent(stored.front()->Id, statement)) {
    while (statement.NextRow())
      if (CacheItemPtr row = ReadFileRow(statement.Get())) view.AdoptItem(std::move(row));
  }
  view.RebuildDisplayList(false);
  const std::size_t count = view.DisplayList().size();
  for (std::int32_t key = kSortName; key <= kSortExtension; ++key) {
    view.SetSortRequest(key, key % 2);
    view.Sort();
    if (view.DisplayList().size() != count) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  storefuzz::Init("pubacc_db");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CCacheDatabase db(kPubAccCache);
  db.Open(plat::FromUtf8(storefuzz::PlaceFile(data, size, "PubAcc.db")));
  db.CreateTables();
  const PubAccList stored = ReadStored(db);
  PickTabs(stored);
  Browse(db, stored);
  Merge(db, stored);
  return 0;
}
