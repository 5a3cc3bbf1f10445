/*
 * Hosts the three painters of the subscription page and connects them to the cache and the page.
 * Showing a tab or opening a folder chooses the painter, clears the selection, starts the loading
 * state and asks the data manager for the folder. The answer comes later as a cache message:
 * TakeChange then marks the data ready, attaches it to the painter and restores the selection.
 * AttachCache must run first, as it binds the painters to their data, owner and command sink.
 * Records that arrive by message are owned by the view, which frees them or passes them on.
 */
#include "RssView/CRViewControl.h"

#include <memory>
#include <utility>

#include "Cache/CachePubAccItem.h"
#include "Cache/Getters/CFolderGetter.h"
#include "Cache/Manager/CCacheManager.h"
#include "Cache/Manager/CacheChangeInfo.h"
#include "Cache/Manager/CacheMessages.h"
#include "Cache/Transfer/CThumbnailManager.h"
#include "Log/Log.h"
#include "OrvaneMsgBox.h"
#include "PlugInContract/IApplication.h"
#include "PlugInContract/ShareCopyOrder.h"
#include "PubAccCache/RssGoneRecord.h"
#include "RssView/IPubAccViewSource.h"
#include "mfcctrl/Draw/CImageCache.h"
#include "mfcctrl/View/CViewCommand.h"
#include "mfcctrl/View/TransferRequests.h"
#include "plat/msg/Messaging.h"
#include "plat/msg/Window.h"
#include "plat/ui/WindowApi.h"

namespace {

constexpr wchar_t kRssChangeFn[] = L"CRViewControl::DoCacheChange";
constexpr int kMaxCacheSortKey = 11;
constexpr int kDownloadMode = 7;
constexpr int kSubscriptionOwner = 2;
constexpr int kRecommendationsMode = 2;
constexpr plat::UINT kBoxOk = 1;
constexpr plat::UINT kBoxIconInfo = 0x20;

// One timer service shared by the views whose setup brings none; being static, it outlives a view
// that keeps a reference to it.
plat::IWindowTimers& RssCoreTimers() {
  static plat::WindowTimers timers;
  return timers;
}

ServiceUrlGate LogoGate(const RssViewSetup& setup) {
  return setup.logoGate ? *setup.logoGate : ServiceUrlGate::FromSdkConfig();
}

}  // namespace

CRViewControl::CRViewControl(const RssViewSetup& setup)
    : CViewBase(setup.base),
      cache_(setup.cache),
      source_(setup.source),
      app_(setup.app),
      timers_(setup.base.timers ? *setup.base.timers : RssCoreTimers()),
      listPainter_(ProgramFolder()),
      iconPainter_(setup.base.images ? *setup.base.images : CImageCache::GetInstance(),
                   setup.base.clock ? *setup.base.clock : plat::ProcessClock(), ProgramFolder()),
      tilePainter_(setup.base.images ? *setup.base.images : CImageCache::GetInstance(),
                   setup.base.clock ? *setup.base.clock : plat::ProcessClock(), ProgramFolder(), LogoGate(setup)),
      data_(setup.cache) {
  SetApplication(app_);
}

CRViewControl::~CRViewControl() {
  // The timer is killed while the window handle still exists, and the window is destroyed here,
  // while the painters and data it uses are still alive.
  if (plat::IsWindow(GetSafeHwnd())) timers_.Kill(GetSafeHwnd(), kTimerAnimation);
  DestroyWindow();
}

void CRViewControl::AttachCache(plat::HWND page) {
  Init(page, &data_);
  for (CDrawBase* painter : {static_cast<CDrawBase*>(&listPainter_), static_cast<CDrawBase*>(&iconPainter_),
                             static_cast<CDrawBase*>(&tilePainter_)}) {
    painter->SetViewData(&data_);
    painter->SetOwnerWindow(this);
  }
  // The view owns the sink and the painters get only its plain pointer, so a new sink has to be
  // passed to them at once.
  pageCommands_ = std::make_unique<CViewCommand>(page);
  SetCommandSink(pageCommands_.get());
  tilePainter_.SetSource(source_);
  tilePainter_.SetCommandWindow(page);
  tilePainter_.SetTab(tab_);
  SetPainter(&tilePainter_);
  Reattach(true);
}

void CRViewControl::SetCommandSink(IViewCommand* sink) {
  listPainter_.SetCommandSink(sink);
  iconPainter_.SetCommandSink(sink);
  tilePainter_.SetCommandSink(sink);
}

// ---- tabs, folders, painters ----

void CRViewControl::ShowCentreTab(bool goHome) { ShowTab(0, goHome); }

void CRViewControl::ShowMineTab(bool goHome) { ShowTab(1, goHome); }

void CRViewControl::ShowTab(int tab, bool goHome) {
  tab_ = tab;
  // Without goHome the open folder is kept, and only the tab changes.
  if (goHome) ShownFolder() = CDataManager::kRootId;
  const bool root = ShownFolder() == CDataManager::kRootId;
  // The root of either tab lists accounts and so uses the tiles; any deeper folder uses the list
  // or icon painter that was chosen last.
  SetPainter(root ? static_cast<CDrawBase*>(&tilePainter_) : painterKind_ == kPainterList
                                                                  ? static_cast<CDrawBase*>(&listPainter_)
                                                                  : static_cast<CDrawBase*>(&iconPainter_));
  tilePainter_.SetTab(tab);
  EnterShownFolder();
}

void CRViewControl::OpenFolder(const std::wstring& folderId, const std::wstring& displayPath) {
  ShownFolder() = folderId;
  displayPath_ = displayPath;
  // Never selects the tiles, whatever id is passed; the way back to the root is ShowTab with
  // goHome.
  SetPainter(painterKind_ == kPainterList ? static_cast<CDrawBase*>(&listPainter_)
                                          : static_cast<CDrawBase*>(&iconPainter_));
  EnterShownFolder();
}

void CRViewControl::EnterShownFolder() {
  ClearSelection();
  StartLoading();
  // Both tabs use the same root id, so the source has to know the tab before the folder is opened;
  // the id alone does not tell which accounts are wanted.
  if (source_ != nullptr) source_->SetTab(tab_);
  data_.OpenFolder(ShownFolder());
  if (plat::IsWindow(GetSafeHwnd())) plat::ui::SetFocus(GetSafeHwnd());
}

bool CRViewControl::SwitchPainter(int kind) {
  CDrawBase* next = kind == kPainterList   ? static_cast<CDrawBase*>(&listPainter_)
                    : kind == kPainterIcon ? static_cast<CDrawBase*>(&iconPainter_)
                    : kind == kPainterTile ? static_cast<CDrawBase*>(&tilePainter_)
                                           : nullptr;
  // An unknown kind changes nothing.
  if (next == nullptr) return false;
  // The tiles are not remembered as the folder painter, and no selection is copied from or to
  // them, because their indexes count accounts, not files.
  if (kind != kPainterTile) {
    painterKind_ = kind;
    if (CDrawBase* current = GetPainter(); current != nullptr && current != next && current != &tilePainter_) {
      next->CopySelection(*current);
    }
  }
  SetPainter(next);
  ApplySortToCache();
  // The direction is derived from the descending flag, 2 for descending and 1 for ascending,
  // replacing whatever SetSort stored.
  sort_.direction = sort_.descending != 0 ? 2 : 1;
  SetSortColumn(&listPainter_, sort_.key, sort_.direction);
  Reattach(false);
  Repaint();
  return true;
}

void CRViewControl::ClearSelection() {
  listPainter_.ClearSelection();
  iconPainter_.ClearSelection();
  // The tiles need ClearFocus, because their selection is read from the focus.
  tilePainter_.ClearFocus();
}

// ---- sort and transfers ----

void CRViewControl::ApplySortToCache() {
  // The cache is given sort keys up to 11 only; with a higher key it keeps its earlier request,
  // though callers still update the list header.
  if (sort_.key <= kMaxCacheSortKey && cache_ != nullptr) {
    cache_->FolderGetter().SetSortRequest(sort_.key, sort_.descending);
  }
}

void CRViewControl::SetSort(int key, int descending, int direction, int extra) {
  CViewBase::SetSort(key, descending, direction, extra);
  sort_ = ViewSortState{key, descending, direction, extra};
  ApplySortToCache();
  SetSortColumn(&listPainter_, key, direction);
  Repaint();
}

ViewSortState CRViewControl::GetSort() const { return sort_; }

void CRViewControl::DownloadTo(int, const std::wstring& folder, const std::vector<ItemOperationRecord>& items) {
  // openNext_ is used up by this download, even if the page refuses it below, so it cannot open a
  // later one. Opening applies to exactly one file: two items, or one folder, are only downloaded.
  const bool open = std::exchange(openNext_, false) && items.size() == 1 && items.front().folder == 0;
  // The page writes its answer through the pointer during the send. The value starts at 0, so a
  // host that does not answer counts as a refusal.
  int allowed = 0;
  plat::SendMessage(GetHost(), WM_RSS_FILE_COMMANDS_ALLOWED, reinterpret_cast<plat::WPARAM>(&allowed), 0);
  if (allowed == 0) return;
  SendTransferRequest(app_, 0, kDownloadMode, folder, std::wstring(), items, open, kSubscriptionOwner);
}

// ---- messages ----

plat::LRESULT CRViewControl::WindowProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
  switch (message) {
    case WM_CACHE_DATA_CHANGE_EVENT:
      return OnCacheChange(lParam);
    case WM_CACHE_FOLDER_CHANGED:
      // The application hears of the refresh; the view itself reloads nothing here.
      if (app_ != nullptr) app_->CustomMessage(kHostCacheRefreshed, 0, 0);
      return 0;
    case WM_CACHE_FOLDER_GONE:
      // One message with two meanings: a nonzero wParam carries an account-gone record, otherwise
      // lParam carries the id of a folder that is gone.
      return wParam != 0 ? SendAccountGone(wParam) : OnFolderGone(lParam);
    case WM_PUBACC_UNREAD_COUNT:
    case WM_PUBACC_SUBSCRIBE_DONE:
      return plat::SendMessage(GetHost(), message, wParam, lParam);
    case WM_CACHE_ERROR_EVENT:
      // The view shows no cache errors, but the record is its own to free.
      delete reinterpret_cast<CacheErrorEvent*>(lParam);
      return 0;
    default:
      return CViewBase::WindowProc(message, wParam, lParam);
  }
}

void CRViewControl::OnTimer(plat::UINT_PTR id) {
  // The timer may still tick after a folder has been opened; the frame moves on only while the
  // tiles are shown.
  if (id == kTimerAnimation && IsTilePainter() && tilePainter_.AnimationPending()) {
    tilePainter_.AdvanceFrame();
    Repaint();
  }
  CViewBase::OnTimer(id);
}

// The animation's timer runs while a pending account is shown, from its first frame on.
void CRViewControl::Animate(bool pending) {
  // Called on each reload of the tiles, so an unchanged state must not set the timer again, which
  // would restart its interval and delay the next frame.
  if (pending == tilePainter_.AnimationPending()) return;
  tilePainter_.SetAnimationPending(pending);
  if (pending) {
    timers_.Set(GetSafeHwnd(), kTimerAnimation, kAnimationMs);
  } else {
    timers_.Kill(GetSafeHwnd(), kTimerAnimation);
  }
}

plat::LRESULT CRViewControl::OnCacheChange(plat::LPARAM lParam) {
  // Takes ownership at once, so each return below frees the record.
  const std::unique_ptr<CacheChangeInfo> info(reinterpret_cast<CacheChangeInfo*>(lParam));
  if (!info) return 0;
  MGR_LOG(CLog::kInfo, kRssChangeFn, L"OnCacheChange(Event-%d  Count-%d)", info->kind,
          static_cast<int>(data_.GetCount()));
  const bool repaint = info->kind == CacheChangeInfo::kRepaintOrFailed;
  // Item states are refreshed before the folder is compared, so this happens for a repaint event
  // of any folder.
  if (repaint) ItemStatesChanged();
  // An event of another kind or for another folder marks the data not ready, and the tile painter
  // then refuses presses until TakeChange sets it ready again. A repaint event for the shown
  // folder passes this check but skips TakeChange.
  if ((!repaint && info->kind != CacheChangeInfo::kChanged) || info->Id != ShownFolder()) {
    data_.SetReady(0);
    MGR_LOG(CLog::kInfo, kRssChangeFn, L"OnCacheChange-DISENABLE");
    return 1;
  }
  if (!repaint) TakeChange(*info);
  return 1;
}

void CRViewControl::TakeChange(const CacheChangeInfo& info) {
  MGR_LOG(CLog::kInfo, kRssChangeFn, L"OnCacheChange-ENABLE");
  EndLoading();
  data_.SetReady(1);
  data_.SetCurrentNamePath(info.NamePath);
  data_.SetCurrentPath(info.Path);
  GiveDownloaderItsFolder();
  if (IsTilePainter()) {
    // Set before the repaint, since both Layout and Paint read the header flag to decide where the
    // tiles begin.
    tilePainter_.SetHeader(tab_ == 0 && source_ != nullptr && source_->DisplayMode() == kRecommendationsMode);
  }
  Reattach(info.first != 0);
  RestoreSelection();
  if (IsTilePainter()) {
    // Inside a folder the animation state is left as it was, and the next reload of the tiles
    // settles it.
    Animate(tilePainter_.AnyPending());
  } else {
    QueryShownAccount();
  }
  Repaint();
  // Posted, not sent, so the page reacts only after this change has been fully taken in.
  plat::PostMessage(GetHost(), WM_RSS_VIEW_RELOADED, 0, 0);
}

// Logos and thumbnails have no larger preview pictures here: the thumbnail folder stands for
// the preview folder, without which the cache's downloader fetches nothing.
void CRViewControl::GiveDownloaderItsFolder() {
  CThumbnailManager* downloader = cache_ != nullptr ? cache_->GetThumbnailManager() : nullptr;
  const std::wstring folder = data_.GetThumbnailDir();
  if (downloader != nullptr && !folder.empty()) downloader->SetPreviewFolder(folder);
}

// The shown folder went away at the service: the user is told, as for a path that no
// longer leads anywhere.
// The public-account cache's account-gone record goes on to the page, which frees it.
plat::LRESULT CRViewControl::SendAccountGone(plat::WPARAM record) {
  std::unique_ptr<RssGoneRecord> gone = plat::AdoptRecord<RssGoneRecord>(record);
  // If the page is gone, the record is freed here. Otherwise release gives it up in the send, and
  // this view must not touch it afterwards.
  if (!plat::IsWindow(GetHost())) return 0;
  return plat::SendMessage(GetHost(), WM_CACHE_FOLDER_GONE, reinterpret_cast<plat::WPARAM>(gone.release()), 0);
}

plat::LRESULT CRViewControl::OnFolderGone(plat::LPARAM lParam) {
  const std::unique_ptr<std::wstring> id(reinterpret_cast<std::wstring*>(lParam));
  // A folder other than the shown one is ignored without a message; the id string is freed either
  // way.
  if (!id || *id != ShownFolder()) return 0;
  UMessageBox(GetSafeHwnd(), L"无效的文件路径(文件夹被删除或移走)", L"Tessaly管家", kBoxOk, kBoxIconInfo, 0, 0, nullptr,
              nullptr);
  return 0;
}
