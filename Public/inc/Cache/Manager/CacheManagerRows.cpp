/*
 * Changes the list the view shows, reads and writes rows of Cache.db, makes ids and names fit, and
 * runs the share-link category. A display change is passed as a lambda to ChangeDisplay, which
 * applies it to folderGetter between two notifications. ReadOutLink is called again and again
 * while links are requested: it starts a listing through StartLinkListing, shows a list through
 * ShowOutLinkList, and remembers its progress between calls in lastSearchMode and linksAwaited.
 * Loading and writing rows goes to the database alone and leaves the display as it is.
 */
#include <algorithm>
#include <functional>
#include <mutex>

#include "Cache/CacheItemRow.h"
#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Getters/COutLinkListGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "plat/Format.h"
#include "plat/Text.h"
#include "plat/Utf16Units.h"

namespace {

constexpr std::size_t kMaxIdLength = 42;
constexpr std::size_t kMaxNameLength = 259;  // UTF-16 units: names are built in a buffer of 260
constexpr wchar_t kLinkViewId[] = L"123";   // the view matches the link category by style
constexpr int kLinkStyle = 5;

// The pointers are borrowed and keep the order of items, so the list has to outlive their use.
std::vector<const CacheItem*> Pointers(const CacheItemList& items) {
  std::vector<const CacheItem*> pointers;
  for (const CacheItemPtr& item : items) pointers.push_back(item.get());
  return pointers;
}

// "stem (n)ext"; a stem too long for the buffer is shortened, the number and extension kept.
std::wstring NumberedName(const std::wstring& stem, unsigned count, const std::wstring& ext) {
  const std::wstring number = plat::Format(L" (%u)", count);
  const std::size_t kept = plat::Utf16Length(number) + plat::Utf16Length(ext);
  // With " (1)" and ".txt", 8 units are reserved and the stem may take 251. The comparison keeps
  // the unsigned subtraction from wrapping when number and extension fill the limit by themselves.
  const std::size_t room = kMaxNameLength > kept ? kMaxNameLength - kept : 0;
  return std::wstring(plat::CutToUtf16Units(stem, room)) + number + ext;
}

// The kind is part of the match, so a file and a folder of the same name do not collide.
bool NameTaken(const CacheItemList& items, short kind, const std::wstring& name) {
  return std::any_of(items.begin(), items.end(),
                     [&](const CacheItemPtr& item) { return item->IsFile == kind && item->Name == name; });
}

}  // namespace

// ---- Display-list changes: each between a kind-0 and a kind-2 notification, the change
// itself under viewLock.

void CCacheManager::ChangeDisplay(const std::function<void()>& change) {
  NotifyBegin();
  {
    // The block ends the lock before ShownStyle and the second notification, so the view is not
    // notified with viewLock held here.
    std::lock_guard guard(viewLock);
    change();
  }
  std::wstring id;
  const int style = ShownStyle(id);
  NotifyView(CacheChangeInfo::kChanged, id, style, 0, 1);
}

void CCacheManager::UpdateViewItems(const CacheItemList& items) {
  ChangeDisplay([&] { folderGetter->RenameItems(Pointers(items)); });
}

void CCacheManager::InsertViewItems(const CacheItemList& items) {
  ChangeDisplay([&] { folderGetter->AppendItems(items); });
}

void CCacheManager::RemoveViewItems(const std::vector<std::wstring>& ids) {
  ChangeDisplay([&] { folderGetter->RemoveItems(ids); });
}

void CCacheManager::InsertToViewCtrl(const CacheItemList& items, const std::vector<std::wstring>& placeholderIds) {
  // Placeholders and items are paired by position, so unequal counts cannot be matched up; such a
  // call changes nothing and sends no notification.
  if (placeholderIds.empty() || placeholderIds.size() != items.size()) return;
  ChangeDisplay([&] { folderGetter->UpdateItems(placeholderIds, Pointers(items)); });
}

// The reader runs with viewLock held, which keeps the list still while it looks; the pointers
// belong to the list and must not be kept after the reader returns.
void CCacheManager::ReadDisplayList(const std::function<void(const std::vector<CacheItem*>&)>& reader) const {
  std::lock_guard guard(viewLock);
  reader(folderGetter->DisplayList());
}

// ---- Rows of Cache.db (cache thread).

bool CCacheManager::LoadItemsByIds(const std::vector<std::wstring>& ids, int kind, CacheItemList& items) {
  // One query per id, so rows come in the order of ids. An id without a readable row adds nothing,
  // which can make the result shorter than ids. If a query cannot be prepared, the rows read so
  // far stay in items.
  items.clear();
  for (const std::wstring& id : ids) {
    CCacheStatement statement;
    const bool prepared = kind == kCacheItemFile ? database->Files().QueryFileById(id, statement)
                                                 : database->Folders().QueryCatalogById(id, statement);
    if (!prepared) return false;
    while (statement.NextRow()) {
      CacheItemPtr row = kind == kCacheItemFile ? CacheItemPtr(ReadFileRow(statement.Get()))
                                                : CacheItemPtr(ReadCatalogRow(statement.Get()));
      if (row) items.push_back(std::move(row));
    }
  }
  return true;
}

bool CCacheManager::AddCltOrCtnToDB(const CacheItemList& files, const CacheItemList& folders) {
  // An empty list counts as written, so two empty lists give true; a failed file insert ends the
  // call before the folder rows are tried.
  if (!files.empty() && !database->InsertFileRows(files)) return false;
  return folders.empty() || database->InsertFolderRows(folders);
}

bool CCacheManager::WriteItems(int kind, std::vector<CacheItem*> items) {
  // Unlike in AddCltOrCtnToDB, having nothing to write is reported as false.
  if (items.empty()) return false;
  return kind == kCacheItemFile ? database->UpdateFileRows(items) : database->UpdateFolderRows(items);
}

// ---- Ids and names.

bool CCacheManager::CutIdPath(std::wstring& id) {
  // An id of up to 42 characters passes unchanged, even with a separator in it. A longer one is
  // reduced to what follows its last slash, or its last backslash if it has no slash: with 50
  // characters and the slash at index 17, the 32 from index 18 remain. Without a separator id is
  // left alone.
  if (id.size() <= kMaxIdLength) return true;
  std::size_t separator = id.rfind(L'/');
  if (separator == std::wstring::npos) separator = id.rfind(L'\\');
  if (separator == std::wstring::npos) return false;
  id = id.substr(separator + 1, kMaxIdLength);
  return true;
}

// Tries the name itself, then numbered forms until one is free both in the folder and in
// batchNames. With "a.txt" in the folder and "a (1).txt" in the batch, count 1 gives a taken name
// and count 2 gives "a (2).txt".
std::wstring CCacheManager::MakeUniqueName(const std::wstring& parentId, const std::wstring& name, bool isFolder,
                                           const std::vector<std::wstring>& batchNames) {
  std::lock_guard guard(viewLock);
  const CacheItemList& items = folderGetter->AllItems();
  if (!curFolderItem || parentId != curFolderItem->Id || items.empty()) return name;
  std::wstring stem = name;
  std::wstring ext;
  const std::size_t dot = name.rfind(L'.');
  // A dot in a folder name starts no extension: the folder "v1.2" becomes "v1.2 (1)", the file
  // "a.b.txt" becomes "a.b (1).txt".
  if (!isFolder && dot != std::wstring::npos) {
    stem = name.substr(0, dot);
    ext = name.substr(dot);
  }
  const short kind = isFolder ? kCacheItemFolder : kCacheItemFile;
  std::wstring trial = name;
  for (unsigned count = 1; NameTaken(items, kind, trial) ||
                           std::find(batchNames.begin(), batchNames.end(), trial) != batchNames.end();
       ++count) {
    trial = NumberedName(stem, count, ext);
  }
  return trial;
}

void CCacheManager::ReplaceItemIds(const std::vector<std::pair<std::wstring, std::wstring>>& pairs) {
  std::lock_guard guard(viewLock);
  const CacheItemList& items = folderGetter->AllItems();
  for (const auto& [oldId, newId] : pairs) {
    // A plain reference, because C++17 does not let a lambda capture a structured binding.
    const std::wstring& wanted = oldId;
    const auto it = std::find_if(items.begin(), items.end(), [&](const CacheItemPtr& i) { return i->Id == wanted; });
    if (it == items.end()) continue;
    CacheItem& item = **it;
    item.Id = newId;
    if (!curFolderItem) continue;
    if (item.IsFile == kCacheItemFile) {
      item.NamePath = curFolderItem->NamePath;
    } else if (item.IsFile == kCacheItemFolder) {
      auto& folder = static_cast<CacheFolder&>(item);
      // Path is made of ids and NamePath of names, so the new id changes Path: under a parent Path
      // of "/1", id "7" gives "/1/7". A file's NamePath, set above, is that of its folder without
      // the file's own name.
      folder.Path = curFolderItem->Path + L"/" + newId;
      folder.NamePath = curFolderItem->NamePath + L"\\" + folder.Name;
    }
  }
}

void CCacheManager::ClearMatchFlags() {
  std::lock_guard guard(viewLock);
  for (const CacheItemPtr& item : folderGetter->AllItems()) {
    if (item->MatchFlag != 8) item->MatchFlag = 0;
  }
}

// ---- The share-link category (mode 7).

bool CCacheManager::ReadOutLink() {
  if (request.mode != kRequestLinks) return false;
  {
    std::lock_guard guard(viewLock);
    folderGetter->SetAutoSort(true);
  }
  // The first call after another mode. Setting lastSearchMode sends later calls to the branch
  // below, which watches the listing instead of starting it again.
  if (lastSearchMode != kRequestLinks) {
    if (!outLinkGetter->CurrentList().empty()) ShowOutLinkList();  // the links known from before, at once
    if (outLinkGetter->Restart()) StartLinkListing();
    lastSearchMode = request.mode;
    return true;
  }
  if (refreshFlag.exchange(0) == 1 && outLinkGetter->Restart()) StartLinkListing();
  if (request.counter != request.doneCounter || outLinkGetter->Ready()) {
    ShowOutLinkList();
  } else if (linksAwaited && outLinkGetter->Restart()) {  // the listing ended without a list
    NotifyView(CacheChangeInfo::kRepaintOrFailed, kLinkViewId, kLinkStyle, 0, 1);
    linksAwaited = false;
  }
  return true;
}

void CCacheManager::StartLinkListing() {
  outLinkGetter->ClearForStart();
  // If the listing does not start, linksAwaited is false and ReadOutLink sends no failure notice
  // for it.
  linksAwaited = outLinkGetter->StartListing();
}

void CCacheManager::ShowOutLinkList() {
  // Read before ClearReady resets it. Showing links known from before leaves linksAwaited set, as
  // the awaited list is still to come.
  const bool arrived = outLinkGetter->Ready();
  outLinkGetter->ClearReady();
  if (arrived) linksAwaited = false;
  if (!NotifyView(CacheChangeInfo::kAboutToChange, kLinkViewId, kLinkStyle, 0, 1)) return;
  {
    // Filling and sorting share one lock, so a reader of the list does not meet the links
    // unsorted.
    std::lock_guard guard(viewLock);
    folderGetter->ShowLinks(outLinkGetter->CurrentList());
    folderGetter->Sort();
  }
  NotifyView(CacheChangeInfo::kChanged, kLinkViewId, kLinkStyle, 1, 1);
}
