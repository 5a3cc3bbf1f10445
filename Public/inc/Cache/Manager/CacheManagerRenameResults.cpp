// The results of renames, new folders and share-link edits (cache thread).
#include <cwchar>
#include <memory>

#include "Cache/Db/CCacheDatabase.h"
#include "Cache/Getters/COutLinkListGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CCreateFolder.h"
#include "Cache/Manager/CCreateOutLink.h"
#include "Cache/Manager/CDeleteOutLink.h"
#include "Cache/Manager/CModifyOutLink.h"
#include "Cache/Manager/CShareCopyTo.h"
#include "Cache/Manager/CUpdateCatalog.h"
#include "Cache/Manager/CUpdateFile.h"
#include "Cache/Manager/CacheEditMessages.h"
#include "Cache/Manager/OutLinkRequest.h"
#include "Cache/Manager/RenamedNamePath.h"
#include "Log/Log.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

// The link view's own requests: a deleted link leaves its list at once.
constexpr plat::UINT kLinkViewDelete = 1184;
// This message is posted to two windows, and only the first copy carries the request pointer.
constexpr plat::UINT kLinkViewDeleteTwice = 1187;

// The leading decimal value of a text; 0 when empty or not a number.
int NumberOf(const std::wstring& text) { return static_cast<int>(std::wcstol(text.c_str(), nullptr, 10)); }

// The pointers are borrowed: the list still owns the items, so they must be used before it is
// released or changed. DealUpdateFileResult passes them to WriteItems and only then releases the
// list.
std::vector<CacheItem*> WritablePointers(const CacheItemList& items) {
  std::vector<CacheItem*> out;
  for (const CacheItemPtr& item : items) out.push_back(item.get());
  return out;
}

}  // namespace

// The first cast that matches the task's runtime type picks the handler. DealTaskResult has taken
// out copies, moves and deletes before it calls this, and a task of no listed type passes through
// without effect.
void CCacheManager::DealOtherTaskResult(CTaskItem& task) {
  if (auto* file = dynamic_cast<CUpdateFile*>(&task)) return DealUpdateFileResult(*file);
  if (auto* folder = dynamic_cast<CUpdateCatalog*>(&task)) return DealUpdateCatalogResult(*folder);
  if (auto* mkdirTask = dynamic_cast<CCreateFolder*>(&task)) return DealCreateFolderResult(*mkdirTask);
  if (auto* shareCopy = dynamic_cast<CShareCopyTo*>(&task)) return DealShareCopyToResult(*shareCopy);
  if (auto* create = dynamic_cast<CCreateOutLink*>(&task)) return DealCreateOutLinkResult(*create);
  if (auto* remove = dynamic_cast<CDeleteOutLink*>(&task)) return DealDeleteOutLinkResult(*remove);
  if (auto* modify = dynamic_cast<CModifyOutLink*>(&task)) return DealModifyOutLinkResult(*modify);
}

// On success the kept items take the server's etag and name, and go to the database before the
// view. On failure nothing is written, and the view gets the kept items as they are. The window
// hears the status in both cases.
void CCacheManager::DealUpdateFileResult(CUpdateFile& task) {
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateFileResult", L"[UpdateFile] DealResult.");
  const int status = task.Status();
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CCacheManager::DealUpdateFileResult", L"[UpdateFile] Code:%d", status);
    if (!task.keptItems.empty()) {
      // The kept items have not been touched at this point, so sending them to the view undoes
      // what it showed in advance.
      UpdateViewItems(task.keptItems);
      MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateFileResult", L"[UpdateFile] 还原视图数据");
    }
  } else {
    for (CacheItemPtr& item : task.keptItems) {
      item->Etage = task.ret.fileEtag;
      item->Name = task.ret.contentName;
    }
    if (!task.keptItems.empty()) WriteItems(kCacheItemFile, WritablePointers(task.keptItems));
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateFileResult", L"[UpdateFile] 更新数据库中文件的Etag和Name.");
    // The row was written whatever folder is open. The view is only updated if the folder the
    // rename was made in is still the current one, since the user may have moved on meanwhile.
    if (IsCurrentFolder(task.shownFolderId) && !task.keptItems.empty()) UpdateViewItems(task.keptItems);
  }
  ReleaseItems(task.keptItems);
  // Sent rather than posted, so the cache thread stops here until the window has handled it. A
  // view thread that is itself waiting for a slot can still answer, because WaitUntil keeps
  // serving messages.
  if (plat::IsWindow(viewWnd)) plat::SendMessage(viewWnd, WM_UPDATE_CONTENT, static_cast<plat::WPARAM>(status), 0);
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateFileResult", L"[UpdateFile] 发送WM_UPDATE_CONTENT到UI处理");
}

// Writes the renamed rows and the paths of everything below them in one transaction, so children
// never keep a name path their parent no longer has. oldNamePaths must run parallel to folders:
// entry i is the name path folder i had before the rename.
bool CCacheManager::WriteRenamedFolders(const CacheItemList& folders, const std::vector<std::wstring>& oldNamePaths) {
  if (database == nullptr) return false;
  CSqliteManager& db = database->Connection();
  if (!db.BeginTransaction()) return false;
  // The flag carries the first failure: it stops the loop and turns the end into a rollback.
  bool written = database->UpdateFolderRows(folders);
  for (std::size_t i = 0; written && i < folders.size(); ++i) {
    const auto& folder = static_cast<const CacheFolder&>(*folders[i]);
    // A rename changes names but not ids, so the same id path is passed twice and only the name
    // path differs. With an old name path "A\B" and a new one "A\C", a descendant at "A\B\D"
    // belongs at "A\C\D". File rows are reached through the old name path alone.
    written = database->Folders().RewriteDescendantPaths(folder.Path, folder.Path, oldNamePaths[i], folder.NamePath) &&
              database->Files().RewriteDescendantNamePaths(oldNamePaths[i], folder.NamePath);
  }
  // The "&& false" makes the failure branch return false even when the rollback itself succeeds.
  return written ? db.CommitTransaction() : db.RollbackTransaction() && false;
}

// Works like DealUpdateFileResult, but a folder's new name also changes the name path of all that
// lies below it, and the window gets a copy of the item with the status.
void CCacheManager::DealUpdateCatalogResult(CUpdateCatalog& task) {
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateCatalogResult", L"[UpdateFolder] DealResult");
  const int status = task.Status();
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CCacheManager::DealUpdateCatalogResult", L"[UpdateFolder] Code:%d", status);
    if (!task.keptItems.empty()) UpdateViewItems(task.keptItems);
  } else {
    std::vector<std::wstring> oldNamePaths;
    for (CacheItemPtr& item : task.keptItems) {
      // Saved before the next line overwrites it, because WriteRenamedFolders finds the
      // descendants by the old name path.
      oldNamePaths.push_back(item->NamePath);
      // This needs the old name as well as the new one, so Name must not be assigned until
      // afterwards.
      item->NamePath = RenamedNamePath(item->NamePath, item->Name, task.ret.catalogName);
      item->Etage = task.ret.dirEtag;
      item->Name = task.ret.catalogName;
    }
    WriteRenamedFolders(task.keptItems, oldNamePaths);
    MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateCatalogResult",
            L"[UpdateFolder] 更新数据库中目录的Etag,Name和NamePath.");
    if (IsCurrentFolder(task.parentId) && !task.keptItems.empty()) UpdateViewItems(task.keptItems);
  }
  // The posted message outlives this call and the kept items are released next, so the receiver
  // gets its own copy. With no kept item it gets a blank folder item instead of a null pointer.
  std::unique_ptr<CacheItem> answer =
      task.keptItems.empty() ? NewCacheItem(kCacheItemFolder) : task.keptItems.front()->Copy();
  ReleaseItems(task.keptItems);
  if (plat::IsWindow(viewWnd)) {
    // Ownership is given up only once the window is known to exist; otherwise the unique_ptr frees
    // the copy. The deleter passed along has to match the type allocated.
    CacheItem* raw = answer.release();
    plat::PostOwnedMessage(viewWnd, WM_UPDATE_CATALOG, static_cast<plat::WPARAM>(status),
                           reinterpret_cast<plat::LPARAM>(raw), raw,
                           [](void* p) { delete static_cast<CacheItem*>(p); });
  }
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealUpdateCatalogResult", L"[UpdateFolder] 发送WM_UPDATE_CATALOG到UI处理.");
}

// Number fields arrive as text and go through NumberOf, so an empty one becomes 0. NamePath is not
// filled here; ShowCreatedFolder sets it.
std::unique_ptr<CacheFolder> CCacheManager::TransCtnInfoToXFolder(const tagCatalogInfo& info) {
  auto folder = std::make_unique<CacheFolder>();
  folder->Id = info.catalogID;
  folder->Name = info.catalogName;
  // The catalogue type is the folder's style; the item stays a folder.
  folder->Style = static_cast<short>(NumberOf(info.catalogType));
  folder->CatalogLevel = NumberOf(info.catalogLevel);
  folder->UpdateTime = info.updateTime;
  folder->IsShared = static_cast<short>(NumberOf(info.isShared));
  folder->ShareType = static_cast<short>(NumberOf(info.shareType));
  folder->BeRead = static_cast<short>(NumberOf(info.readFlag));
  // A parent id that contains the root id is reduced to the plain root id.
  folder->ParentId = RootIdOf(info.parentCatalogID);
  folder->Path = info.path;
  folder->Etage = info.dirEtag;
  return folder;
}

void CCacheManager::ShowCreatedFolder(CCreateFolder& task) {
  const plat::DWORD start = clock.TickCount();
  std::unique_ptr<CacheFolder> made = TransCtnInfoToXFolder(task.ret.catalogInfo);
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealCreateFolderResult", L"TransCtnInfoToXFolder 耗时:%d",
          static_cast<int>(clock.TickCount() - start));
  made->Name = task.ret.catalogInfo.catalogName;
  // The parent and both paths come from what the task recorded, replacing the values taken from
  // the server's answer. With parent name path "Docs", parent path "r/p", name "New" and id "x",
  // the row gets "Docs\New" and "r/p/x".
  made->ParentId = task.parentId;
  made->NamePath = task.parentNamePath + L"\\" + made->Name;
  made->Path = task.parentPath + L"/" + made->Id;
  CacheItemList rows;
  rows.push_back(std::move(made));
  const plat::DWORD written = clock.TickCount();
  AddCltOrCtnToDB({}, rows);
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealCreateFolderResult", L"AddCltOrCtnToDB 耗时:%d",
          static_cast<int>(clock.TickCount() - written));
  // The row is stored for any parent, but shown only if that parent is still open.
  if (!IsCurrentFolder(task.parentId)) return;
  const plat::DWORD shown = clock.TickCount();
  std::vector<std::wstring> placeholderIds;
  for (const CacheItemPtr& placeholder : task.placeholders) placeholderIds.push_back(placeholder->Id);
  InsertToViewCtrl(rows, placeholderIds);
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealCreateFolderResult", L"InsertToViewCtrl 耗时:%d, Count:%d",
          static_cast<int>(clock.TickCount() - shown), static_cast<int>(placeholderIds.size()));
}

// On failure the placeholders leave the view; on success ShowCreatedFolder hands their ids over
// with the real row.
void CCacheManager::DealCreateFolderResult(CCreateFolder& task) {
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealCreateFolderResult", L"DealCreateFolderResult Begin.");
  const int status = task.Status();
  if (status != 0) {
    MGR_LOG(CLog::kError, L"CCacheManager::DealCreateFolderResult", L"[Mkdir] Ret:%d", status);
    std::vector<std::wstring> placeholderIds;
    for (const CacheItemPtr& placeholder : task.placeholders) placeholderIds.push_back(placeholder->Id);
    if (!placeholderIds.empty()) RemoveViewItems(placeholderIds);
  } else {
    ShowCreatedFolder(task);
  }
  if (plat::IsWindow(viewWnd)) {
    // The buffer starts zeroed and wstring::copy adds no terminator, so copying at most
    // kMkdirIdChars - 1 characters keeps the text terminated. After a failure the window receives
    // an empty string.
    auto* buffer = new wchar_t[kMkdirIdChars]();
    if (status == 0) task.ret.catalogInfo.catalogID.copy(buffer, kMkdirIdChars - 1);
    plat::PostOwnedMessage(viewWnd, WM_MKDIR, static_cast<plat::WPARAM>(status),
                           reinterpret_cast<plat::LPARAM>(buffer), buffer,
                           [](void* p) { delete[] static_cast<wchar_t*>(p); });
  }
  MGR_LOG(CLog::kInfo, L"CCacheManager::DealCreateFolderResult", L"DealCreateFolderResult End.");
  // Released last, since both branches above read the placeholders' ids.
  ReleaseItems(task.placeholders);
}

void CCacheManager::DealCreateOutLinkResult(CCreateOutLink& task) {
  const int status = task.Status();
  if (status == 0 && database != nullptr) {
    // Bit 0 marks a share link; every other bit of each row stays as it is.
    database->Files().UpdateFileShareBits(task.param.coIDLst, ~0, 1);
    database->Folders().UpdateCatalogShareBits(task.param.caIDLst, ~0, 1);
  }
  if (task.replyWindow != nullptr) {
    PostIfWindow(task.replyWindow, static_cast<plat::UINT>(task.replyMessage), static_cast<plat::WPARAM>(status),
                 reinterpret_cast<plat::LPARAM>(task.request));
  }
}

void CCacheManager::DealDeleteOutLinkResult(CDeleteOutLink& task) {
  const int status = task.Status();
  OutLinkRequest* linkRequest = task.request;
  // Without a request the message is 0, which matches neither link view message, so the links are
  // removed without the notifications around it.
  const plat::UINT message = linkRequest != nullptr ? static_cast<plat::UINT>(linkRequest->replyMessage) : 0;
  if (status == 0 && outLinkGetter != nullptr) {
    const bool linkView = message == kLinkViewDelete || message == kLinkViewDeleteTwice;
    if (linkView) NotifyBegin();
    outLinkGetter->RemoveLinks(task.param.linkIDs);
    if (linkView) outLinkGetter->MarkReady();
  }
  // The link list is brought up to date first, even when nobody waits for an answer.
  if (linkRequest == nullptr) return;
  const auto wParam = static_cast<plat::WPARAM>(status);
  if (message == kLinkViewDeleteTwice) {
    // Only the reply window receives the request pointer; the second window gets 0, so two
    // receivers never hold the same request.
    PostIfWindow(linkRequest->replyWindow, message, wParam, reinterpret_cast<plat::LPARAM>(linkRequest));
    PostIfWindow(linkRequest->secondWindow, message, wParam, 0);
  } else if (linkRequest->replyWindow != nullptr) {
    PostIfWindow(linkRequest->replyWindow, message, wParam, reinterpret_cast<plat::LPARAM>(linkRequest));
  }
}

void CCacheManager::DealModifyOutLinkResult(CModifyOutLink& task) {
  const int status = task.Status();
  // Stored before the post, so the window finds the text in the request when the message arrives.
  // After a failure resultText stays as it was.
  if (status == 0 && task.request != nullptr) task.request->resultText = task.ret.String;
  if (task.replyWindow != nullptr) {
    PostIfWindow(task.replyWindow, static_cast<plat::UINT>(task.replyMessage), static_cast<plat::WPARAM>(status),
                 reinterpret_cast<plat::LPARAM>(task.request));
  }
}
