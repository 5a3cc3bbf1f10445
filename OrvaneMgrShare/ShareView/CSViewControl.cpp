/*
 * Hosts the share page's two tabs in one window, switching between two data managers and two
 * painters. Opening a folder records its id and asks the tab's data for it; the cache later
 * answers with a change notice, which is matched against that id, marks the data ready and reloads
 * the view if its tab is showing. Sorts are kept per tab and passed on to the cache and the list's
 * header. Transfers go out to the host application, and downloads from the received root also mark
 * the shares read.
 */
#include "ShareView/CSViewControl.h"

#include <memory>
#include <set>

#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "ShareCache/CShareCacheManager.h"
#include "ShareCache/ShareCacheMessages.h"
#include "Untils/Untils.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"

namespace {

constexpr wchar_t kChangeFn[] = L"CSViewControl::DoCacheChange";
constexpr wchar_t kUploadFn[] = L"CSViewControl::DoDropFileUp";
constexpr int kMaxCacheSortKey = 11;
constexpr plat::UINT kBoxOkAndClose = 2;
constexpr plat::UINT kBoxIconInfo = 0x20;

bool IsRoot(const std::wstring& id) { return id == CDataManager::kRootId; }

}  // namespace

// Both cache pointers in setup are dereferenced here and must not be null; the caches must outlive
// this control. The list painter's lookup captures this, so the control must stay at its address.
CSViewControl::CSViewControl(const ShareViewSetup& setup)
    : CViewBase(setup.base),
      received_(*setup.received),
      sent_(*setup.sent),
      app_(setup.app),
      clock_(setup.base.clock ? *setup.base.clock : plat::ProcessClock()),
      listPainter_(ProgramFolder(),
                   [this](const std::wstring& id, SharerRecord& row) { return received_.FindSharer(id, row); }),
      iconPainter_(setup.base.images ? *setup.base.images : CImageCache::GetInstance(), clock_, ProgramFolder()),
      receivedData_(setup.received),
      sentData_(setup.sent) {
  SetHideTipOnEnd(1);
  SetRenameEnabled(1);
  SetApplication(app_);
}

// The window goes while the painters and data it draws from still exist; members are destroyed
// after this body.
CSViewControl::~CSViewControl() { DestroyWindow(); }

// Starts on the received tab with the list painter. Both painters get the data and the owner
// window now, so that SetViewMode can later swap them without further setup.
void CSViewControl::AttachCaches(plat::HWND page) {
  Init(page, &receivedData_);
  RegShell();
  SetPainter(&listPainter_);
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&listPainter_), static_cast<CDrawBase*>(&iconPainter_)}) {
    painter->SetViewData(&receivedData_);
    painter->SetOwnerWindow(this);
  }
  Reattach(true);
}

// The sharer column and the share time title belong to the received root alone; the upload hint
// belongs to the folders below it.
void CSViewControl::SetColumns(int tab, const std::wstring& folder) {
  const bool receivedRoot = tab == 0 && IsRoot(folder);
  listPainter_.SetColumnTitle(CSDrawListView::kTimeColumn, receivedRoot ? L"分享时间" : L"共享时间");
  listPainter_.SetColumnVisible(CSDrawListView::kSharerColumn, receivedRoot);
  listPainter_.PlaceColumns();
  iconPainter_.SetEmptyFolderHint(tab == 0 && !IsRoot(folder));
}

// Points the window and both painters at the tab's data, so that the hidden painter is not left
// reading the other cache.
void CSViewControl::BindTab(int tab) {
  tab_ = tab;
  CDataManager& data = CurrentData();
  SetData(&data);
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&listPainter_), static_cast<CDrawBase*>(&iconPainter_)}) {
    painter->SetViewData(&data);
  }
  SetColumns(tab, TabFolder(tab));
  // Data whose folder has already arrived can be drawn at once; otherwise the loading state lasts
  // until Reload ends it.
  if (data.IsReady() != 0)
    EndLoading();
  else
    StartLoading();
}

void CSViewControl::OpenTabFolder(int tab, const std::wstring& id) {
  // Recorded before OpenFolder, as UpdateCache accepts a change notice just for the id stored
  // here.
  tab_ = tab;
  (tab == 0 ? receivedFolder_ : sentFolder_) = id;
  SetColumns(tab, id);
  ClearSelections();
  CurrentData().OpenFolder(id);
}

// An unknown mode returns false and changes nothing.
bool CSViewControl::SetViewMode(int mode) {
  CDrawBase* next = mode == kModeList ? static_cast<CDrawBase*>(&listPainter_)
                    : mode == kModeIcon ? static_cast<CDrawBase*>(&iconPainter_)
                                        : nullptr;
  if (next == nullptr) return false;
  // Carries the selection across, so switching between list and icons keeps it. Choosing the
  // current mode again skips the copy.
  if (CDrawBase* current = GetPainter(); current != nullptr && current != next) next->CopySelection(*current);
  SetPainter(next);
  Reattach(true);
  return true;
}

int CSViewControl::ViewMode() { return GetPainter() == &iconPainter_ ? kModeIcon : kModeList; }

void CSViewControl::ClearSelections() {
  listPainter_.ClearSelection();
  iconPainter_.ClearSelection();
}

plat::LRESULT CSViewControl::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_CACHE_DATA_CHANGE_EVENT:
      return OnCacheChange(lParam);
    case WM_CACHE_FOLDER_CHANGED:
      if (app_ != nullptr) app_->CustomMessage(kHostCacheRefreshed, 0, 0);
      return 0;
    case WM_SHARE_NEW_COUNT:
      plat::SendMessage(GetHost(), WM_SHARE_NEW_COUNT, wParam, lParam);
      return 1;
    case WM_CACHE_ERROR_EVENT:
      return OnCacheError(wParam, lParam);
    default:
      return CViewBase::WindowProc(message, wParam, lParam);
  }
}

// The caches' failures are the page's to tell: the record goes on to it, which frees it.
plat::LRESULT CSViewControl::OnCacheError(plat::WPARAM wParam, plat::LPARAM lParam) {
  // If the page's window is gone nobody else will free the record, so it is deleted here.
  const plat::HWND host = GetHost();
  if (host != nullptr && plat::IsWindow(host)) return plat::SendMessage(host, WM_CACHE_ERROR_EVENT, wParam, lParam);
  delete reinterpret_cast<CacheErrorEvent*>(lParam);
  return 0;
}

// Takes ownership of the record in lParam, which is freed on every way out. The sender must not
// touch it after delivery.
plat::LRESULT CSViewControl::OnCacheChange(plat::LPARAM lParam) {
  const std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(lParam));
  if (!info) return 0;
  MGR_LOG(CLog::kInfo, kChangeFn, L"DoCacheChange-EventType:%d-CacheType:%d", info->kind, info->style);
  // This kind concerns both tabs and needs no folder match, so it is handled before the cache type
  // is looked at.
  if (info->kind == CacheChangeInfo::kRepaintOrFailed) {
    receivedData_.ItemsChanged();
    sentData_.ItemsChanged();
    Repaint();
    return 1;
  }
  if (info->style != kReceivedSharesCache && info->style != kSentSharesCache) return 1;
  const int tab = info->style == kReceivedSharesCache ? 0 : 1;
  if (tab == 0) {
    MGR_LOG(CLog::kInfo, kChangeFn, L"DoCacheChange-Count:%d-ShareCount:%d", static_cast<int>(receivedData_.GetCount()),
            static_cast<int>(sentData_.GetCount()));
  }
  // The hidden tab's data is updated too, but the window reloads just for the tab on show.
  if (UpdateCache(TabFolder(tab), *info, Data(tab)) && tab == tab_) Reload(*info);
  return 1;
}

// Returns true when the tab's open folder has new content to show. A notice for another folder, or
// one announcing a change, marks the data not ready, and it stays so until a kChanged notice for
// the open folder arrives.
bool CSViewControl::UpdateCache(const std::wstring& folder, const CacheChangeInfo& info, CDataManager& data) {
  if (info.Id != folder) {
    data.SetReady(0);
    MGR_LOG(CLog::kInfo, kChangeFn, L"DoCacheChange-DISENABLE1");
    return false;
  }
  if (info.kind == CacheChangeInfo::kAboutToChange) {
    data.SetReady(0);
    MGR_LOG(CLog::kInfo, kChangeFn, L"DoCacheChange-DISENABLE2");
    return false;
  }
  if (info.kind != CacheChangeInfo::kChanged) return false;
  MGR_LOG(CLog::kInfo, kChangeFn, L"DoCacheChange-ENABLE");
  data.SetReady(1);
  data.SetCurrentNamePath(info.NamePath);
  data.SetCurrentPath(info.Path);
  return true;
}

// A rename in progress is cancelled before the items are attached anew, and the selection is
// restored after that, since it has to be found among the new items.
void CSViewControl::Reload(const CacheChangeInfo& info) {
  EndLoading();
  if (IsRenaming()) CancelRename();
  Reattach(info.first != 0);
  RestoreSelection();
  Repaint();
  if (locateNotice_) {
    // Cleared before posting, so one request to locate gives one notice.
    locateNotice_ = false;
    plat::PostMessage(GetHost(), WM_SHARE_VIEW_LOCATED, 0, 0);
  }
  plat::PostMessage(GetHost(), WM_SHARE_VIEW_RELOADED, 0, 0);
}

// Saves the sort for the current tab, then passes it to the cache if the cache knows the key. Keys
// above 11 are kept and shown but not sent to the cache.
void CSViewControl::SetSort(int key, int descending, int direction, int extra) {
  CViewBase::SetSort(key, descending, direction, extra);
  sorts_.Set(tab_, ShareSort{key, descending, direction, extra});
  if (key <= kMaxCacheSortKey) CurrentData().Cache()->FolderGetter().SetSortRequest(ShareSorts::CacheKey(key), descending);
  // The list has no separate column for the sent time key, so its mark goes on the time column.
  SetSortColumn(&listPainter_, key == kShareSortSentTime ? kShareSortTime : key, direction);
  Repaint();
}

ViewSortState CSViewControl::GetSort() const {
  const ShareSort& sort = sorts_.Saved(tab_);
  return ViewSortState{sort.type, sort.state, sort.mark, sort.extra};
}

void CSViewControl::ApplySort(const ShareSort& sort) { SetSort(sort.type, sort.state, sort.mark, sort.extra); }

// The root flag comes first because SetTimeColumnSort reads it, and the time column's key must be
// right before ApplySort marks a column. The folder must already be open, as ForPlace depends on
// whether it is the root.
void CSViewControl::ApplyTabSort(bool receivedTab) {
  listPainter_.SetRootFlag(receivedTab);
  listPainter_.SetTimeColumnSort();
  ApplySort(sorts_.ForPlace(receivedTab, IsRoot(TabFolder(tab_))));
}

// Runs once. It hands the received tab's saved sort straight to the cache and marks the column,
// without SetSort's saving and repainting.
void CSViewControl::ApplyInitialSort() {
  if (!initialSortPending_) return;
  initialSortPending_ = false;
  const ShareSort& sort = sorts_.Saved(0);
  received_.FolderGetter().SetSortRequest(ShareSorts::CacheKey(sort.type), sort.state);
  SetSortColumn(&listPainter_, sort.type, sort.mark);
}

// Works at the received root alone, judged by the first record's parent, so the items should all
// come from one folder. Null items are skipped.
void CSViewControl::MarkItemsRead(const std::vector<CacheItem*>& items) {
  std::vector<ItemOperationRecord> records;
  for (const CacheItem* item : items) {
    if (item != nullptr) records.push_back(receivedData_.MakeOperationRecord(*item));
  }
  std::vector<std::wstring> files;
  std::vector<std::wstring> folders;
  if (records.empty() || !IsRoot(records.front().parent)) return;
  for (const ItemOperationRecord& record : records) {
    // A read value of 1 means unread; items already read are left out of both lists.
    if (record.read == 1) (record.folder != 0 ? folders : files).push_back(record.key);
  }
  received_.MarkFilesRead(files);
  received_.MarkFoldersRead(folders);
}

void CSViewControl::SendTransfer(int upload, int mode, const std::wstring& target, const std::wstring& source,
                                 const std::vector<ItemOperationRecord>& items) {
  // Opening after the transfer applies to a download of exactly one item.
  SendTransferRequest(app_, upload, mode, target, source, items, upload == 0 && openAfter_ && items.size() == 1, 1);
}

void CSViewControl::DownloadItems(int flag, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) {
  if (items.empty()) return;
  const bool singleFile = items.size() == 1 && items.front().folder == 0;
  // The cloud path goes along when flag is 0, or when a page download has one file. With flag 1,
  // two files give an empty path even if pageDownload_ is set.
  const std::wstring cloudPath = flag == 0 || (pageDownload_ && singleFile) ? CurrentData().GetCurrentPath() : std::wstring();
  std::vector<ItemOperationRecord> plain = items;
  // Keeps what follows the last slash: "a/b/12" becomes "12", and a key without a slash stays
  // whole. FindItem below looks up these shortened keys.
  for (ItemOperationRecord& record : plain) {
    const std::size_t cut = record.key.find_last_of(L'/');
    if (cut != std::wstring::npos) record.key = record.key.substr(cut + 1);
  }
  SendTransfer(0, flag != 0 ? 4 : 2, folder, cloudPath, plain);
  // Gathers the unread items among those just sent, so that downloading a share from the root also
  // marks it read.
  std::vector<CacheItem*> read;
  if (!plain.empty() && IsRoot(plain.front().parent)) {
    for (const ItemOperationRecord& record : plain) {
      if (CacheItem* item = receivedData_.FindItem(record.key); item != nullptr && item->BeRead == 1) read.push_back(item);
    }
  }
  MarkItemsRead(read);
}

void CSViewControl::DownloadTo(int copy, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) {
  DownloadItems(copy, folder, items);
}

void CSViewControl::UploadPaths(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  DoDropFileUp(copy, target, paths);
}

// True when the box returns 1; closing it otherwise counts as no.
bool CSViewControl::AskToSkip(UploadQuestion question) {
  return UMessageBox(GetSafeHwnd(), UploadQuestionText(question), L"Tessaly管家", kBoxOkAndClose, kBoxIconInfo, 0, 0,
                     nullptr, nullptr) == 1;
}

// Splits the dropped paths by the names already present and by size, then lets SendUploadSplit ask
// its questions and send the groups. The result is the one it returns.
bool CSViewControl::DoDropFileUp(int copy, const std::wstring& target, const std::vector<std::wstring>& paths) {
  MGR_LOG(CLog::kInfo, kUploadFn, L"DoPaste9");
  // The target is a path of ids; its last part is the folder to upload into.
  const std::wstring targetId = Untils::GetLastPathPart(target);
  MGR_LOG(CLog::kInfo, kUploadFn, L"DoPaste10");
  std::set<std::wstring> names;
  // Names come from the received data whichever tab is showing, since uploads go into received
  // folders.
  for (std::size_t i = 0; i < receivedData_.GetCount(); ++i) {
    if (const CacheItem* item = receivedData_.GetItem(i)) names.insert(item->Name);
  }
  const UploadSplit split = SplitUploadPaths(paths, names, kMaxUploadBytes);
  MGR_LOG(CLog::kInfo, kUploadFn, L"DoPaste11");
  // The sending callback holds references to locals of this method, so it must run before the
  // method returns.
  return SendUploadSplit(
      split, copy, [this](UploadQuestion question) { return AskToSkip(question); },
      [&](int mode, const std::vector<ItemOperationRecord>& items) { SendTransfer(1, mode, targetId, target, items); });
}
