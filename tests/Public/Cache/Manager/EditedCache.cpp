/*
 * Drives a cache manager from a single thread, with rows put straight into the database and the
 * shown folder set by hand. Store fills the tables and Show sets the list, independently of each
 * other, so a test that needs an item in both calls both. Settle then drains the task queue
 * through the edit service and applies the results, after which FolderRow, FileRow and Shown read
 * back what changed.
 */
#include "EditedCache.h"

#include "Cache/CacheItemRow.h"
#include "Cache/Manager/CTaskItem.h"
#include "plat/Event.h"

namespace cachetest {

EditedCache::EditedCache(const std::wstring& dbPath, plat::HWND view, const std::wstring& accountText) {
  database->Open(dbPath);
  database->CreateTables();
  viewWnd = view;
  account = accountText;
}

// The manager keeps its own copy of folder. The path gains an entry per call and is not cleared
// here; the root adds none.
void EditedCache::Show(const CacheFolder& folder, const CacheItemList& children) {
  curFolderItem.reset(static_cast<CacheFolder*>(folder.Copy().release()));
  GetCurFolder();
  FolderPathEntry entry;
  entry.Id = folder.Id;
  entry.Name = folder.Name;
  entry.Path = folder.Path;
  if (folder.Id != kRootId) path.push_back(entry);
  folderGetter->Clear();
  folderGetter->AppendItems(children);
}

void EditedCache::Store(const CacheItemList& rows) {
  for (const CacheItemPtr& row : rows) database->InsertRow(row.get());
}

// Returns false on timeout, with no results applied.
bool EditedCache::Settle() {
  while (CTaskItem* task = utils->PopTask()) {
    // Read before Execute; such a task is deleted here once Execute returns, the others stay for
    // the wait below.
    const bool discard = task->NoResultWanted();
    task->Execute(*editService);
    if (discard) delete task;
  }
  // Nothing sets this event, so each Wait is a plain pause: 1500 turns of 10 ms make the 15 s
  // limit.
  plat::Event never;
  auto allDone = [&] {
    plat::CritGuard guard(taskLock);
    for (CTaskItem* task : taskList) {
      if (!task->Done()) return false;
    }
    return true;
  };
  for (int turn = 0; turn < 1500 && !allDone(); ++turn) never.Wait(10);
  if (!allDone()) return false;
  CheckTaskState();
  return true;
}

// Null means either a failed query or no such row.
std::unique_ptr<CacheFolder> EditedCache::FolderRow(const std::wstring& id) {
  CCacheStatement statement;
  if (!database->Folders().QueryCatalogById(id, statement) || !statement.NextRow()) return nullptr;
  return ReadCatalogRow(statement.Get());
}

std::unique_ptr<CacheFile> EditedCache::FileRow(const std::wstring& id) {
  CCacheStatement statement;
  if (!database->Files().QueryFileById(id, statement) || !statement.NextRow()) return nullptr;
  return ReadFileRow(statement.Get());
}

std::vector<std::wstring> EditedCache::Shown() const {
  std::vector<std::wstring> shown;
  for (const CacheItemPtr& item : folderGetter->AllItems()) shown.push_back(item->Id + L":" + item->Name);
  return shown;
}

std::unique_ptr<CacheFolder> FolderBelow(const CacheFolder& parent, const std::wstring& id, const std::wstring& name) {
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = id;
  folder->Name = name;
  folder->ParentId = parent.Id;
  folder->Path = parent.Path + L"/" + id;
  folder->NamePath = parent.NamePath + L"\\" + name;
  return folder;
}

// NamePath is the parent's, without the file's own name, unlike a folder's.
std::unique_ptr<CacheFile> FileIn(const CacheFolder& parent, const std::wstring& id, const std::wstring& name) {
  auto file = std::make_unique<CacheFile>();
  file->Id = id;
  file->Name = name;
  file->ParentId = parent.Id;
  file->NamePath = parent.NamePath;
  return file;
}

}  // namespace cachetest
